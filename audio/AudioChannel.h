#pragma once
// One channel of the audio manager: an audio source on its own object, routed into one group
// of the mixer, with a volume factor for the clips it plays and fades for pause and resume.

#include <cstdint>
#include <functional>

#include "core/BaseBehaviour.h"
#include "core/audio/AudioClipReference.h"
#include "engine/audio/audio_system.h"

namespace TQAudio {

/// A group of the audio system's mixer.
struct AudioMixerGroup {
  Engine::AudioSystem* system = nullptr;
  Engine::MixerGroupId id = Engine::NO_MIXER_GROUP;
};

class AudioChannel : public TQCore::Utils::BaseBehaviour {
 public:
  using Callback = std::function<void()>;

  /// Creates the channel's source in the group's audio system, routed into the group. The
  /// system must outlive the channel.
  void Init(AudioMixerGroup mixerGroup);

  /// The factor applied by the next Play and aimed at by Unpause; the sound playing now keeps
  /// its volume.
  void SetVolume(float volume) { m_baseVolume = volume; }
  float GetVolume() const { return m_baseVolume; }
  bool GetChannelPaused() const { return m_channelPaused; }
  void SetLooping(bool looping) { m_audioSource.SetLoop(looping); }

  /// Plays at the reference's volume times the channel's. Nothing without a clip, or while
  /// the channel plays and `force` is false. `callback` runs when the clip's length of scaled
  /// time has passed (the callback current then: a later Play replaces it).
  void Play(const AudioClipReference& clip, uint64_t delay, bool force, bool looping, Callback callback, float pitch);
  /// Plays over whatever the channel plays, at the reference's volume times `volume` (times
  /// the source's own volume, which a Play sets), then sets the source's pitch.
  void PlayOneShot(const AudioClipReference& clip, float volume, float pitch);
  void Stop() { m_audioSource.Stop(); }
  /// Stops what Play started; one-shots laid over it play to their end.
  void StopClip() { m_audioSource.StopClip(); }
  Engine::AudioSource GetAudioSource() const { return m_audioSource; }
  AudioMixerGroup GetAudioMixerGroup() const { return m_audioMixerGroup; }

  /// Fades to silence over `time` seconds of scaled time and pauses (at once when `time` is 0).
  void Pause(float time);
  /// Resumes and fades back to the channel's volume factor over `time` (at once when 0).
  void Unpause(float time);

  void OnDestroy() override;

  static void Reflect(Engine::TypeBuilder<AudioChannel>& t);

 private:
  void SetPaused(bool paused, float time);
  Engine::Routine VolumeFade(float target, float time);

  float m_baseVolume = 1.0f;
  Engine::AudioSource m_audioSource;
  Callback m_callback;
  AudioMixerGroup m_audioMixerGroup;
  bool m_channelPaused = false;
  Engine::RoutineHandle m_pauseFn;
};

}  // namespace TQAudio
