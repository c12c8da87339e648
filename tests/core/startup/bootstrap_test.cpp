/*
 * Checks what the start-up object does from the first scene to a relaunch: it starts the hub,
 * brings up the services and then wakes the managers in its execution order. Boot builds that
 * scene, and Step runs frames. Reboot quits and clears the engine but keeps the data folder, so
 * the next Boot acts as a second launch of the same installation. Probes record what they find in
 * two globals and a listener, and the tests compare these records and the stored file.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "audio/HapticsManager.h"
#include "core/Analytics.h"
#include "core/Tarquel.h"
#include "core/hub/CoreAccess.h"
#include "core/hub/GameCoreAccess.h"
#include "core/hub/HubLifecycle.h"
#include "core/hub/HubListener.h"
#include "core/hub/UseStatsManager.h"
#include "core/startup/Bootstrap.h"
#include "engine/prefs/pref_store.h"
#include "tests/core/core_fixture.h"

using namespace Engine;
using TQCore::Bootstrap;

namespace {

// Collects entries across all boots of a test and is cleared in SetUp. g_services, in contrast, is
// started afresh each time the probe wakes.
std::vector<std::string> g_seen;
std::string g_services;

// A manager of the scene execution order: reads a saved value when it wakes.
// It also notes which services the hub offers by then.
class ReaderProbe : public Behaviour {
 public:
  void Awake() override {
    // The default of -1 tells a value that was not found from a saved one.
    g_seen.push_back("reader saw " + std::to_string(Tarquel::GetInt("upgrade_manager_upgrade", -1, "flow")));
    g_services = "services:";
    if (Ostrum::Analytics()) g_services += " analytics";
    if (Ostrum::Audio()) g_services += " audio";
    if (Ostrum::Haptics()) g_services += " haptics";
    if (Ostrum::GameCore()) g_services += " progress";
  }
};

// The services that came up, as "role.init", in their order.
class StartLog : public TQCore::HubListener {
 public:
  std::vector<std::string> lines;
  void Started(const std::string& role) override { lines.push_back(role + ".init"); }
  void Paused(const std::string&, bool) override {}
  void Quit(const std::string&) override {}
};

// Builds on EngineFixture and not on CoreFixture, which would start the hub itself. Here that has
// to be the work of the start-up object.
class BootstrapTest : public MillraceTest::EngineFixture {
 protected:
  std::filesystem::path dataDir;
  StartLog started;
  void SetUp() override {
    EngineFixture::SetUp();
    TQCore::Utils::SingletonRegistry::ResetAll();
    dataDir = MillraceTest::FreshDataFolder("bootstrap");
    Bootstrap::SetHubSettings({dataDir});
    TQCore::HubLifecycle::SetListener(&started);
    g_seen.clear();
  }
  void TearDown() override {
    // Detached first, so that the end of the hub below is not reported to `started`.
    TQCore::HubLifecycle::SetListener(nullptr);
    TQCore::DeviceSettingsManager::ClearPermissionOverride();
    EngineFixture::TearDown();  // destroys the start-up object, which ends the hub
    Ostrum::Destroy();
    TQCore::Utils::SingletonRegistry::ResetAll();
    std::filesystem::remove_all(dataDir);
  }
  /// The first scene: the start-up object and one inactive manager in its execution order.
  Bootstrap* Boot() {
    GameObject* managers = GameObject::Create("Managers");
    // Inactive, so adding the probe does not wake it. It is the start-up object that activates it.
    managers->SetActive(false);
    managers->AddComponent<ReaderProbe>();
    GameObject* hub = GameObject::Create("Hub");
    // The start-up object must stay asleep until its execution order is filled in. Activating it
    // below does the whole start inside the call, so the managers have woken when Boot returns.
    hub->SetActive(false);
    auto* b = hub->AddComponent<Bootstrap>();
    b->m_sceneExecutionOrder.emplace_back(managers);
    hub->SetActive(true);
    return b;
  }
  void Reboot() {
    Application::Quit();
    // The quit takes effect during this frame, which is when changed values are written. Only then
    // are the world and the registered singletons cleared, so the next start-up object is taken as
    // the first.
    Step();
    ResetEngine(60.0);
    TQCore::Utils::SingletonRegistry::ResetAll();
  }
  // Returns the file as it stands, or an empty string when there is none yet.
  std::string StoreText() {
    std::ifstream in(dataDir / std::string(PREF_STORE_FILE_NAME));
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

TEST_F(BootstrapTest, SavedValuesAreLoadedBeforeTheGameObjectsWake) {
  Boot();
  Step();
  Tarquel::SetInt("upgrade_manager_upgrade", 4, "flow");
  Reboot();
  Boot();
  // The first launch finds nothing and records -1; the second finds the 4 saved by the quit. No
  // frame has run since the second Boot, so the value was there during the start itself.
  EXPECT_EQ(g_seen, (std::vector<std::string>{"reader saw -1", "reader saw 4"}));
}

TEST_F(BootstrapTest, ServicesComeUpInOrder) {
  // What each service finds when it comes up shows what came before it.
  Boot();
  Step();
  EXPECT_TRUE(Ostrum::UseStats()->IsFirstBoot());
  // The level and the haptics switch are given values that a service would not have by chance, so
  // finding them after the relaunch proves the store was loaded first.
  Tarquel::SetInt("progress_manager_level_index", 3);
  Ostrum::Core()->SetBool(TQHaptics::Haptics::HapticsManager::HAPTIC_ENABLED_KEY, false);
  Reboot();
  // Drops what the first launch recorded, so the checks below judge the second one alone.
  g_services.clear();
  started.lines.clear();
  Boot();
  EXPECT_FALSE(Ostrum::UseStats()->IsFirstBoot()) << "the use statistics read the loaded store";
  EXPECT_EQ(Ostrum::GameCore()->Progress().CurrentLevel(), 3) << "the progress counters read the loaded store";
  ASSERT_NE(Ostrum::Haptics(), nullptr);
  EXPECT_FALSE(Ostrum::Haptics()->GetEnabled()) << "haptics came up after the store was loaded";
  EXPECT_NE(World::Get().Find("Haptics"), nullptr);
  EXPECT_EQ(g_services, "services: analytics audio haptics progress") << "the scene execution order wakes after every service";

  // The hub's placeholder services report their own start, in their order.
  const auto& log = started.lines;
  // A name that is not in the log gets the position log.size(), one past the last entry. The check
  // on "rating.init" uses this to tell that the service came up at all.
  auto pos = [&](const char* what) { return std::find(log.begin(), log.end(), what) - log.begin(); };
  EXPECT_LT(pos("location_bridge.init"), pos("debugger.init"));
  EXPECT_LT(pos("debugger.init"), pos("app_notifications.init"));
  EXPECT_LT(pos("idfa.init"), pos("consent.init"));
  EXPECT_LT(pos("rating.init"), static_cast<long>(log.size()));
}

TEST_F(BootstrapTest, OnlyTheFirstBootRecordsThePlayerAsCreated) {
  auto created = [] {
    int n = 0;
    // Looks at records still waiting in memory. Each comparison adds 1 or 0 to the count.
    for (const auto& line : Ostrum::Analytics()->pending()) n += nlohmann::json::parse(line)["kind"] == "PlayerCreatedSchema";
    return n;
  };
  Boot();
  EXPECT_EQ(created(), 0) << "logged when the start-up object starts, not when it is created";
  Step();
  EXPECT_EQ(created(), 1);
  Step(3);
  EXPECT_EQ(created(), 1);
  Reboot();
  Boot();
  Step();
  EXPECT_EQ(created(), 0) << "a second launch is not a new player";
}

TEST_F(BootstrapTest, LosingFocusWritesLikeAPauseRegainingWritesNothing) {
  Boot();
  Step();
  Tarquel::SetInt("upgrade_manager_upgrade", 2, "wheel");
  Application::Get().SendFocus(false);
  std::string afterLoss = StoreText();
  EXPECT_FALSE(afterLoss.empty());
  // Gives the hub something unsaved, so a write on regaining focus would change the file. The same
  // pending change then proves that the pause does write.
  Tarquel::SetInt("upgrade_manager_upgrade", 3, "wheel");
  Application::Get().SendFocus(true);
  EXPECT_EQ(StoreText(), afterLoss) << "regaining focus writes nothing";
  Application::Get().SendPause(true);
  EXPECT_NE(StoreText(), afterLoss) << "a pause writes the changed bucket";
}

TEST_F(BootstrapTest, TheStoragePermissionIsAskedAtMostOncePerInstallation) {
  int asked = 0;
  // The first function says the permission is not granted; the second counts the request and
  // answers at once with a refusal. The relaunch must not ask again even so, which means that
  // having asked is remembered, whatever the answer was.
  TQCore::DeviceSettingsManager::OverridePermissions([](std::string_view) { return false; },
                                                     [&asked](std::string_view p, const std::function<void(std::string_view, bool)>& done) {
                                                       ++asked;
                                                       done(p, false);
                                                     });
  Boot();
  Step();
  EXPECT_EQ(asked, 1);
  Reboot();
  Boot();
  Step();
  EXPECT_EQ(asked, 1) << "the device preference remembers it was asked";
  EXPECT_EQ(Ostrum::Instance()->DevicePrefs()->GetInt(Bootstrap::PERMISSIONS_ASKED), 1);
}

TEST_F(BootstrapTest, ASecondStartUpObjectRemovesItself) {
  Boot();
  GameObject* copy = GameObject::Create("Hub copy");
  // This object is active, so the component wakes as it is added, while the first start-up object
  // exists. After one frame the whole object is gone, not just the component, and the first
  // remains the instance.
  copy->AddComponent<Bootstrap>();
  Step();
  EXPECT_EQ(World::Get().Find("Hub copy"), nullptr);
  EXPECT_NE(Bootstrap::Instance(), nullptr);
}

}  // namespace
