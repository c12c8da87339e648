#pragma once
// The audio manager: one channel per group of the game's mixer (master, music, effects) and
// the two saved switches, music on and sound effects on, applied by moving the mixer to the
// snapshot "All", "Music", "SFX" or "None". The hub creates one at start-up and hands it out
// as Ostrum::Audio().

#include <cstdint>
#include <string>
#include <vector>

#include "audio/AudioChannel.h"
#include "core/audio/AudioAccess.h"
#include "core/audio/AudioChannelNumbers.h"
#include "core/audio/AudioClipReference.h"
#include "core/audio/AudioSoundList.h"
#include "engine/audio/audio_system.h"

namespace TQAudio {

class AudioManager final : public TQCore::AudioAccess {
 public:
  static constexpr int CHANNEL_ONESHOT = TQAudio::CHANNEL_ONESHOT;
  static constexpr int CHANNEL_MASTER = TQAudio::CHANNEL_MASTER;
  static constexpr int CHANNEL_MUSIC = TQAudio::CHANNEL_MUSIC;
  static constexpr int CHANNEL_SFX = TQAudio::CHANNEL_SFX;
  static constexpr const char* MUSIC_ENABLED_KEY = "MUSIC_ENABLED";
  static constexpr const char* SFX_ENABLED_KEY = "SFX_ENABLED";

  /// Where the manager finds its mixer, snapshots and sounds (the scene's AudioInterface).
  class IDelegate {
   public:
    virtual ~IDelegate() = default;
    virtual Engine::AudioSystem* GetAudioMixer() = 0;
    virtual Engine::MixerSnapshotId GetAllSnapshot() = 0;
    virtual Engine::MixerSnapshotId GetNoneSnapshot() = 0;
    virtual Engine::MixerSnapshotId GetMusicSnapshot() = 0;
    virtual Engine::MixerSnapshotId GetSFXSnapshot() = 0;
    virtual TQAudio::AudioSoundList* GetAudioSoundList() = 0;
  };

  /// Listens for full-screen adverts (TQCore::CoreEvents) from here on.
  AudioManager();
  /// Destroys the channel objects and leaves the hub if it is the hub's audio.
  ~AudioManager() override;
  AudioManager(const AudioManager&) = delete;
  AudioManager& operator=(const AudioManager&) = delete;

  /// Builds a channel object per mixer group and reads the saved switches. Without a delegate
  /// (or without a mixer) there are no channels and every sound plays once at the origin. A
  /// delegate that is an engine object may be destroyed later: the manager then stops using it.
  void Initialise(IDelegate* del);
  /// Moves the mixer to the switches' snapshot.
  void Start();

  void Play(const AudioClipReference& clipRef, int channel, uint64_t delay, bool force, bool looping, Callback callback,
            float pitch) override;
  void PlayOneShot(const AudioClipReference& clip, int channel, float volume, float pitch) override;
  /// Plays the clip once, unattenuated, from a temporary source at the world origin, whatever
  /// `position` says, past the channels and the mixer.
  void PlayClipAtPoint(const AudioClipReference& clip, Engine::Vector3 position);
  void Stop(int channel) override;
  void StopClip(int channel) override;
  // These throw std::out_of_range for a channel that does not exist, as do the ones below.
  void SetLooping(int channel, bool looping);
  AudioChannel* GetChannel(int channel) override;
  Engine::AudioSource GetAudioSourceForChannel(int channel);
  void SetChannelVolume(int channel, float volume) override;
  /// Moves the channel source's volume to `volume` over `time` seconds of scaled time on the
  /// shared routine host (at once for `time` <= 0); the channel's volume factor stays.
  void SetChannelVolumeInTime(int channel, float volume, float time) override;
  void PauseChannel(int channel, float time);
  void UnpauseChannel(int channel, float time);
  int ChannelCount() const { return static_cast<int>(m_channels.size()); }

  bool MusicEnabled() const override { return m_musicEnabled; }
  void SetMusicEnabled(bool enabled) override;
  bool SFXEnabled() const override { return m_sfxEnabled; }
  void SetSFXEnabled(bool enabled) override;
  const TQAudio::AudioSoundList* AudioSoundList() const override;

  void UpdateChannels();
  void MuteForAds();
  void SaveAudioSettings();

  // Full-screen advertising: muted while one shows.
  void HandleAdStartedShow() { MuteForAds(); }
  void HandleAdShown(const std::string&) { UpdateChannels(); }
  void HandleAdFailedShow() { UpdateChannels(); }

 private:
  IDelegate* Delegate() const;
  AudioChannel& ChannelAt(int channel);
  void MoveTo(Engine::MixerSnapshotId snapshot);
  void ReportToggle(const char* system, bool enabled);

  IDelegate* m_delegate = nullptr;
  /// Set when the delegate is an engine object: false once it was destroyed.
  Engine::Ref<Engine::Object> m_delegateObject;
  std::vector<Engine::Ref<AudioChannel>> m_channels;
  bool m_sfxEnabled = true;
  bool m_musicEnabled = true;
};

}  // namespace TQAudio
