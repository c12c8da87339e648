/*
 * Evaluates an upgrade's cost and value for a level and turns them into text. Each figure starts
 * from a manual table or, when that is empty, from a formula of the level; a cost is then
 * multiplied and truncated, while a value loses its decay and meets its upper bound. The formatted
 * getters build on the numeric ones, and no call changes the definition. OnLoaded tries the
 * formats once, so that a bad one fails at load and not when text is first shown.
 */
#include "economy/UpgradeData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/Tarquel.h"
#include "economy/MoneyMath.h"
#include "engine/base/format.h"
#include "engine/object/type_registry.h"

namespace TQGameplay {

namespace {

// Beyond the float range a double converts to infinity rather than undefined behaviour.
float Narrow(double v) {
  // NaN fails both comparisons and passes through the cast still as NaN.
  constexpr double LIMIT = std::numeric_limits<float>::max();
  if (v > LIMIT) return std::numeric_limits<float>::infinity();
  if (v < -LIMIT) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

// Single-precision power, computed wide and rounded once.
float Power(float base, int exponent) { return Narrow(std::pow(static_cast<double>(base), static_cast<double>(exponent))); }

// Multiplied in 64 bits, because a level of 50000 squares to 2500000000, past the 32-bit range.
float Squared(int level) { return static_cast<float>(static_cast<int64_t>(level) * level); }

// Gives the entry for a level and, through index, the position used, which GetValue needs for its
// decay. With three entries, level 7 gives index 2. The table must not be empty, or size() - 1
// would wrap; both callers test that first.
const float& ManualEntry(const std::vector<float>& entries, int level, size_t& index) {
  // Tested before the cast, which would turn a negative level into a huge index and so pick the
  // last entry.
  if (level < 0) throw std::out_of_range("upgrade: level " + std::to_string(level) + " has no manual entry");
  index = std::min(static_cast<size_t>(level), entries.size() - 1);
  return entries[index];
}

}  // namespace

std::string UpgradeData::GetName(bool localised) const { return localised ? Tarquel::GetLocalisedText(m_name) : m_name; }

int64_t UpgradeData::GetCost(int level, float multiplier) const {
  float cost = 0.0f;
  if (!m_cost.manualEntry.empty()) {
    size_t index = 0;
    cost = ManualEntry(m_cost.manualEntry, level, index);
  } else {
    // With initialValue 100 and increaseValue 2, level 3 costs 100 * 8 = 800 on the exponential
    // curve, 100 + 9 * 2 = 118 on the quadratic and 100 + 3 * 2 = 106 on the linear one.
    const float initial = static_cast<float>(m_cost.initialValue);
    if (m_cost.exponential) {
      cost = initial * Power(m_cost.increaseValue, level);
    } else if (m_cost.quadratic) {
      cost = initial + Squared(level) * m_cost.increaseValue;
    } else {
      // The linear step is a whole number, ties to even (the default rounding mode).
      const float step = std::nearbyint(m_cost.increaseValue);
      // A step of 2.5 has become 2 and one of 3.5 has become 4, so level 3 adds 6 or 12.
      cost = initial + Narrow(static_cast<double>(level) * static_cast<double>(step));
    }
  }
  // The multiplier also scales manual entries, and it applies before truncation: 105 * 0.5 = 52.5
  // costs 52.
  return MoneyMath::FromFloat(cost * multiplier);
}

float UpgradeData::GetValue(int level, bool capped) const {
  // With an internal maxLevel of 10, level 15 is evaluated as 10, which also holds back the decay.
  // A visible cap leaves the level alone here and acts through IsAtLevelCap.
  if (capped && m_levelCap.isCapped && m_levelCap.cappedInternal && level > m_levelCap.maxLevel) level = m_levelCap.maxLevel;
  float v = 0.0f;
  if (!m_value.manualEntry.empty()) {
    size_t index = 0;
    const float entry = ManualEntry(m_value.manualEntry, level, index);
    // Decay follows the clamped index, not the level: entries 10, 20, 30 with decay 1 give 30 - 2
    // = 28 at level 7.
    v = entry - m_value.decay * static_cast<float>(index);
  } else {
    float curve = 0.0f;
    if (m_value.exponential) curve = m_value.initialValue * Power(m_value.increaseValue, level);
    else if (m_value.quadratic) curve = m_value.initialValue + Squared(level) * m_value.increaseValue;
    else curve = m_value.initialValue + m_value.increaseValue * static_cast<float>(level);
    v = curve - m_value.decay * static_cast<float>(level);
  }
  // Tested after decay, so a curve of 120 less 30 gives 90 and stays under a maxValue of 100.
  // There is no lower bound.
  if (m_value.maxValue > 0.0f && v > m_value.maxValue) return m_value.maxValue;
  return v;
}

std::string UpgradeData::GetFormattedCost(int level, bool, float multiplier) const {
  return Engine::Format::Composite(m_costFormat, Engine::Format::Number(GetCost(level, multiplier), m_costNumberFormat));
}

std::string UpgradeData::GetFormattedValue(int level, bool) const {
  return Engine::Format::Composite(m_valueFormat, Engine::Format::Number(GetValue(level, false), m_valueNumberFormat));
}

bool UpgradeData::IsAtLevelCap(int level) const {
  // With a visible maxLevel of 5, level 4 gives false and level 5 gives true.
  return m_levelCap.isCapped && !m_levelCap.cappedInternal && level >= m_levelCap.maxLevel;
}

void UpgradeData::OnLoaded() {
  // Adds the field name to a format error; exceptions of other types pass through unchanged.
  auto check = [](const char* field, auto&& apply) {
    try {
      apply();
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument(std::string("UpgradeData: field '") + field + "': " + e.what());
    }
  };
  // The sample types match what GetCost and GetValue hand to the formatter, int64_t and float, so
  // each format is tried as it will be used. The results are discarded.
  check("m_costNumberFormat", [&] { Engine::Format::Number(int64_t{0}, m_costNumberFormat); });
  check("m_costFormat", [&] { Engine::Format::Composite(m_costFormat, std::string("0")); });
  check("m_valueNumberFormat", [&] { Engine::Format::Number(0.0f, m_valueNumberFormat); });
  check("m_valueFormat", [&] { Engine::Format::Composite(m_valueFormat, std::string("0")); });
}

void UpgradeData::Reflect(Engine::TypeBuilder<UpgradeData>& t) {
  t.Field("m_costFormat", &UpgradeData::m_costFormat)
      .Field("m_costNumberFormat", &UpgradeData::m_costNumberFormat)
      .Field("m_valueFormat", &UpgradeData::m_valueFormat)
      .Field("m_valueNumberFormat", &UpgradeData::m_valueNumberFormat)
      .Field("m_name", &UpgradeData::m_name)
      .Field("m_cost", &UpgradeData::m_cost)
      .Field("m_value", &UpgradeData::m_value)
      .Field("m_levelCap", &UpgradeData::m_levelCap)
      .Field("m_decayData", &UpgradeData::m_decayData)
      .Field("m_freeUpgradeAfterUpgrading", &UpgradeData::m_freeUpgradeAfterUpgrading)
      .Field("m_order", &UpgradeData::m_order);
}

void UpgradeCost::Reflect(Engine::TypeBuilder<UpgradeCost>& t) {
  t.Field("exponential", &UpgradeCost::exponential)
      .Field("quadratic", &UpgradeCost::quadratic)
      .Field("initialValue", &UpgradeCost::initialValue)
      .Field("increaseValue", &UpgradeCost::increaseValue)
      .Field("gamesPlayedThisBootBeforeAdsOffered", &UpgradeCost::gamesPlayedThisBootBeforeAdsOffered)
      .Field("attemptsWhilstAvailableBeforeUpgradeHint", &UpgradeCost::attemptsWhilstAvailableBeforeUpgradeHint)
      .Field("freeUpgradeAfterUpgradingChance", &UpgradeCost::freeUpgradeAfterUpgradingChance)
      .Field("forceUpgradeOnHint", &UpgradeCost::forceUpgradeOnHint)
      .Field("manualEntry", &UpgradeCost::manualEntry);
}

void UpgradeValue::Reflect(Engine::TypeBuilder<UpgradeValue>& t) {
  t.Field("exponential", &UpgradeValue::exponential)
      .Field("quadratic", &UpgradeValue::quadratic)
      .Field("initialValue", &UpgradeValue::initialValue)
      .Field("increaseValue", &UpgradeValue::increaseValue)
      .Field("maxValue", &UpgradeValue::maxValue)
      .Field("decay", &UpgradeValue::decay)
      .Field("manualEntry", &UpgradeValue::manualEntry);
}

void UpgradeLevelCap::Reflect(Engine::TypeBuilder<UpgradeLevelCap>& t) {
  t.Field("isCapped", &UpgradeLevelCap::isCapped)
      .Field("cappedInternal", &UpgradeLevelCap::cappedInternal)
      .Field("maxLevel", &UpgradeLevelCap::maxLevel);
}

void UpgradeDecayData::Reflect(Engine::TypeBuilder<UpgradeDecayData>& t) {
  t.Field("minValue", &UpgradeDecayData::minValue)
      .Field("maxValue", &UpgradeDecayData::maxValue)
      .Field("enabled", &UpgradeDecayData::enabled)
      .Field("decay", &UpgradeDecayData::decay);
}

}  // namespace TQGameplay

namespace Engine {

void Serializer<std::optional<TQGameplay::UpgradeDecayData>, void>::Read(const Json& v, std::optional<TQGameplay::UpgradeDecayData>& out,
                                                                         ReadContext& ctx) {
  if (v.is_null()) {
    out.reset();
    return;
  }
  // Filled as a local and assigned last, so a read that throws leaves out untouched, and fields
  // that are not read keep the struct's defaults and not older values.
  TQGameplay::UpgradeDecayData d;
  Serializer<TQGameplay::UpgradeDecayData>::Read(v, d, ctx);
  out = d;
}

Json Serializer<std::optional<TQGameplay::UpgradeDecayData>, void>::Write(const std::optional<TQGameplay::UpgradeDecayData>& v,
                                                                          WriteContext& ctx) {
  // Absent settings are written as null, which Read turns back into an empty optional.
  return v ? Serializer<TQGameplay::UpgradeDecayData>::Write(*v, ctx) : Json(nullptr);
}

}  // namespace Engine
