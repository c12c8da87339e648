#include "core/startup/Bootstrap.h"

#include <chrono>

#include "audio/AudioInterface.h"
#include "audio/AudioManager.h"
#include "audio/AudioStartup.h"
#include "audio/HapticsManager.h"
#include "core/SaveData.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/prefs/data_folder.h"
#include "engine/scene/scene_manager.h"

namespace TQCore {

namespace {
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

/// The hub's record of a player's first launch.
class PlayerCreatedSchema : public Analytics::AnalyticsEvent {
 public:
  std::string Kind() const override { return "PlayerCreatedSchema"; }
  std::string Name() const override { return "player_created"; }
  nlohmann::json Params() const override { return nlohmann::json::object(); }
};
}  // namespace

HubService* Bootstrap::Add(std::unique_ptr<HubService> s) {
  s->Initialise();
  m_services.push_back(std::move(s));
  return m_services.back().get();
}

HubService* Bootstrap::Find(const std::string& role) const {
  for (const auto& s : m_services)
    if (s->role() == role) return s.get();
  return nullptr;
}

void Bootstrap::Awake() {
  if (s_instance && s_instance.get() != this) {
    // A second copy of the first scene's start-up object removes itself and changes nothing.
    Engine::Destroy(gameObject());
    return;
  }
  s_instance = Engine::Ref<Bootstrap>(this);
  Engine::SceneManager::DontDestroyOnLoad(gameObject());
  StartUp();
}

void Bootstrap::OnDestroy() {
  if (s_instance.get() != this) return;
  s_instance.reset();
  m_services.clear();
  m_audioManager.reset();
  Ostrum::Destroy();
}

void Bootstrap::StartUp() {
  if (s_settings.dataFolder.empty()) s_settings.dataFolder = Engine::ResolveDataFolder(std::nullopt);
  HubCallLog().clear();
  // 1: the location-data bridge, then the in-game debugger.
  Add(std::make_unique<HubService>("location_bridge"));
  Add(std::make_unique<HubService>("debugger"));
  // 2: the core.
  Ostrum& hub = Ostrum::Create(s_settings);
  hub.CreateSaveData(&SaveData::ProjectSaveDataInterface::CreateProjectBuckets);
  hub.CreateUseStats(NowMs());
  Add(std::make_unique<HubService>("app_notifications"));
  m_deviceSettingsManager = static_cast<DeviceSettingsManager*>(Add(std::make_unique<DeviceSettingsManager>()));
  Add(std::make_unique<HubService>("core_ui"));
  Add(std::make_unique<HubService>("input"));
  Add(std::make_unique<HubService>("network_settings"));
  Add(std::make_unique<HubService>("idfa"));
  hub.CreateWebResources();
  hub.CreateCoreAccess();
  // 3: the game core (progress counters).
  hub.CreateGameCore();
  // 4: analytics and the services around it.
  hub.CreateAnalytics();
  Add(std::make_unique<HubService>("consent"));
  Add(std::make_unique<AttributionManager>());
  Add(std::make_unique<HubService>("splash"));
  Add(std::make_unique<HubService>("ads"));
  Add(std::make_unique<HubService>("cross_promotion"));
  Find("app_notifications")->Initialise();
  Add(std::make_unique<HubService>("market"));
  Add(std::make_unique<HubService>("rating"));
  Add(std::make_unique<HubService>("crash_reporter"));
  Add(std::make_unique<HubService>("local_push"));
  // 5: audio.
  m_audioManager = TQAudio::CreateHubAudioManager(m_audioInterface.get());
  // 6: haptics, under the start-up object's parent.
  m_hapticsManager = Engine::Ref<TQHaptics::Haptics::HapticsManager>(
      TQHaptics::Haptics::CreateHubHapticsManager(transform()->parent()));
  // 7: the game's own objects, in order.
  for (auto& go : m_sceneExecutionOrder)
    if (go) go->SetActive(true);
}

void Bootstrap::Start() {
  if (m_audioManager) m_audioManager->Start();
  Engine::PrefStore* prefs = Ostrum::Instance() ? Ostrum::Instance()->DevicePrefs() : nullptr;
  if (prefs && m_deviceSettingsManager && prefs->GetInt(PERMISSIONS_ASKED, 0) == 0 && !m_deviceSettingsManager->HasStoragePermission()) {
    prefs->SetInt(PERMISSIONS_ASKED, 1);
    prefs->Save();
    if (!m_deviceSettingsManager->IsGranted(STORAGE_PERMISSION))
      m_deviceSettingsManager->Request(STORAGE_PERMISSION, [](std::string_view, bool granted) {
        Engine::Log::Info("storage permission ", granted ? "granted" : "refused");
      });
  }
  if (auto* stats = Ostrum::UseStats(); stats && stats->IsFirstBoot())
    if (auto* a = Ostrum::Analytics()) a->AddEvent(std::make_shared<PlayerCreatedSchema>());
}

void Bootstrap::OnApplicationFocus(bool focused) { ApplicationPause(!focused); }
void Bootstrap::OnApplicationPause(bool paused) { ApplicationPause(paused); }

void Bootstrap::ApplicationPause(bool pause) {
  if (s_instance.get() != this) return;
  auto tell = [pause](HubService* s) {
    if (s) s->OnPause(pause);
  };
  tell(Find("crash_reporter"));
  tell(Find("local_push"));
  HubCallLog().push_back(pause ? "analytics.suspend" : "analytics.unsuspend");
  HubCallLog().push_back(pause ? "hub.pause.high" : "hub.resume.high");
  const int64_t now = NowMs();
  if (auto* stats = Ostrum::UseStats(); stats && pause) stats->OnPause(true, now);
  tell(Find("attribution"));
  if (auto* a = Ostrum::Analytics()) {
    HubCallLog().push_back(pause ? "analytics.pause" : "analytics.resume");
    if (pause) a->Flush();
  }
  if (auto* store = Ostrum::SaveData()) {
    HubCallLog().push_back(pause ? "save_data.pause" : "save_data.resume");
    if (pause) store->SaveBucketData();  // a resume writes nothing
  }
  if (auto* stats = Ostrum::UseStats(); stats && !pause) stats->OnPause(false, now);
  HubCallLog().push_back(pause ? "hub.pause.low" : "hub.resume.low");
}

void Bootstrap::OnApplicationQuit() {
  if (s_instance.get() != this || m_quitHandled) return;
  m_quitHandled = true;
  HubCallLog().push_back("analytics.suspend");
  HubCallLog().push_back("hub.quit.high");
  for (auto& s : m_services) s->OnQuit();
  if (auto* stats = Ostrum::UseStats()) stats->OnPause(true, NowMs());
  if (auto* store = Ostrum::SaveData()) {
    HubCallLog().push_back("save_data.quit");
    store->SaveBucketData();
  }
  if (auto* a = Ostrum::Analytics()) {
    HubCallLog().push_back("analytics.flush");
    a->Flush(true);
  }
}

void Bootstrap::Reflect(Engine::TypeBuilder<Bootstrap>& t) {
  t.Field("m_audioInterface", &Bootstrap::m_audioInterface).Field("m_sceneExecutionOrder", &Bootstrap::m_sceneExecutionOrder);
}

void RegisterStartupTypes(Engine::TypeRegistry& r) { r.Component<Bootstrap>("Bootstrap"); }

}  // namespace TQCore
