/*
 * Checks how UpgradeData turns a level into a cost, a value and formatted text, and how
 * definitions are read from JSON. The curve tests build a definition in memory through small
 * helpers and compare it with tables of worked results, tracing the row that fails. The formatting
 * test feeds inline JSON through the resource reader, which needs the economy types registered
 * first. The asset tests load definitions by path from a test asset root, and one of them switches
 * to the game's own assets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "economy/UpgradeData.h"
#include "engine/base/log.h"
#include "engine/object/type_registry.h"
#include "engine/scene/resources.h"
#include "tests/economy/economy_fixture.h"
#include "engine/base/asset_root.h"

using namespace TQGameplay;

namespace {

// The int64_t limits, which GetCost returns in place of results that do not fit.
constexpr int64_t MAX = std::numeric_limits<int64_t>::max();
constexpr int64_t MIN = std::numeric_limits<int64_t>::min();

// A non-empty manual list takes the place of the curve. The rounding table passes 999 and 9 along
// with its lists, numbers that would show in the result if the curve were used after all.
UpgradeCost Cost(bool exponential, bool quadratic, int64_t initial, float increase, std::vector<float> manual = {}) {
  UpgradeCost c;
  c.exponential = exponential;
  c.quadratic = quadratic;
  c.initialValue = initial;
  c.increaseValue = increase;
  c.manualEntry = std::move(manual);
  return c;
}

// The defaults switch the extras off: no decay, no upper bound (maxValue 0) and no manual entries.
UpgradeValue Value(bool exponential, bool quadratic, float initial, float increase, float decay = 0, float maxValue = 0,
                   std::vector<float> manual = {}) {
  UpgradeValue v;
  v.exponential = exponential;
  v.quadratic = quadratic;
  v.initialValue = initial;
  v.increaseValue = increase;
  v.decay = decay;
  v.maxValue = maxValue;
  v.manualEntry = std::move(manual);
  return v;
}

// A fresh definition with just its cost replaced, so the level cap and the formats keep their
// defaults.
std::shared_ptr<UpgradeData> WithCost(UpgradeCost c) {
  auto d = std::make_shared<UpgradeData>();
  d->SetUpgradeCostObject(std::move(c));
  return d;
}

std::shared_ptr<UpgradeData> WithValue(UpgradeValue v) {
  auto d = std::make_shared<UpgradeData>();
  d->SetUpgradeValueObject(std::move(v));
  return d;
}

// The step of a linear cost is rounded to a whole number, halves to even, before it is multiplied
// by the level: 2.5 becomes 2, so level 3 costs 100 + 3 x 2 = 106. Exponential is initial x
// increase^level and quadratic is initial + increase x level^2, both left unrounded until the end.
TEST(UpgradeCurves, Cost) {
  struct Case {
    const char* what;
    UpgradeCost cost;
    int level;
    float multiplier;
    int64_t expected;
  };
  // The multiplier is applied before the final truncation: 10 x 1.5^2 x 2 is 45, not 2 x 22 = 44.
  // Truncation goes toward zero, so 22.5 gives 22 and -22.5 gives -22. Manual entries are indexed
  // by level, with levels past the end using the last entry, and they are multiplied too: 10 x 1.5
  // = 15.
  const Case cases[] = {
      {"linear: 2.5 rounds to 2", Cost(false, false, 100, 2.5f), 3, 1, 106},
      {"linear: 3.5 rounds to 4", Cost(false, false, 100, 3.5f), 3, 1, 112},
      {"linear: 0.5 rounds to 0", Cost(false, false, 100, 0.5f), 3, 1, 100},
      {"linear: 1.5 rounds to 2", Cost(false, false, 100, 1.5f), 3, 1, 106},
      {"linear: -2.5 rounds to -2", Cost(false, false, 100, -2.5f), 3, 1, 94},
      {"linear: 2.6 rounds to 3", Cost(false, false, 100, 2.6f), 3, 1, 109},
      {"linear at level 0", Cost(false, false, 100, 3.5f), 0, 1, 100},
      {"exponential: 22.5 truncated", Cost(true, false, 10, 1.5f), 2, 1, 22},
      {"exponential with multiplier 2", Cost(true, false, 10, 1.5f), 2, 2, 45},
      {"exponential at level 0", Cost(true, false, 10, 1.5f), 0, 1, 10},
      {"exponential wins over quadratic", Cost(true, true, 10, 1.5f), 2, 1, 22},
      {"quadratic: no rounding of the step", Cost(false, true, 50, 0.5f), 4, 1, 58},
      {"quadratic at level 3", Cost(false, true, 50, 0.5f), 3, 1, 54},
      {"manual: first entry", Cost(false, false, 999, 9, {5, 10, 20}), 0, 1, 5},
      {"manual: last entry", Cost(false, false, 999, 9, {5, 10, 20}), 2, 1, 20},
      {"manual: past the end", Cost(false, false, 999, 9, {5, 10, 20}), 7, 1, 20},
      {"manual wins over the curve", Cost(true, false, 999, 9, {5, 10, 20}), 1, 1.5f, 15},
      {"negative product truncates toward zero", Cost(true, false, 10, 1.5f), 2, -1, -22},
      {"fraction below one truncates to 0", Cost(false, false, 1, 0), 0, 0.99f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WithCost(c.cost)->GetCost(c.level, c.multiplier), c.expected);
  }
}

// The cost passes through float, and converting a float outside the int64_t range is undefined in
// C++, so the result has to be clamped before the conversion. Too large gives MAX, too small gives
// MIN.
TEST(UpgradeCurves, CostOutsideTheSignedRangeSaturates) {
  struct Case {
    const char* what;
    UpgradeCost cost;
    int level;
    float multiplier;
    int64_t expected;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // A float has 24 significant bits, so MAX = 2^63 - 1 rounds up to 2^63, one past the range, and
  // must saturate; -2^63 exists in both types and passes unchanged. The largest float below 2^63
  // is 2^63 - 2^39 = 0x7fffff8000000000, which shows that the clamp does not start too early. 1e30
  // squared is already infinite as a float, so infinity has to end up where a large finite product
  // does.
  const Case cases[] = {
      {"10 x 10^30", Cost(true, false, 10, 10), 30, 1, MAX},
      {"10 x 10^30, negated", Cost(true, false, 10, 10), 30, -1, MIN},
      {"power beyond the float range", Cost(true, false, 10, 1e30f), 2, 1, MAX},
      {"power beyond the float range, negated", Cost(true, false, 10, 1e30f), 2, -1, MIN},
      {"linear step product beyond the float range", Cost(false, false, 0, 3e38f), 10, 1, MAX},
      {"quadratic beyond the range", Cost(false, true, 0, 1e30f), 1000, 1, MAX},
      {"largest initial value: exactly 2^63 as float", Cost(false, false, MAX, 0), 0, 1, MAX},
      {"smallest initial value: -2^63 fits", Cost(false, false, MIN, 0), 0, 1, MIN},
      {"2^62 is exact", Cost(false, false, int64_t{1} << 62, 0), 0, 1, int64_t{1} << 62},
      {"just below 2^63 in float", Cost(false, false, 0, 0, {0x1.fffffep62f}), 0, 1, 0x7fffff8000000000},
      {"infinite manual entry", Cost(false, false, 0, 0, {inf}), 0, 1, MAX},
      {"infinity times 0 is not a number: 0", Cost(false, false, 0, 0, {inf}), 0, 0, 0},
      {"not a number: 0", Cost(false, false, 0, 0, {std::nanf("")}), 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WithCost(c.cost)->GetCost(c.level, c.multiplier), c.expected);
  }
}

// Decay is subtracted once per level after the curve: 1 + 4 x 0.5 - 4 x 0.1 = 2.6, and 2 x 2^3 - 3
// x 1 = 13. Unlike costs, values keep their fraction, so a step of 2.5 gives 7.5 at level 3.
TEST(UpgradeCurves, Value) {
  struct Case {
    const char* what;
    UpgradeValue value;
    int level;
    float expected;
  };
  // maxValue bounds manual entries as well as curves. Past the end of a manual list the decay
  // counts the index used, not the level asked for: level 5 of three entries reads index 2, so 4 -
  // 2 x 0.5 = 3, where five decays would give 1.5.
  const Case cases[] = {
      {"linear with decay", Value(false, false, 1, 0.5f, 0.1f), 4, 2.6f},
      {"held at maxValue 2", Value(false, false, 1, 0.5f, 0.1f, 2), 4, 2.0f},
      {"maxValue 0 means no bound", Value(false, false, 1, 0.5f, 0.1f, 0), 4, 2.6f},
      {"a negative maxValue means no bound", Value(false, false, 1, 0.5f, 0.1f, -1), 4, 2.6f},
      {"below maxValue", Value(false, false, 1, 0.5f, 0.1f, 5), 4, 2.6f},
      {"linear does not round", Value(false, false, 0, 2.5f), 3, 7.5f},
      {"exponential", Value(true, false, 2, 2), 3, 16.0f},
      {"exponential with decay", Value(true, false, 2, 2, 1), 3, 13.0f},
      {"quadratic", Value(false, true, 1, 0.5f), 2, 3.0f},
      {"manual minus decay per index", Value(false, false, 0, 0, 0.5f, 0, {1, 2, 4}), 1, 1.5f},
      {"manual past the end: last index", Value(false, false, 0, 0, 0.5f, 0, {1, 2, 4}), 5, 3.0f},
      {"manual held at maxValue", Value(false, false, 0, 0, 0, 3, {1, 2, 4}), 2, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fractions such as 0.1 have no exact float form, so the comparison allows a few units in the
    // last place.
    EXPECT_FLOAT_EQ(WithValue(c.value)->GetValue(c.level, true), c.expected);
    EXPECT_FLOAT_EQ(WithValue(c.value)->GetValue(c.level, false), c.expected) << "no cap: capping changes nothing";
  }
}

// Levels past the end of a manual list fall back to the last entry, but a negative level has no
// such fallback and throws, for costs and values alike.
TEST(UpgradeCurves, NegativeLevelWithManualEntriesIsOutOfRange) {
  EXPECT_THROW(WithCost(Cost(false, false, 0, 0, {1, 2}))->GetCost(-1, 1), std::out_of_range);
  EXPECT_THROW(WithValue(Value(false, false, 0, 0, 0, 0, {1, 2}))->GetValue(-1, false), std::out_of_range);
}

// An internal cap holds the value silently: at level 5 with a cap of 3 the capped value stays 1 +
// 3 = 4 while IsAtLevelCap says false. A visible cap does the opposite: it reports true from level
// 3 on but lets the value grow to 6. The internal flag has no effect unless isCapped is set.
TEST(UpgradeCurves, InternalAndVisibleCaps) {
  struct Case {
    const char* what;
    bool isCapped, internal;
    int level;
    bool atCap;
    float cappedValue;
    float uncappedValue;
    const char* formatted;
  };
  // Value 1 + 1 per level, so the value names the level it was taken at.
  const Case cases[] = {
      {"internal, below", true, true, 2, false, 3, 3, "3s"},
      {"internal, at", true, true, 3, false, 4, 4, "4s"},
      {"internal, past: value held, text not", true, true, 5, false, 4, 6, "6s"},
      {"visible, below", true, false, 2, false, 3, 3, "3s"},
      {"visible, at", true, false, 3, true, 4, 4, "4s"},
      {"visible, past: value not held", true, false, 5, true, 6, 6, "6s"},
      {"internal flag without a cap", false, true, 5, false, 6, 6, "6s"},
      {"no cap", false, false, 9, false, 10, 10, "10s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = WithValue(Value(false, false, 1, 1));
    // The cap level is 3 in every row, even with isCapped off, so GetMaxLevel() gives the stored
    // number whether or not the cap applies.
    d->SetUpgradeLevelCapObject({c.isCapped, c.internal, 3});
    EXPECT_EQ(d->IsAtLevelCap(c.level), c.atCap);
    EXPECT_FLOAT_EQ(d->GetValue(c.level, true), c.cappedValue);
    EXPECT_FLOAT_EQ(d->GetValue(c.level, false), c.uncappedValue);
    // The false asks for the uncapped value, which is why the text reads 6s in the row where the
    // capped value is 4.
    EXPECT_EQ(d->GetFormattedValue(c.level, false), c.formatted);
    EXPECT_EQ(d->GetMaxLevel(), 3);
  }
}

// A number format writes the digits and the composite format places them at {0}, so the minus of a
// negative cost lands after the currency sign: $-1,234. The whole-number format turns 2.5 into 3,
// where the linear cost step would take 2, and -0.4 becomes 0 without a sign.
TEST(UpgradeCurves, Formatting) {
  // The reader finds the class by the "type" name in the document, so registration comes first.
  RegisterEconomyTypes(Engine::TypeRegistry::Get());
  struct Case {
    int64_t cost;
    float value;
    const char* costFormat;
    const char* costNumber;
    const char* valueFormat;
    const char* valueNumber;
    const char* costText;
    const char* valueText;
  };
  const Case cases[] = {
      {1234, 12, "${0}", "#,##0", "{0}s", "#,##0", "$1,234", "12s"},
      {0, 0, "${0}", "#,##0", "{0}s", "#,##0", "$0", "0s"},
      {999, 2.6f, "${0}", "#,##0", "{0}s", "#,##0", "$999", "3s"},
      {1234567, 2.5f, "${0}", "#,##0", "{0}s", "#,##0", "$1,234,567", "3s"},
      {-1234, -0.4f, "${0}", "#,##0", "{0}s", "#,##0", "$-1,234", "0s"},
      {MAX, 1e9f, "${0}", "#,##0", "{0}s", "#,##0", "$9,223,372,036,854,775,807", "1,000,000,000s"},
      {1234, 2.5f, "{0} coins", "0", "x{0}", "0.0", "1234 coins", "x2.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.costText);
    // One manual entry per curve makes level 0 return the row's own number. Entries are floats:
    // MAX becomes 2^63 on the way in and GetCost saturates it back to MAX, while 1234567 is below
    // 2^24 and stays exact.
    nlohmann::json doc = {{"type", "UpgradeData"},
                          {"m_costFormat", c.costFormat},
                          {"m_costNumberFormat", c.costNumber},
                          {"m_valueFormat", c.valueFormat},
                          {"m_valueNumberFormat", c.valueNumber},
                          {"m_cost", {{"manualEntry", {static_cast<double>(c.cost)}}}},
                          {"m_value", {{"manualEntry", {c.value}}}}};
    // A result that is null or of another type becomes null here, so the check stops the test
    // before the calls below.
    auto d = std::dynamic_pointer_cast<UpgradeData>(Engine::Resources::ReadScriptable(doc, "inline"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->GetFormattedCost(0, false, 1), c.costText);
    EXPECT_EQ(d->GetFormattedValue(0, false), c.valueText);
  }
  // Built without JSON, so the formats come from the class itself and must give the same texts as
  // the first row above.
  UpgradeData defaults;
  defaults.SetUpgradeCostObject(Cost(false, false, 1234, 0));
  defaults.SetUpgradeValueObject(Value(false, false, 12, 0));
  EXPECT_EQ(defaults.GetFormattedCost(0, true, 1), "$1,234") << "the defaults of a new definition";
  EXPECT_EQ(defaults.GetFormattedValue(0, true), "12s");
  EXPECT_EQ(defaults.GetName(false), "override me");
}

// Points asset lookups at the test directory before each test, so a test that changes the root
// does not affect the next one here.
class UpgradeAssetTest : public MillraceTest::EconomyFixture {
 protected:
  void SetUp() override {
    EconomyFixture::SetUp();
    Engine::SetAssetRoot(TEST_ASSET_DIR);
  }
};

TEST_F(UpgradeAssetTest, ReadsEveryField) {
  auto d = Engine::Resources::Load<UpgradeData>("Upgrades/Upgrade-Full");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->GetName(false), "Speed");
  // Fits an exponential curve that starts at 10 with factor 1.5: 22.5 truncated to 22.
  EXPECT_EQ(d->GetCost(2, 1), 22);
  EXPECT_EQ(d->GetUpgradeCost().initialValue, 10);
  EXPECT_EQ(d->GetGamesPlayedThisBootForVideoReward(), 2);
  EXPECT_EQ(d->GetAttemptsWhilstAvailableBeforeUpgradeHint(), -1);
  EXPECT_EQ(d->GetFreeUpgradeAfterUpgradingChance(), 25);
  EXPECT_TRUE(d->GetForceUpdateOnHint());
  EXPECT_TRUE(d->GetFreeUpgradeAfterUpgrading());
  EXPECT_EQ(d->GetOrder(), 1);
  EXPECT_FLOAT_EQ(d->GetValue(4, true), 2.6f);
  // True takes a visible cap at level 10 or below; an internal cap would answer false.
  EXPECT_TRUE(d->IsAtLevelCap(10));
  EXPECT_TRUE(d->CanDecay());
  EXPECT_FLOAT_EQ(d->GetDecayMin(), 1);
  EXPECT_FLOAT_EQ(d->GetDecayMax(), 5);
  EXPECT_FLOAT_EQ(d->GetDecayValue(), 0.7f);
  EXPECT_EQ(d->GetFormattedCost(2, false, 1), "22 coins");

  auto minimal = Engine::Resources::Load<UpgradeData>("Upgrades/Upgrade-Minimal");
  ASSERT_TRUE(minimal);
  EXPECT_FALSE(minimal->CanDecay()) << "decay settings are absent";
  EXPECT_FALSE(minimal->GetDecaySettings().has_value());
  EXPECT_EQ(minimal->GetOrder(), -1);
  EXPECT_EQ(minimal->GetFormattedCost(3, false, 1), "$106");
}

// A definition with a bad field is rejected as a whole: Load gives null, and the log has to name
// both the file and the field so that whoever edits the asset can find the mistake.
TEST_F(UpgradeAssetTest, MalformedDefinitionsNameFileAndField) {
  struct Case {
    const char* path;
    const char* mentions;
  };
  // Unknown names are errors too: if increaseVal were skipped, the increase would stay at its
  // default unnoticed.
  for (Case c : {Case{"Upgrades/Bad-NumberFormat", "m_costNumberFormat"}, Case{"Upgrades/Bad-CompositeFormat", "m_valueFormat"},
                 Case{"Upgrades/Bad-UnknownField", "increaseVal"}, Case{"Upgrades/Bad-DecayType", "m_decayData"}}) {
    SCOPED_TRACE(c.path);
    std::string log;
    // Capture writes through a pointer to a local string, so it must be switched off before log
    // goes out of scope at the end of the pass.
    Engine::Log::SetCapture(&log);
    auto d = Engine::Resources::Load<UpgradeData>(c.path);
    Engine::Log::SetCapture(nullptr);
    EXPECT_FALSE(d);
    EXPECT_NE(log.find(std::string(c.path) + ".json"), std::string::npos) << log;
    EXPECT_NE(log.find(c.mentions), std::string::npos) << log;
  }
}

// Runs against the game's own definitions: up to level 39 each level must cost strictly more than
// the one before. A curve that truncates to the same cost twice, or that reaches saturation at
// MAX, fails here.
TEST_F(UpgradeAssetTest, GameDefinitionsLoadAndGrow) {
  Engine::SetAssetRoot(Engine::BuiltInAssetRoot());
  for (const char* path : {"Upgrades/Upgrade-Flow", "Upgrades/Upgrade-Wheel"}) {
    SCOPED_TRACE(path);
    auto d = Engine::Resources::Load<UpgradeData>(path);
    ASSERT_TRUE(d);
    // Starting from 0 also requires the first level to cost at least 1.
    int64_t previous = 0;
    for (int level = 0; level < 40; ++level) {
      int64_t cost = d->GetCost(level, 1);
      EXPECT_GT(cost, previous) << "level " << level;
      previous = cost;
    }
    EXPECT_EQ(d->GetFormattedCost(0, false, 1).front(), '$');
  }
}

}  // namespace
