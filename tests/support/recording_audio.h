#pragma once
// Stand-ins for the hub's audio and haptics managers that record what they are asked, by the
// sound list's entry names. Install them with Ostrum::Instance()->SetAudio / SetHaptics.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/audio/AudioAccess.h"
#include "core/audio/AudioSoundList.h"
#include "core/audio/HapticsAccess.h"
#include "engine/audio/audio_clip.h"
#include "engine/base/time.h"

namespace MillraceTest {

struct SoundRequest {
  std::string what;  // "play", "oneshot" or "stop"
  std::string clip;  // the sound list's entry name ("other" for any other clip); "" for a stop
  int channel = 0;
  bool force = false;
  bool looping = false;
  uint64_t delay = 0;
  float volume = 1.0f;
  float pitch = 1.0f;
  int64_t frame = 0;  // the frame it was asked in
};

class RecordingAudio : public TQCore::AudioAccess {
 public:
  /// The sounds the UI asks for by name (the buttons, the upgrade, the coin tally) carry a
  /// short clip of their own; the other entries have none.
  TQAudio::AudioSoundList sounds;
  std::vector<SoundRequest> requests;
  // The saved switches, and how often either was set.
  bool music = true, sfx = true;
  int switchWrites = 0;

  RecordingAudio() {
    int n = 0;
    for (auto* ref : {&sounds.ButtonPositive, &sounds.ButtonNegative, &sounds.UpgradeButton, &sounds.CoinWidgetTallyUp,
                      &sounds.CoinWidgetTallyDown})
      ref->audioClip = Engine::AudioClip::FromSamples("clip" + std::to_string(n++), 1, 44100, std::vector<float>(441, 0.1f));
  }
  /// The entry names of every play and one-shot, in order.
  std::vector<std::string> Clips() const {
    std::vector<std::string> out;
    for (const auto& r : requests)
      if (r.what != "stop" && r.what != "stopclip") out.push_back(r.clip);
    return out;
  }

  void Play(const TQAudio::AudioClipReference& c, int channel, uint64_t delay, bool force, bool looping, Callback,
            float pitch) override {
    requests.push_back({"play", NameOf(c), channel, force, looping, delay, 1.0f, pitch, Engine::Time::frameCount()});
  }
  void PlayOneShot(const TQAudio::AudioClipReference& c, int channel, float volume, float pitch) override {
    requests.push_back({"oneshot", NameOf(c), channel, false, false, 0, volume, pitch, Engine::Time::frameCount()});
  }
  void Stop(int channel) override {
    requests.push_back({"stop", "", channel, false, false, 0, 1.0f, 1.0f, Engine::Time::frameCount()});
  }
  void StopClip(int channel) override {
    requests.push_back({"stopclip", "", channel, false, false, 0, 1.0f, 1.0f, Engine::Time::frameCount()});
  }
  Engine::Component* GetChannel(int) override { return nullptr; }
  void SetChannelVolume(int, float) override {}
  void SetChannelVolumeInTime(int, float, float) override {}
  bool MusicEnabled() const override { return music; }
  void SetMusicEnabled(bool e) override {
    music = e;
    ++switchWrites;
  }
  bool SFXEnabled() const override { return sfx; }
  void SetSFXEnabled(bool e) override {
    sfx = e;
    ++switchWrites;
  }
  const TQAudio::AudioSoundList* AudioSoundList() const override { return &sounds; }

 private:
  std::string NameOf(const TQAudio::AudioClipReference& c) const {
    const std::pair<const TQAudio::AudioClipReference*, const char*> entries[] = {
        {&sounds.Example, "Example"},
        {&sounds.ButtonPositive, "ButtonPositive"},
        {&sounds.ButtonNegative, "ButtonNegative"},
        {&sounds.AutoButton, "AutoButton"},
        {&sounds.MusicMain, "MusicMain"},
        {&sounds.MusicMenu, "MusicMenu"},
        {&sounds.UpgradeButton, "UpgradeButton"},
        {&sounds.Talk, "Talk"},
        {&sounds.NewRecord, "NewRecord"},
        {&sounds.PrizeBoxCoins, "PrizeBoxCoins"},
        {&sounds.PrizeBoxTopReward, "PrizeBoxTopReward"},
        {&sounds.PrizeBoxKeyUnlocked, "PrizeBoxKeyUnlocked"},
        {&sounds.ProgressRewardTargetHit, "ProgressRewardTargetHit"},
        {&sounds.CoinWidgetTallyUp, "CoinWidgetTallyUp"},
        {&sounds.CoinWidgetTallyDown, "CoinWidgetTallyDown"}};
    for (const auto& [ref, name] : entries)
      if (ref == &c) return name;
    return "other";
  }
};

class RecordingHaptics : public TQCore::HapticsAccess {
 public:
  /// Every pulse triggered, in order (bursts complete at once and pulse nothing).
  std::vector<HapticType> pulses;
  bool supported = true, enabled = true;
  /// How often the switch was set.
  int sets = 0;

  void Trigger(HapticType type) override { pulses.push_back(type); }
  void TriggerBurst(int, float, HapticType, bool, Callback onComplete) override {
    if (onComplete) onComplete();
  }
  bool GetSupported() const override { return supported; }
  bool GetEnabled() const override { return enabled; }
  void SetEnabled(bool e) override {
    enabled = e;
    ++sets;
  }
};

}  // namespace MillraceTest
