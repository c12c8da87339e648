/*
 * Exercises the registry that joins upgrade definitions to saved levels, and what happens around a
 * purchase. Each test registers definitions under a name; the registry takes the level from the
 * saved values or a default, and its queries evaluate the definition at that level. Upgrade raises
 * and stores the level, notifies handlers and adds an analytics record, but takes no money and
 * checks no cap, which is left to the caller. Levels and accumulated decay are kept under separate
 * keys with the upgrade name as second part, so a value meant to count as saved has to be written
 * before Register.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/Tarquel.h"
#include "core/Analytics.h"
#include "economy/LocalBank.h"
#include "economy/UpgradeManager.h"
#include "tests/economy/economy_fixture.h"

using namespace TQGameplay;
using MillraceTest::UpgradeRecorder;

namespace {

std::shared_ptr<UpgradeData> Linear(int64_t initialCost, float costStep, float initialValue, float valueStep) {
  auto d = std::make_shared<UpgradeData>();
  UpgradeCost c;
  c.initialValue = initialCost;
  c.increaseValue = costStep;
  d->SetUpgradeCostObject(c);
  UpgradeValue v;
  v.initialValue = initialValue;
  v.increaseValue = valueStep;
  d->SetUpgradeValueObject(v);
  return d;
}

// Prices each level outright and leaves the value curve untouched, so values read as 0.
std::shared_ptr<UpgradeData> Manual(std::vector<float> costs) {
  auto d = std::make_shared<UpgradeData>();
  UpgradeCost c;
  c.manualEntry = std::move(costs);
  d->SetUpgradeCostObject(c);
  return d;
}

class UpgradeManagerTest : public MillraceTest::EconomyFixture {
 protected:
  UpgradeManager& Registry() { return *UpgradeManager::Instance(); }
  /// The records added to analytics and not yet written.
  std::vector<nlohmann::json> PendingRecords() {
    std::vector<nlohmann::json> out;
    // Each pending entry is the text of one JSON record, so parsing it also checks that it is well
    // formed.
    for (const auto& line : Ostrum::Analytics()->pending()) out.push_back(nlohmann::json::parse(line));
    return out;
  }
};

TEST_F(UpgradeManagerTest, RegistrationReadsSavedLevels) {
  // Written before Register, which is when the saved level is looked up; the default passed there
  // counts only if nothing is saved.
  Tarquel::SetInt("upgrade_manager_upgrade", 4, "wheel");
  UpgradeManager& r = Registry();
  EXPECT_FALSE(r.IsLocalised()) << "Init clears the flag";
  r.Register("flow", Linear(10, 1, 1, 1), 0);
  r.Register("wheel", Linear(10, 1, 1, 1), 0);
  r.Register("boost", Linear(10, 1, 1, 1), 2);
  EXPECT_EQ(r.upgradeCount(), 3);
  EXPECT_EQ(r.UpgradeNames(), (std::vector<std::string>{"flow", "wheel", "boost"})) << "in registration order";
  EXPECT_EQ(r.GetLevel("flow"), 0);
  EXPECT_EQ(r.GetLevel("wheel"), 4) << "from the saved values";
  EXPECT_EQ(r.GetLevel("boost"), 2) << "the default when nothing is saved";

  // Both a repeated name and a missing definition are refused before anything is stored, so the
  // first wheel keeps its level of 4 and the name empty stays unknown.
  EXPECT_THROW(r.Register("wheel", Linear(1, 1, 1, 1), 0), std::invalid_argument);
  EXPECT_THROW(r.Register("empty", nullptr, 0), std::invalid_argument);
  EXPECT_EQ(r.upgradeCount(), 3) << "a refused registration changes nothing";
  EXPECT_EQ(r.UpgradeNames().size(), 3u);
  EXPECT_EQ(r.GetLevel("wheel"), 4);
  EXPECT_THROW(r.GetLevel("empty"), std::out_of_range);
}

TEST_F(UpgradeManagerTest, UnknownNamesFailOnEveryLookup) {
  UpgradeManager& r = Registry();
  r.Register("flow", Linear(10, 1, 1, 1), 0);
  EXPECT_THROW(r.GetLevel("wheel"), std::out_of_range);
  EXPECT_THROW(r.GetCost("wheel", 0, 1), std::out_of_range);
  EXPECT_THROW(r.GetValue("wheel", 0), std::out_of_range);
  EXPECT_THROW(r.GetCostFormatted("wheel", 0, 1), std::out_of_range);
  EXPECT_THROW(r.IsAtLevelCap("wheel"), std::out_of_range);
  EXPECT_THROW(r.SetUpgradeHintActive("wheel", true), std::out_of_range);
  EXPECT_THROW(r.TryDecay("wheel"), std::out_of_range);
  // Listens during the failing call to show that the name is looked up before anyone is notified.
  UpgradeRecorder rec;
  EXPECT_THROW(r.Upgrade("wheel", false, "", 1), std::out_of_range);
  EXPECT_TRUE(rec.names.empty());
  try {
    // This name ends in the digit 1, so finding it in the message shows that the caller's own
    // argument is quoted.
    r.GetLevel("whee1");
  } catch (const std::out_of_range& e) {
    EXPECT_NE(std::string(e.what()).find("'whee1'"), std::string::npos) << "the message names the upgrade";
  }
}

// The registry replaces a negative level by the current one before asking the definition, which
// would itself throw for -1 on a manual list. At level 2 the entry is 20, and with a multiplier of
// 2 the text reads $40.
TEST_F(UpgradeManagerTest, NegativeLevelMeansTheCurrentLevel) {
  Tarquel::SetInt("upgrade_manager_upgrade", 2, "wheel");
  UpgradeManager& r = Registry();
  r.Register("wheel", Manual({5, 10, 20, 40}), 0);
  EXPECT_EQ(r.GetCost("wheel", -1, 1), 20);
  EXPECT_EQ(r.GetCost("wheel", 0, 1), 5);
  EXPECT_EQ(r.GetCostFormatted("wheel", -1, 2), "$40");
  EXPECT_EQ(r.GetValueFormatted("wheel", -1), "0s");
}

// The level goes up before handlers run and before the record is made, yet the reported cost is
// that of the level just left: going from 0 to 1 reports 100, not the 102 that level 1 costs.
TEST_F(UpgradeManagerTest, UpgradeStoresAnnouncesAndReports) {
  // A balance of 500 is set and stays 500 in both records, since Upgrade reads the balance but
  // does not charge it.
  Engine::GameObject::Create("Bank")->AddComponent<LocalBank>()->OverrideMoney(500, "");
  UpgradeManager& r = Registry();
  r.Register("flow", Linear(10, 1, 1, 1), 0);
  r.Register("wheel", Linear(100, 2.5f, 1, 1), 0);
  UpgradeRecorder rec;
  r.Upgrade("wheel", false, "", 1);
  EXPECT_EQ(r.GetLevel("wheel"), 1);
  EXPECT_EQ(Tarquel::GetInt("upgrade_manager_upgrade", -1, "wheel"), 1);
  EXPECT_EQ(rec.names, std::vector<std::string>{"wheel"});
  EXPECT_EQ(rec.levelsSeen, std::vector<int>{1}) << "handlers see the new level";
  EXPECT_EQ(r.GetLastUpgradeType(), "wheel");

  r.Upgrade("wheel", true, "", 1);
  auto records = PendingRecords();
  ASSERT_EQ(records.size(), 2u);
  for (const auto& rec0 : records) {
    EXPECT_EQ(rec0["kind"], "GenericEvent");
    EXPECT_EQ(rec0["event"], "upgrades");
  }
  const auto& bought = records[0]["params"];
  EXPECT_EQ(bought["string"], (nlohmann::json{{"0", "wheel"}, {"1", "wheel"}}));
  EXPECT_EQ(bought["bool"], (nlohmann::json{{"0", false}}));
  EXPECT_EQ(bought["int"], (nlohmann::json{{"0", 1}, {"1", 100}, {"2", 500}})) << "the cost of level 0 and the balance";
  const auto& video = records[1]["params"];
  EXPECT_EQ(video["bool"], (nlohmann::json{{"0", true}}));
  EXPECT_EQ(video["int"], (nlohmann::json{{"0", 2}, {"1", 0}, {"2", 500}})) << "a video reward costs 0";

  EXPECT_FALSE(r.IsAtLevelCap("wheel")) << "Upgrade tests no cap";
  // The last upgrade type is cleared only when the name matches it, so a video purchase of another
  // upgrade leaves it in place.
  r.LastUpgradePurchasedForVideo("flow");
  EXPECT_EQ(r.GetLastUpgradeType(), "wheel");
  r.LastUpgradePurchasedForVideo("wheel");
  EXPECT_EQ(r.GetLastUpgradeType(), "");
}

// Costs and balances are 64-bit, but the record holds 32-bit integers, so the upper half is
// dropped and bit 31 becomes the sign: 3000000000 - 2^32 = -1294967296. Code reading the analytics
// can't recover the full amount.
TEST_F(UpgradeManagerTest, ReportNarrowsCostAndBalanceToTheirLow32Bits) {
  struct Case {
    int64_t cost, balance;
    int32_t reportedCost, reportedBalance;
  };
  LocalBank* bank = Engine::GameObject::Create("Bank")->AddComponent<LocalBank>();
  UpgradeManager& r = Registry();
  int n = 0;
  // The costs travel through a float manual entry, so they are chosen to be exactly representable:
  // near 2^32 floats are 512 apart, and 2^32 + 1024 lies on that grid.
  for (Case c : {Case{(int64_t{1} << 32) + 1024, (int64_t{1} << 33) + 7, 1024, 7}, Case{3000000000, -1, -1294967296, -1},
                 Case{-5, int64_t{1} << 31, -5, INT32_MIN}}) {
    SCOPED_TRACE(testing::Message() << c.cost << " with " << c.balance);
    // Every case needs a name of its own because registering a name twice is refused.
    std::string name = "u" + std::to_string(n++);
    r.Register(name, Manual({static_cast<float>(c.cost)}), 0);
    bank->OverrideMoney(c.balance, "");
    // Empties the pending list, so the one record counted below belongs to this case.
    Ostrum::Analytics()->Flush();
    r.Upgrade(name, false, "", 1);
    auto records = PendingRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["params"]["int"]["1"], c.reportedCost);
    EXPECT_EQ(records[0]["params"]["int"]["2"], c.reportedBalance);
  }
}

// Adding 1 to INT32_MAX would be signed overflow, so the level has to stop there, both in memory
// and in the saved value.
TEST_F(UpgradeManagerTest, TheHighestSavedLevelDoesNotWrap) {
  Tarquel::SetInt("upgrade_manager_upgrade", INT32_MAX, "wheel");
  UpgradeManager& r = Registry();
  r.Register("wheel", Linear(100, 1, 1, 1), 0);
  r.Upgrade("wheel", false, "", 1);
  EXPECT_EQ(r.GetLevel("wheel"), INT32_MAX);
  EXPECT_EQ(Tarquel::GetInt("upgrade_manager_upgrade", 0, "wheel"), INT32_MAX);
}

TEST_F(UpgradeManagerTest, NoBankOrNoHubStillUpgrades) {
  UpgradeManager& r = Registry();
  r.Register("wheel", Linear(100, 0, 1, 1), 0);
  r.Upgrade("wheel", false, "", 1);
  auto records = PendingRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["params"]["int"]["2"], 0) << "no bank: a balance of 0";
  // With the hub gone there is nowhere to save or report to, but the registry still counts the
  // level in its own memory, so it moves from 1 to 2.
  Ostrum::Destroy();
  r.Upgrade("wheel", false, "", 1);
  EXPECT_EQ(r.GetLevel("wheel"), 2);
  // Puts a hub back on the same folder, so the test ends with one running as it began.
  TQCore::HubLifecycle::StartUp({dataDir});
}

TEST_F(UpgradeManagerTest, DecayedValueIsClamped) {
  struct Case {
    const char* what;
    bool enabled;
    float stored;
    float expected;
  };
  // Linear value 1 + 0.5 per level with 0.1 decay: 2.6 at level 4.
  auto data = Linear(10, 1, 1, 0.5f);
  UpgradeValue v = data->GetUpgradeValue();
  v.decay = 0.1f;
  data->SetUpgradeValueObject(v);
  Tarquel::SetInt("upgrade_manager_upgrade", 4, "flow");
  UpgradeManager& r = Registry();
  r.Register("flow", data, 0);
  const Case cases[] = {
      {"within the bounds", true, 0.7f, 1.9f},
      {"clamped at the minimum", true, 2.0f, 1.0f},
      {"clamped at the maximum", true, -3.0f, 5.0f},
      {"nothing stored", true, 0.0f, 2.6f},
      {"decay switched off", false, 2.0f, 2.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The members are the minimum, the maximum, the switch and the amount of one decay step. The
    // registry shares this definition object, so a change here takes effect without registering
    // again.
    data->SetDecaySettings(UpgradeDecayData{1.0f, 5.0f, c.enabled, 0.7f});
    Tarquel::SetFloat("upgrade_decay", c.stored, "flow");
    EXPECT_FLOAT_EQ(r.GetValue("flow", -1), c.expected);
  }
  data->SetDecaySettings(std::nullopt);
  EXPECT_FLOAT_EQ(r.GetValue("flow", -1), 2.6f) << "no decay settings";

  // Bounds crossed over: the lower bound is tested first.
  data->SetDecaySettings(UpgradeDecayData{5.0f, 1.0f, true, 0.7f});
  Tarquel::SetFloat("upgrade_decay", 0.0f, "flow");
  // 2.6 lies below the minimum of 5, so 5 is returned and the maximum of 1 is not consulted.
  // std::clamp requires ordered bounds, so swapping it in would make this case undefined.
  EXPECT_FLOAT_EQ(r.GetValue("flow", -1), 5.0f);
}

// A step is added only while the current value is above the minimum. After two steps the value is
// 1.2, so a third is still allowed and stores 2.1, an unclamped 0.5; from then on the value reads
// 1.0 and the stored decay stays put.
TEST_F(UpgradeManagerTest, TryDecayStopsAtTheMinimumAndSaves) {
  Tarquel::SetInt("upgrade_manager_upgrade", 4, "flow");
  auto data = Linear(10, 1, 0.6f, 0.5f);  // 2.6 at level 4
  data->SetDecaySettings(UpgradeDecayData{1.0f, 5.0f, true, 0.7f});
  UpgradeManager& r = Registry();
  r.Register("flow", data, 0);
  const float expectedStored[] = {0.7f, 1.4f, 2.1f, 2.1f, 2.1f};
  const float expectedValue[] = {1.9f, 1.2f, 1.0f, 1.0f, 1.0f};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    r.TryDecay("flow");
    EXPECT_FLOAT_EQ(Tarquel::GetFloat("upgrade_decay", 0, "flow"), expectedStored[i]);
    EXPECT_FLOAT_EQ(r.GetValue("flow", -1), expectedValue[i]) << "the last step went below the minimum; the read clamps";
  }
  // Saved at once: a new hub on the same folder, without a quit, reads it.
  Ostrum::Destroy();
  TQCore::HubLifecycle::StartUp({dataDir});
  EXPECT_FLOAT_EQ(Tarquel::GetFloat("upgrade_decay", 0, "flow"), 2.1f);

  auto still = Linear(10, 1, 0.6f, 0.5f);
  still->SetDecaySettings(UpgradeDecayData{1.0f, 5.0f, false, 0.7f});
  // Nothing is saved for this name, so the default level of 4 applies and the value starts at 2.6,
  // well above the minimum; the switch alone holds the decay back.
  r.Register("still", still, 4);
  r.TryDecay("still");
  // Tests for the key itself, since reading a default of 0 could not tell an untouched decay from
  // a stored zero.
  EXPECT_FALSE(Ostrum::Core()->HasKey("upgrade_decay", "still")) << "decay switched off";
}

// Resetting writes a level of 0 for each upgrade without notifying anyone; accumulated decay, hint
// flags and the last upgrade type are left alone.
TEST_F(UpgradeManagerTest, ResetAllKeepsEverythingButLevels) {
  UpgradeManager& r = Registry();
  r.Register("flow", Linear(10, 1, 1, 1), 0);
  r.Register("wheel", Linear(10, 1, 1, 1), 0);
  r.Upgrade("flow", false, "", 1);
  r.Upgrade("wheel", false, "", 1);
  r.Upgrade("wheel", false, "", 1);
  r.SetUpgradeHintActive("flow", true);
  Tarquel::SetFloat("upgrade_decay", 0.5f, "flow");
  UpgradeRecorder rec;
  r.ResetAll();
  EXPECT_TRUE(rec.names.empty()) << "no notification";
  EXPECT_EQ(r.GetLevel("flow"), 0);
  EXPECT_EQ(r.GetLevel("wheel"), 0);
  EXPECT_EQ(r.GetLastUpgradeType(), "wheel");
  EXPECT_FLOAT_EQ(Tarquel::GetFloat("upgrade_decay", 0, "flow"), 0.5f);
  r.SetUpgradeHintActive("wheel", true);
  EXPECT_TRUE(r.AreAllHintsActive()) << "the flow hint flag survived";

  Restart();
  // The old registry object and the singleton entry both have to go, or Instance() could hand back
  // the registry with its levels still in memory. The reference r must not be used after this
  // line.
  Engine::DestroyImmediate(r.gameObject());
  TQCore::Utils::SingletonRegistry::ResetAll();
  UpgradeManager& again = Registry();
  // A default of 3 differs from the saved 0, so the check can tell a stored zero from a missing
  // value.
  again.Register("flow", Linear(10, 1, 1, 1), 3);
  again.Register("wheel", Linear(10, 1, 1, 1), 3);
  EXPECT_EQ(again.GetLevel("flow"), 0) << "0 was saved, so the default no longer applies";
  EXPECT_EQ(again.GetLevel("wheel"), 0);
}

// The answer is true when no registered upgrade lacks its hint, which makes it true for an empty
// registry as well; callers that need at least one hint must check the count themselves.
TEST_F(UpgradeManagerTest, Hints) {
  UpgradeManager& r = Registry();
  EXPECT_TRUE(r.AreAllHintsActive()) << "an empty registry";
  r.Register("flow", Linear(10, 1, 1, 1), 0);
  r.Register("wheel", Linear(10, 1, 1, 1), 0);
  EXPECT_FALSE(r.AreAllHintsActive());
  r.SetUpgradeHintActive("wheel", true);
  EXPECT_FALSE(r.AreAllHintsActive());
  r.SetUpgradeHintActive("flow", true);
  EXPECT_TRUE(r.AreAllHintsActive());
  r.SetUpgradeHintActive("flow", false);
  EXPECT_FALSE(r.AreAllHintsActive());
}

TEST_F(UpgradeManagerTest, VisibleCapIsReportedAtTheCurrentLevel) {
  auto data = Linear(10, 1, 1, 1);
  data->SetUpgradeLevelCapObject({true, false, 2});
  UpgradeManager& r = Registry();
  r.Register("wheel", data, 0);
  EXPECT_FALSE(r.IsAtLevelCap("wheel"));
  r.Upgrade("wheel", false, "", 1);
  EXPECT_FALSE(r.IsAtLevelCap("wheel"));
  r.Upgrade("wheel", false, "", 1);
  EXPECT_TRUE(r.IsAtLevelCap("wheel"));
  data->SetUpgradeLevelCapObject({true, true, 2});
  // Goes past the cap level to 3, since Upgrade does not refuse. The capped value is then 1 + 2 =
  // 3, while the text is made from the real level: 1 + 3 = 4.
  r.Upgrade("wheel", false, "", 1);
  EXPECT_FALSE(r.IsAtLevelCap("wheel")) << "an internal cap never reports the cap";
  EXPECT_FLOAT_EQ(r.GetValue("wheel", -1), 3.0f) << "but holds the value at level 2";
  EXPECT_EQ(r.GetValueFormatted("wheel", -1), "4s") << "the text is not held";
}

// Records when the registry calls the offline-earnings feature.
class OfflineProbe : public IOfflineEarnings {
 public:
  explicit OfflineProbe(std::vector<std::string>& log) : m_log(log) {}
  void CheckOfflineEarnings(UpgradeManager&) override { m_log.push_back("check"); }
  void ResetOfflineTime(UpgradeManager&) override { m_log.push_back("reset"); }
  void OnApplicationPause(UpgradeManager&, bool paused) override { m_log.push_back(paused ? "pause" : "resume"); }

 private:
  // Refers to the test's own list, so the hooks and the Configured handler append to one sequence
  // and their relative order can be compared.
  std::vector<std::string>& m_log;
};

// The offline feature is called only once the registry has been configured, an offline upgrade is
// registered and the feature is enabled. Each stage below adds or removes one of these conditions
// and checks which calls get through.
TEST_F(UpgradeManagerTest, ConfigureAndTheOfflineHooks) {
  std::vector<std::string> log;
  UpgradeManager::SetOfflineEarnings(std::make_shared<OfflineProbe>(log));
  // Kept in a variable because the same delegate is needed to unsubscribe at the end; Configured
  // is static and outlasts the registry of this test.
  auto configured = UpgradeManager::BasicDelegate::FromCallable(&log, [&log] { log.push_back("configured"); });
  UpgradeManager::Configured += configured;

  UpgradeManager& r = Registry();
  r.Register("flow", Linear(10, 1, 1, 1), 0);
  Engine::Application::Get().SendPause(true);
  EXPECT_TRUE(log.empty()) << "not configured yet";
  r.Configure();
  EXPECT_TRUE(r.initialised());
  EXPECT_EQ(log, std::vector<std::string>{"configured"}) << "no offline earnings registered: no check";
  Engine::Application::Get().SendPause(false);
  EXPECT_EQ(log.size(), 1u) << "and no pause bookkeeping";
  EXPECT_FLOAT_EQ(r.minTimeAway(), 0);

  log.clear();
  r.RegisterOfflineEarnings("earnings", Linear(0, 0, 100, 0), 0);
  EXPECT_EQ(r.offlineEarningsKey(), "earnings");
  EXPECT_FLOAT_EQ(r.minTimeAway(), 60);
  EXPECT_FLOAT_EQ(r.maxTimeAway(), 7200);
  EXPECT_FLOAT_EQ(r.GetValue("earnings", -1), 100) << "registered like any upgrade";
  // Configuring a second time runs the whole sequence again, so Configured handlers must cope with
  // repeated calls.
  r.Configure();
  EXPECT_EQ(log, (std::vector<std::string>{"check", "configured"})) << "the check runs before Configured fires";
  Engine::Application::Get().SendPause(true);
  Engine::Application::Get().SendPause(false);
  r.ResetOfflineTime();
  EXPECT_EQ(log, (std::vector<std::string>{"check", "configured", "pause", "resume", "reset"}));

  r.EnableOfflineEarnings(false);
  log.clear();
  Engine::Application::Get().SendPause(true);
  r.Configure();
  EXPECT_EQ(log, std::vector<std::string>{"configured"});
  UpgradeManager::Configured -= configured;
}

}  // namespace
