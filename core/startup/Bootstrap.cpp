/*
 * Owns the start-up as a single instance held in s_instance. Awake claims that slot and runs
 * StartUp, Start then uses the audio manager and device settings StartUp filled in, and OnDestroy
 * takes things down again. The pause, quit and destroy handlers first compare themselves with
 * s_instance, so callbacks on a duplicate leave the running hub alone.
 */
#include "core/startup/Bootstrap.h"

#include "audio/AudioInterface.h"
#include "audio/AudioManager.h"
#include "audio/AudioStartup.h"
#include "audio/HapticsManager.h"
#include "core/Analytics.h"
#include "core/Ostrum.h"
#include "core/hub/HubLifecycle.h"
#include "core/hub/UseStatsManager.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"
#include "engine/prefs/data_folder.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/scene_manager.h"

namespace TQCore {

namespace {
/// The hub's record of a player's first launch.
class PlayerCreatedSchema : public Analytics::AnalyticsEvent {
 public:
  std::string Kind() const override { return "PlayerCreatedSchema"; }
  std::string Name() const override { return "player_created"; }
  nlohmann::json Params() const override { return nlohmann::json::object(); }
};
}  // namespace

void Bootstrap::Awake() {
  if (s_instance && s_instance.get() != this) {
    // A second copy of the first scene's start-up object removes itself and changes nothing.
    Engine::Destroy(gameObject());
    return;
  }
  // Set before StartUp, so objects switched on at its end can already reach the hub's component
  // through Instance().
  s_instance = Engine::Ref<Bootstrap>(this);
  Engine::SceneManager::DontDestroyOnLoad(gameObject());
  StartUp();
}

void Bootstrap::OnDestroy() {
  // A duplicate that Awake removed must not tear down the hub the live instance still runs.
  if (s_instance.get() != this) return;
  s_instance.reset();
  // Audio was created after the hub, so it is released before the hub is destroyed.
  m_audioManager.reset();
  Ostrum::Destroy();
}

void Bootstrap::StartUp() {
  // Must happen before the hub starts, since the lifecycle receives these settings. A folder set
  // by the application is kept.
  if (s_settings.dataFolder.empty()) s_settings.dataFolder = Engine::ResolveDataFolder(std::nullopt);
  // 1-4: the hub and its services.
  Ostrum& hub = HubLifecycle::StartUp(s_settings);
  // Null when the service is absent or of another type, which is why Start checks it. The pointer
  // does not own the service.
  m_deviceSettingsManager = dynamic_cast<DeviceSettingsManager*>(hub.FindService(DeviceSettingsManager::ROLE));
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
  // The question is put at most once: the flag is saved before the request, so closing the
  // application while the question is open does not bring it back. If the permission is already
  // held, the flag stays 0.
  if (prefs && m_deviceSettingsManager && prefs->GetInt(PERMISSIONS_ASKED, 0) == 0 && !m_deviceSettingsManager->HasStoragePermission()) {
    prefs->SetInt(PERMISSIONS_ASKED, 1);
    prefs->Save();
    if (!m_deviceSettingsManager->IsGranted(STORAGE_PERMISSION))
      m_deviceSettingsManager->Request(STORAGE_PERMISSION, [](std::string_view, bool granted) {
        // Nothing is captured, so an answer that arrives after this component is gone touches no
        // dead object.
        Engine::Log::Info("storage permission ", granted ? "granted" : "refused");
      });
  }
  if (auto* stats = Ostrum::UseStats(); stats && stats->IsFirstBoot())
    if (auto* a = Ostrum::Analytics()) a->AddEvent(std::make_shared<PlayerCreatedSchema>());
}

// Losing focus counts as a pause. If the platform reports both for one switch, the lifecycle gets
// the same value twice.
void Bootstrap::OnApplicationFocus(bool focused) { ApplicationPause(!focused); }
void Bootstrap::OnApplicationPause(bool paused) { ApplicationPause(paused); }

void Bootstrap::ApplicationPause(bool pause) {
  if (s_instance.get() != this) return;
  HubLifecycle::Pause(pause);
}

void Bootstrap::OnApplicationQuit() {
  if (s_instance.get() != this || m_quitHandled) return;
  m_quitHandled = true;
  HubLifecycle::Quit();
}

void Bootstrap::Reflect(Engine::TypeBuilder<Bootstrap>& t) {
  t.Field("m_audioInterface", &Bootstrap::m_audioInterface).Field("m_sceneExecutionOrder", &Bootstrap::m_sceneExecutionOrder);
}

void RegisterStartupTypes(Engine::TypeRegistry& r) { r.Component<Bootstrap>("Bootstrap"); }

}  // namespace TQCore
