#pragma once
// The services hub: one static entry that hands out the hub's access objects. The start-up
// component brings the services up in its order; each accessor is null until its service
// exists, and callers (mostly through the facade Tarquel) skip what is not there.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/base/AudioClipReference.h"
#include "audio/base/AudioSoundList.h"
#include "audio/base/HapticType.h"
#include "core/Analytics.h"
#include "core/Progress.h"
#include "core/SaveData.h"
#include "engine/audio/audio_system.h"
#include "engine/base/math.h"
#include "engine/object/component.h"
#include "engine/prefs/pref_store.h"

namespace TQCore {

/// Downloads of web images, by cancel key. This build makes no downloads: a request that is
/// not cancelled fails on the next frame with a message saying so.
class WebImageService {
 public:
  using Done = std::function<void(const std::string& url, const std::vector<uint8_t>& bytes)>;
  using Failed = std::function<void(const std::string& url, const std::string& error)>;
  using Progress = std::function<void(float)>;
  void Request(const std::string& url, Done done, Failed failed, Progress progress, const std::string& cancelKey, float timeout);
  void Cancel(const std::string& cancelKey);
  void Tick();
  size_t pendingCount() const { return m_pending.size(); }

 private:
  struct Pending {
    std::string url, key;
    Failed failed;
  };
  std::vector<Pending> m_pending;
};

/// The information pop-up: shows a body text and calls back when closed. The UI installs a
/// real pop-up; until then the text goes to the log and the callback runs at once.
class InfoPopUpService {
 public:
  virtual ~InfoPopUpService() = default;
  virtual void Show(std::function<void()> closedCallback, const std::string& overrideBodyText);
};

/// Use statistics: boots, plays and session time, kept in the hub's own bucket.
class UseStatsManager {
 public:
  explicit UseStatsManager(int64_t sessionStartMs);
  void Init();
  bool IsFirstBoot() const { return m_firstBoot; }
  void RecordNewPlay();
  void OnPause(bool paused, int64_t nowMs);
  int32_t bootCount() const;
  int32_t playCount() const;

 private:
  int64_t m_sessionStartMs;
  bool m_firstBoot = false;
};

/// Core access: saved values, pointer input, the pop-up canvas, consent prompt, pop-up info.
class CoreAccess {
 public:
  explicit CoreAccess(SaveData::SaveDataManager* store) : m_store(store) {}
  SaveData::SaveDataManager* store() const { return m_store; }

  template <typename T> T Get(const std::string& k, const T& def, const std::string& sub) const {
    return m_store ? m_store->Get<T>(k, def, sub) : def;
  }
  template <typename T> void Set(const std::string& k, const T& v, const std::string& sub) {
    if (m_store) m_store->Set<T>(k, v, sub);
  }
  bool GetBool(const std::string& k, bool def, const std::string& sub = "") const { return Get<bool>(k, def, sub); }
  void SetBool(const std::string& k, bool v, const std::string& sub = "") { Set<bool>(k, v, sub); }
  std::vector<std::string> GetList(const std::string& k, const std::string& sub = "") const {
    return Get<std::vector<std::string>>(k, {}, sub);
  }
  void SetList(const std::string& k, const std::vector<std::string>& v, const std::string& sub = "") { Set(k, v, sub); }
  void DeleteKey(const std::string& k, const std::string& sub = "") {
    if (m_store) m_store->DeleteKey(k, sub);
  }
  bool HasKey(const std::string& k, const std::string& sub = "") const { return m_store && m_store->HasKey(k, sub); }
  void SaveBucketData();

  bool GetMouseButtonDown(int finger) const;
  bool GetMouseButton(int finger) const;
  bool GetMouseButtonUp(int finger) const;

  Engine::Ref<Engine::Component> GetCanvas() const { return m_canvas; }
  void SetCanvas(Engine::Component* canvas) { m_canvas = Engine::Ref<Engine::Component>(canvas); }

  /// Desktop builds show no tracking-consent prompt; returns whether one was shown.
  bool TryShowIDFAUsingTimeBomb();
  bool CheckCanPlay(const std::function<void()>& closeCallback) const;
  /// True when the machine has no interface, other than loopback, that is up and running.
  bool IsInAirplaneMode() const;
  void ShowPopUpInfo(std::function<void()> closedCallback, const std::string& overrideBodyText);
  void SetInfoPopUpService(std::unique_ptr<InfoPopUpService> s) { m_info = std::move(s); }

 private:
  SaveData::SaveDataManager* m_store;
  Engine::Ref<Engine::Component> m_canvas;
  std::unique_ptr<InfoPopUpService> m_info = std::make_unique<InfoPopUpService>();
};

class GameCoreAccess {
 public:
  TQGameCore::Progress::ProgressManager& Progress() { return m_progress; }
  TQGameCore::Progress::ProgressManager* ProgressManager() { return &m_progress; }

 private:
  TQGameCore::Progress::ProgressManager m_progress;
};

/// The audio manager as the hub hands it out (TQAudio::AudioManager implements it). Channel
/// numbers are those of audio/base/AudioChannelNumbers.h.
class AudioAccess {
 public:
  using Callback = std::function<void()>;
  virtual ~AudioAccess() = default;

  virtual void Play(const TQAudio::AudioClipReference& clipRef, int channel, uint64_t delay, bool force, bool looping,
                    Callback callback, float pitch) = 0;
  virtual void PlayOneShot(const TQAudio::AudioClipReference& clip, int channel, float volume, float pitch) = 0;
  /// PlayOneShot in the facade's argument order.
  void PlayOneShotSFX(const TQAudio::AudioClipReference& clip, float volume, int channel, float pitch) {
    PlayOneShot(clip, channel, volume, pitch);
  }
  virtual void PlayClipAtPoint(const TQAudio::AudioClipReference& clip, Engine::Vector3 position) = 0;
  /// Ignores channels that do not exist.
  virtual void Stop(int channel) = 0;
  // The calls below throw std::out_of_range for a channel that does not exist.
  virtual void SetLooping(int channel, bool looping) = 0;
  /// The channel's component (a TQAudio::AudioChannel).
  virtual Engine::Component* GetChannel(int channel) = 0;
  virtual Engine::AudioSource GetAudioSourceForChannel(int channel) = 0;
  /// The channel's volume factor for its next Play.
  virtual void SetChannelVolume(int channel, float volume) = 0;
  virtual void SetChannelVolumeInTime(int channel, float volume, float time) = 0;
  virtual void PauseChannel(int channel, float time) = 0;
  virtual void UnpauseChannel(int channel, float time) = 0;

  // The saved switches; setting one saves both and reports the change.
  virtual bool MusicEnabled() const = 0;
  virtual void SetMusicEnabled(bool enabled) = 0;
  virtual bool SFXEnabled() const = 0;
  virtual void SetSFXEnabled(bool enabled) = 0;
  /// The configured sounds; null without them.
  virtual const TQAudio::AudioSoundList* AudioSoundList() const = 0;

  // Full-screen advertising: muted while one shows.
  virtual void HandleAdStartedShow() = 0;
  virtual void HandleAdShown(const std::string& location) = 0;
  virtual void HandleAdFailedShow() = 0;
};

/// The haptics manager as the hub hands it out (TQHaptics::Haptics::HapticsManager).
class HapticsAccess {
 public:
  using Callback = std::function<void()>;
  using HapticType = TQHaptics::Haptics::HapticType;
  virtual ~HapticsAccess() = default;

  /// Nothing when the device has no haptics or the player switched them off.
  virtual void Trigger(HapticType type) = 0;
  /// Pulses at random gaps of up to `timeBetweenHapticsBurst` seconds, then `onComplete`.
  virtual void TriggerBurst(int hapticBurstAmount = 15, float timeBetweenHapticsBurst = 0.1f,
                            HapticType hapticType = HapticType::MEDIUM, bool useRealTime = false,
                            Callback onComplete = {}) = 0;
  virtual bool GetSupported() const = 0;
  virtual bool GetEnabled() const = 0;
  /// Saves the switch and reports the change.
  virtual void SetEnabled(bool enabled) = 0;
};

struct HubSettings {
  /// Where the preference store and analytics.jsonl live.
  std::filesystem::path dataFolder;
};

}  // namespace TQCore

class HubTicker;

class Ostrum {
 public:
  Ostrum();
  ~Ostrum();
  static Ostrum* Instance() { return s_hub.get(); }
  /// Makes the hub; its services come up through the Create... steps.
  static Ostrum& Create(const TQCore::HubSettings& settings);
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

  // Start-up steps, in the order the start-up component runs them.
  /// Loads the device preference store and every bucket (the hub's ten, then `projectBuckets`).
  void CreateSaveData(const std::function<void(std::vector<std::unique_ptr<TQCore::SaveData::BucketBase>>&)>& projectBuckets);
  void CreateUseStats(int64_t sessionStartMs);
  void CreateWebResources();
  void CreateCoreAccess();
  void CreateGameCore();
  void CreateAnalytics();
  void SetAudio(TQCore::AudioAccess* a) { m_audio = a; }
  void SetHaptics(TQCore::HapticsAccess* h) { m_haptics = h; }
  /// Every step above in order, with the project's buckets (tests and tools).
  static Ostrum& StartAll(const TQCore::HubSettings& settings);

  // Lifecycle, forwarded by the start-up component.
  void OnPause(bool paused);
  void OnQuit();

  Engine::PrefStore* DevicePrefs() { return m_prefs.get(); }
  const TQCore::HubSettings& settings() const { return m_settings; }
  /// The analytics file's name in the data folder.
  static constexpr const char* ANALYTICS_FILE = "analytics.jsonl";

 private:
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
};
