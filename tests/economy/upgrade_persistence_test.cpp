// A purchase made by another process: the bank pays, the registry raises the level, the
// process quits; this process then finds the level, the balance and one analytics record.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "core/Tarquel.h"
#include "economy/LocalBank.h"
#include "economy/UpgradeManager.h"
#include "engine/scene/resources.h"
#include "tests/economy/economy_fixture.h"
#include "engine/base/asset_root.h"

using namespace TQGameplay;

namespace {

class UpgradePersistenceTest : public MillraceTest::EconomyFixture {
 protected:
  void SetUp() override {
    EconomyFixture::SetUp();
    Engine::SetAssetRoot(TEST_ASSET_DIR);
  }
  // Both processes register the same names and definitions, so the level stored under "wheel"
  // finds its upgrade again after the restart.
  void RegisterGameUpgrades(UpgradeManager& r) {
    r.Register("flow", Engine::Resources::Load<UpgradeData>("Upgrades/Upgrade-Minimal"), 0);
    r.Register("wheel", Engine::Resources::Load<UpgradeData>("Upgrades/Upgrade-Full"), 0);
    r.Configure();
  }
};

TEST_F(UpgradePersistenceTest, PurchaseSurvivesAProcessRestart) {
  // The child works on a copy of this process's memory, so its purchase can reach the checks below
  // only through what it stores on disk.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    LocalBank* bank = Engine::GameObject::Create("Bank")->AddComponent<LocalBank>();
    bank->OverrideMoney(250, "");
    UpgradeManager& r = *UpgradeManager::Instance();
    RegisterGameUpgrades(r);
    // -1 prices the current level: 10 at level 0 here, 15 at level 1 in the parent.
    int64_t cost = r.GetCost("wheel", -1, 1);
    bool ok = cost == 10 && bank->Purchase(cost, "upgrade", "");
    // Upgrading after paying lets the analytics record carry the reduced balance, 250 - 10 = 240.
    r.Upgrade("wheel", false, "", 1);
    // _exit() skips atexit handlers and static destructors, so the orderly shutdown has to come
    // first. It also keeps the child out of the parent's checks.
    TQCore::HubLifecycle::Quit();
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's purchase failed";

  // Starts again over the same dataDir, so the checks see what the child stored and not what this
  // process held before the fork.
  Ostrum::Destroy();
  TQCore::HubLifecycle::StartUp({dataDir});
  EXPECT_EQ(Tarquel::GetInt("upgrade_manager_upgrade", 0, "wheel"), 1);
  EXPECT_EQ(Tarquel::GetLong("simple_bank_money", 0, ""), 240);
  UpgradeManager& r = *UpgradeManager::Instance();
  RegisterGameUpgrades(r);
  EXPECT_EQ(r.GetLevel("wheel"), 1);
  EXPECT_EQ(r.GetLevel("flow"), 0);
  EXPECT_EQ(r.GetCost("wheel", -1, 1), 15) << "priced at the new level";

  std::ifstream in(dataDir / Ostrum::ANALYTICS_FILE);
  ASSERT_TRUE(in) << "analytics.jsonl was written";
  std::vector<nlohmann::json> upgrades;
  // The file holds one JSON object per line; records of other events are passed over.
  for (std::string line; std::getline(in, line);) {
    nlohmann::json record = nlohmann::json::parse(line);
    if (record["event"] == "upgrades") upgrades.push_back(record);
  }
  ASSERT_EQ(upgrades.size(), 1u);
  EXPECT_EQ(upgrades[0]["kind"], "GenericEvent");
  const nlohmann::json& p = upgrades[0]["params"];
  EXPECT_EQ(p["string"], (nlohmann::json{{"0", "wheel"}, {"1", "wheel"}}));
  EXPECT_EQ(p["bool"], (nlohmann::json{{"0", false}}));
  EXPECT_EQ(p["int"], (nlohmann::json{{"0", 1}, {"1", 10}, {"2", 240}})) << "new level, cost, balance after paying";
  EXPECT_EQ(p["float"], nlohmann::json::object());
}

}  // namespace
