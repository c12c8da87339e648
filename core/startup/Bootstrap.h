#pragma once
// The hub's start-up component, first in the first scene: it runs the hub's lifecycle
// (core/hub/HubLifecycle.h), brings audio and haptics up after it, then switches on the objects
// of the scene execution order; afterwards it hands the application's pause, focus and quit to
// the lifecycle.

#include <memory>
#include <vector>

#include "audio/AudioInterface.h"
#include "audio/AudioManager.h"
#include "audio/HapticsManager.h"
#include "core/hub/DeviceSettingsManager.h"
#include "core/hub/HubSettings.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"

namespace TQCore {

class Bootstrap : public Engine::Behaviour {
 public:
  static constexpr const char* PERMISSIONS_ASKED = "permissions_asked";
  static constexpr const char* STORAGE_PERMISSION = "android.permission.WRITE_EXTERNAL_STORAGE";

  Engine::Ref<TQAudio::Interface::AudioInterface> m_audioInterface;
  std::vector<Engine::Ref<Engine::GameObject>> m_sceneExecutionOrder;

  /// Where the hub keeps its files; set by the application before the first scene loads.
  static void SetHubSettings(HubSettings settings) { s_settings = std::move(settings); }
  static const HubSettings& GetHubSettings() { return s_settings; }
  static Bootstrap* Instance() { return s_instance.get(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;

  TQAudio::AudioManager* audioManager() const { return m_audioManager.get(); }
  DeviceSettingsManager* deviceSettings() const { return m_deviceSettingsManager; }

  static void Reflect(Engine::TypeBuilder<Bootstrap>& t);

 private:
  void StartUp();
  void ApplicationPause(bool pause);

  static inline Engine::Ref<Bootstrap> s_instance;
  static inline HubSettings s_settings;
  DeviceSettingsManager* m_deviceSettingsManager = nullptr;
  std::unique_ptr<TQAudio::AudioManager> m_audioManager;
  Engine::Ref<TQHaptics::Haptics::HapticsManager> m_hapticsManager;
  bool m_quitHandled = false;
};

void RegisterStartupTypes(Engine::TypeRegistry& r);

}  // namespace TQCore
