#pragma once
// The services hub: one static entry that hands out the hub's access objects. The hub's
// lifecycle (core/hub/HubLifecycle.h) brings the services up in its order; each accessor is
// null until its service exists, and callers (mostly through the facade Tarquel) skip what is
// not there. The access types live one a header under core/hub/ and core/audio/: include the
// ones you call.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/hub/HubSettings.h"

namespace Engine {
class PrefStore;
}

namespace TQCore {
class AudioAccess;
class CoreAccess;
class GameCoreAccess;
class HapticsAccess;
class HubLifecycle;
class HubService;
class UseStatsManager;
class WebImageService;
namespace Analytics {
class AnalyticsAccess;
}
namespace SaveData {
class BucketBase;
class SaveDataManager;
}  // namespace SaveData
}  // namespace TQCore

class HubTicker;

class Ostrum {
 public:
  Ostrum();
  ~Ostrum();
  static Ostrum* Instance() { return s_hub.get(); }
  /// Ends the hub and every service (tests; the process end).
  static void Destroy();

  static TQCore::CoreAccess* Core() { return s_hub ? s_hub->m_core.get() : nullptr; }
  static TQCore::GameCoreAccess* GameCore() { return s_hub ? s_hub->m_gameCore.get() : nullptr; }
  static TQCore::AudioAccess* Audio() { return s_hub ? s_hub->m_audio : nullptr; }
  static TQCore::HapticsAccess* Haptics() { return s_hub ? s_hub->m_haptics : nullptr; }
  static TQCore::Analytics::AnalyticsAccess* Analytics() { return s_hub ? s_hub->m_analytics.get() : nullptr; }
  static TQCore::WebImageService* WebImages() { return s_hub ? s_hub->m_webImages.get() : nullptr; }
  static TQCore::UseStatsManager* UseStats() { return s_hub ? s_hub->m_useStats.get() : nullptr; }
  static TQCore::SaveData::SaveDataManager* SaveData() { return s_hub ? s_hub->m_saveData.get() : nullptr; }

  /// The audio and haptics managers come up after the hub (or are stand-ins in tests).
  void SetAudio(TQCore::AudioAccess* a) { m_audio = a; }
  void SetHaptics(TQCore::HapticsAccess* h) { m_haptics = h; }

  /// The service with this role; null when there is none.
  TQCore::HubService* FindService(const std::string& role) const;
  /// The services known by role, in the order they came up.
  const std::vector<std::unique_ptr<TQCore::HubService>>& services() const { return m_services; }

  Engine::PrefStore* DevicePrefs() { return m_prefs.get(); }
  const TQCore::HubSettings& settings() const { return m_settings; }
  /// The analytics file's name in the data folder.
  static constexpr const char* ANALYTICS_FILE = "analytics.jsonl";

 private:
  // The start-up steps, run by the lifecycle in its order.
  friend class TQCore::HubLifecycle;
  static Ostrum& Create(const TQCore::HubSettings& settings);
  /// Loads the device preference store and every bucket (the hub's ten, then `projectBuckets`).
  void CreateSaveData(const std::function<void(std::vector<std::unique_ptr<TQCore::SaveData::BucketBase>>&)>& projectBuckets);
  void CreateUseStats(int64_t sessionStartMs);
  void CreateWebResources();
  void CreateCoreAccess();
  void CreateGameCore();
  void CreateAnalytics();
  void AddService(std::unique_ptr<TQCore::HubService> service);

  static inline std::unique_ptr<Ostrum> s_hub;
  TQCore::HubSettings m_settings;
  std::unique_ptr<Engine::PrefStore> m_prefs;
  std::unique_ptr<TQCore::SaveData::SaveDataManager> m_saveData;
  std::unique_ptr<TQCore::UseStatsManager> m_useStats;
  std::unique_ptr<TQCore::WebImageService> m_webImages;
  std::unique_ptr<TQCore::CoreAccess> m_core;
  std::unique_ptr<TQCore::GameCoreAccess> m_gameCore;
  std::unique_ptr<TQCore::Analytics::AnalyticsAccess> m_analytics;
  std::unique_ptr<HubTicker> m_ticker;
  TQCore::AudioAccess* m_audio = nullptr;
  TQCore::HapticsAccess* m_haptics = nullptr;
  // Last, so that the services go first.
  std::vector<std::unique_ptr<TQCore::HubService>> m_services;
};
