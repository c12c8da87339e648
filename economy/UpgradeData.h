#pragma once
// An upgrade definition: cost and value curves, level cap, decay and the thresholds the
// upgrade buttons use for hints. Curves are evaluated in single precision.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/asset.h"
#include "engine/object/type_registry_fwd.h"

namespace TQGameplay {

/// Which curve wins: exponential, then quadratic, else linear.
struct UpgradeCost {
  bool exponential = false;
  bool quadratic = false;
  int64_t initialValue = 0;
  float increaseValue = 0.0f;
  int32_t gamesPlayedThisBootBeforeAdsOffered = 0;
  /// -1 switches the repeat-purchase hint rule off.
  int32_t attemptsWhilstAvailableBeforeUpgradeHint = 0;
  /// Percent, out of UpgradeManager::MAX_CHANCE_FREE_UPGRADE.
  int32_t freeUpgradeAfterUpgradingChance = 0;
  bool forceUpgradeOnHint = false;
  /// When not empty, the cost per level (the last entry past the end).
  std::vector<float> manualEntry;

  static void Reflect(Engine::TypeBuilder<UpgradeCost>& t);
};

struct UpgradeValue {
  bool exponential = false;
  bool quadratic = false;
  float initialValue = 0.0f;
  float increaseValue = 0.0f;
  /// Upper bound; applies only when greater than 0.
  float maxValue = 0.0f;
  /// Subtracted once per level.
  float decay = 0.0f;
  /// When not empty, the value per level (the last entry past the end).
  std::vector<float> manualEntry;

  static void Reflect(Engine::TypeBuilder<UpgradeValue>& t);
};

/// An internal cap stops the value growing past maxLevel but never blocks buying; a visible
/// cap blocks buying at and past maxLevel.
struct UpgradeLevelCap {
  bool isCapped = false;
  bool cappedInternal = false;
  int32_t maxLevel = 0;

  static void Reflect(Engine::TypeBuilder<UpgradeLevelCap>& t);
};

struct UpgradeDecayData {
  float minValue = 0.0f;
  float maxValue = 0.0f;
  bool enabled = false;
  /// Added to the stored decay each time the upgrade decays.
  float decay = 0.0f;

  static void Reflect(Engine::TypeBuilder<UpgradeDecayData>& t);
};

class UpgradeData : public Engine::ScriptableAsset {
 public:
  std::string GetName(bool localised) const;
  /// Whole units, truncated toward zero; saturates at the ends of the 64-bit range, and a
  /// product that is not a number gives 0. Throws std::out_of_range for a negative level
  /// with manual entries.
  int64_t GetCost(int level, float multiplier) const;
  /// `capped`: an internal cap holds the level at maxLevel. Throws std::out_of_range for a
  /// negative level with manual entries.
  float GetValue(int level, bool capped) const;
  /// `localised` has no effect; the formats are used as they stand.
  std::string GetFormattedCost(int level, bool localised, float multiplier) const;
  /// The uncapped value: the text shows where the curve would be.
  std::string GetFormattedValue(int level, bool localised) const;
  bool IsAtLevelCap(int level) const;
  int GetMaxLevel() const { return m_levelCap.maxLevel; }
  const UpgradeLevelCap& GetLevelCap() const { return m_levelCap; }
  bool CanDecay() const { return m_decayData && m_decayData->enabled; }
  /// 0 without decay settings.
  float GetDecayMin() const { return m_decayData ? m_decayData->minValue : 0.0f; }
  float GetDecayMax() const { return m_decayData ? m_decayData->maxValue : 0.0f; }
  float GetDecayValue() const { return m_decayData ? m_decayData->decay : 0.0f; }

  int GetOrder() const { return m_order; }
  int GetGamesPlayedThisBootForVideoReward() const { return m_cost.gamesPlayedThisBootBeforeAdsOffered; }
  int GetAttemptsWhilstAvailableBeforeUpgradeHint() const { return m_cost.attemptsWhilstAvailableBeforeUpgradeHint; }
  int GetFreeUpgradeAfterUpgradingChance() const { return m_cost.freeUpgradeAfterUpgradingChance; }
  bool GetForceUpdateOnHint() const { return m_cost.forceUpgradeOnHint; }
  bool GetFreeUpgradeAfterUpgrading() const { return m_freeUpgradeAfterUpgrading; }
  const UpgradeCost& GetUpgradeCost() const { return m_cost; }
  const UpgradeValue& GetUpgradeValue() const { return m_value; }
  const std::optional<UpgradeDecayData>& GetDecaySettings() const { return m_decayData; }

  void SetUpgradeCostObject(UpgradeCost cost) { m_cost = std::move(cost); }
  void SetUpgradeValueObject(UpgradeValue value) { m_value = std::move(value); }
  void SetUpgradeLevelCapObject(UpgradeLevelCap cap) { m_levelCap = cap; }
  void SetDecaySettings(std::optional<UpgradeDecayData> decay) { m_decayData = decay; }
  void SetFreeUpgradeAfterUpgrading(bool free) { m_freeUpgradeAfterUpgrading = free; }
  void SetOrder(int order) { m_order = order; }

  /// Rejects formats that cannot be applied, naming the field.
  void OnLoaded() override;

  static void Reflect(Engine::TypeBuilder<UpgradeData>& t);

 private:
  std::string m_costFormat = "${0}";
  std::string m_costNumberFormat = "#,##0";
  std::string m_valueFormat = "{0}s";
  std::string m_valueNumberFormat = "#,##0";
  std::string m_name = "override me";
  UpgradeCost m_cost;
  UpgradeValue m_value;
  UpgradeLevelCap m_levelCap;
  std::optional<UpgradeDecayData> m_decayData;
  bool m_freeUpgradeAfterUpgrading = false;
  /// Sibling position of the upgrade's button; negative: leave it where it is.
  int32_t m_order = -1;
};

}  // namespace TQGameplay

namespace Engine {

/// Decay settings may be absent: null or a missing field.
template <>
struct Serializer<std::optional<TQGameplay::UpgradeDecayData>, void> {
  static void Read(const Json& v, std::optional<TQGameplay::UpgradeDecayData>& out, ReadContext& ctx);
  static Json Write(const std::optional<TQGameplay::UpgradeDecayData>& v, WriteContext& ctx);
};
}  // namespace Engine
