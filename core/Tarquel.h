#pragma once
// The services facade: the one way game code talks to the hub. Every operation is safe
// without a hub or a store: reads give their defaults, writes and Save do nothing.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Ostrum.h"
#include "core/audio/AudioChannelNumbers.h"
#include "core/audio/AudioClipReference.h"
#include "core/audio/HapticType.h"
#include "core/hub/CoreAccess.h"
#include "engine/base/format.h"
#include "engine/object/routine.h"

class Tarquel {
 public:
  using Callback = std::function<void()>;

  // Saved values. A null or empty sub-key is the same address.
  static int32_t GetInt(const std::string& bucketKey, int32_t defaultValue = 0, const std::string& subKey = "") {
    return Get<int32_t>(bucketKey, defaultValue, subKey);
  }
  static void SetInt(const std::string& bucketKey, int32_t value, const std::string& subKey = "") { Set(bucketKey, value, subKey); }
  static int32_t IncrementAndSetInt(const std::string& bucketKey, int32_t defaultValue, const std::string& subKey, int32_t increment);
  static float GetFloat(const std::string& bucketKey, float defaultValue = 0.0f, const std::string& subKey = "") {
    return Get<float>(bucketKey, defaultValue, subKey);
  }
  static void SetFloat(const std::string& bucketKey, float value, const std::string& subKey = "") { Set(bucketKey, value, subKey); }
  static bool GetBool(const std::string& bucketKey, bool defaultValue = false, const std::string& subKey = "") {
    return Get<bool>(bucketKey, defaultValue, subKey);
  }
  static void SetBool(const std::string& bucketKey, bool value, const std::string& subKey = "") { Set(bucketKey, value, subKey); }
  static int64_t GetLong(const std::string& bucketKey, int64_t defaultValue = 0, const std::string& subKey = "") {
    return Get<int64_t>(bucketKey, defaultValue, subKey);
  }
  static void SetLong(const std::string& bucketKey, int64_t value, const std::string& subKey = "") { Set(bucketKey, value, subKey); }
  static std::string GetString(const std::string& bucketKey, const std::string& defaultValue = "", const std::string& subKey = "") {
    return Get<std::string>(bucketKey, defaultValue, subKey);
  }
  static void SetString(const std::string& bucketKey, const std::string& value, const std::string& subKey = "") {
    Set(bucketKey, value, subKey);
  }
  template <typename T>
  static std::vector<T> GetList(const std::string& bucketKey, const std::string& subKey = "") {
    return Get<std::vector<T>>(bucketKey, {}, subKey);
  }
  template <typename T>
  static void SetList(const std::string& bucketKey, const std::vector<T>& list, const std::string& subKey = "") {
    Set(bucketKey, list, subKey);
  }
  template <typename K, typename V>
  static std::map<K, V> GetDictionary(const std::string& bucketKey, const std::string& subKey = "") {
    return Get<std::map<K, V>>(bucketKey, {}, subKey);
  }
  template <typename K, typename V>
  static void SetDictionary(const std::string& bucketKey, const std::map<K, V>& dict, const std::string& subKey = "") {
    Set(bucketKey, dict, subKey);
  }
  /// Writes every changed bucket to the device now.
  static void Save();

  // Progress.
  static void StartStage(int stageNumber = -1);
  static void FailStage(int score, int stageNumber = -1);
  static bool CompleteStage(int levelSize, int score, int stageNumber = -1);
  static int CurrentLevel();
  static int CurrentStage();

  // Other services.
  static void ShowRewardAd(const std::string& location, const Callback& success, const Callback& fail);
  static void ShowInterstitialAd(const std::string& location, const Callback& finished);
  static void EnableBannerAds(bool) {}
  static void ShowRateUs() {}
  static void IncreaseRewardAdOfferedCount();
  /// The key used as a composite format ("{0}" is the first argument); no translation table.
  template <typename... Args>
  static std::string GetLocalisedText(const std::string& key, const Args&... formatting) {
    if constexpr (sizeof...(Args) == 0) return key;
    else return Engine::Format::Composite(key, formatting...);
  }
  static bool CheckCanPlay(const Callback& closeCallback);
  static bool IsInAirplaneMode();
  static void ShowPopUpInfo(Callback closedCallback, const std::string& overrideBodyText = "");
  static void RecordNewPlay();

  // Audio, through the hub's audio manager; nothing without one.
  using AudioClipReference = TQAudio::AudioClipReference;
  /// Plays on a channel (any other number: once at the origin). `force` restarts a channel that
  /// is playing; `callback` runs when the clip's length has passed; `delay` is in samples at
  /// 44,100 per second.
  static void PlaySFX(const AudioClipReference& clipRef, uint64_t delay = 0, bool force = false, bool looping = false,
                      Callback callback = {}, int channel = TQAudio::CHANNEL_SFX, float pitch = 1.0f);
  static void PlayMusic(const AudioClipReference& clipRef, uint64_t delay = 0, bool force = false, bool looping = false,
                        Callback callback = {}, int channel = TQAudio::CHANNEL_MUSIC, float pitch = 1.0f);
  /// Plays over whatever the channel plays, at the reference's volume times `volume`.
  static void PlayOneShotSFX(const AudioClipReference& clip, float volume = 1.0f, int channel = TQAudio::CHANNEL_SFX,
                             float pitch = 1.0f);
  /// One of `clips`, picked with the shared random stream; nothing when the list is empty.
  static void PlayRandomOneShotSFX(const std::vector<AudioClipReference>& clips, float volume = 1.0f,
                                   int channel = TQAudio::CHANNEL_SFX, float pitch = 1.0f);
  /// Draws the index, then the volume, then the pitch, each uniformly in its range.
  static void PlayRandomOneShotSFX(const std::vector<AudioClipReference>& clips, float volumeMin, float volumeMax,
                                   int channel, float pitchMin, float pitchMax);
  static void StopSFX(int channel = TQAudio::CHANNEL_SFX);
  /// Stops the channel's clip (its last PlaySFX) and leaves the one-shots over it playing.
  static void StopSFXClip(int channel = TQAudio::CHANNEL_SFX);
  /// The channel's component (a TQAudio::AudioChannel); null without the audio manager.
  /// Throws std::out_of_range for a channel that does not exist, as do the two below.
  static Engine::Component* GetChannel(int channel);
  /// The channel's volume factor, used from its next Play on.
  static void SetChannelVolume(int channel, float volume);
  /// Moves the channel's current volume to `volume` over `time` seconds of scaled time.
  static void SetChannelVolumeInTime(int channel, float volume, float time);

  // Haptics, through the hub's haptics manager; nothing without one.
  using HapticType = TQHaptics::Haptics::HapticType;
  static void TriggerHaptics(HapticType type);
  static void TriggerHapticsBurst(int hapticBurstAmount = 15, float timeBetweenHapticsBurst = 0.1f,
                                  HapticType hapticType = HapticType::MEDIUM, bool useRealTime = false,
                                  Callback onComplete = {});

  // Timers on the shared routine host.
  /// Runs `action` once after `delay` seconds of scaled time.
  static Engine::RoutineHandle Invoke(Callback action, float delay);
  /// Waits `delay`, then runs `action` every `repeatRate` seconds, `repetitions` times
  /// (0 or less: until stopped).
  static Engine::RoutineHandle InvokeRepeating(Callback action, float delay, float repeatRate, int repetitions);

 private:
  template <typename T>
  static T Get(const std::string& k, const T& def, const std::string& sub) {
    auto* core = Ostrum::Core();
    return core ? core->Get<T>(k, def, sub) : def;
  }
  template <typename T>
  static void Set(const std::string& k, const T& v, const std::string& sub) {
    if (auto* core = Ostrum::Core()) core->Set<T>(k, v, sub);
  }
};
