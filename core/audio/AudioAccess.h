#pragma once
// The audio manager as the hub hands it out (TQAudio::AudioManager implements it): what the
// facade, the UI and the game ask of it. Channel numbers are those of AudioChannelNumbers.h.

#include <cstdint>
#include <functional>

#include "core/audio/AudioClipReference.h"

namespace Engine {
class Component;
}

namespace TQAudio {
class AudioSoundList;
}

namespace TQCore {

class AudioAccess {
 public:
  using Callback = std::function<void()>;
  virtual ~AudioAccess() = default;

  virtual void Play(const TQAudio::AudioClipReference& clipRef, int channel, uint64_t delay, bool force, bool looping,
                    Callback callback, float pitch) = 0;
  virtual void PlayOneShot(const TQAudio::AudioClipReference& clip, int channel, float volume, float pitch) = 0;
  /// Ignores channels that do not exist.
  virtual void Stop(int channel) = 0;
  /// Stops only the channel's clip, the sound of its last Play; ignores missing channels.
  virtual void StopClip(int channel) = 0;
  // The calls below throw std::out_of_range for a channel that does not exist.
  /// The channel's component (a TQAudio::AudioChannel).
  virtual Engine::Component* GetChannel(int channel) = 0;
  /// The channel's volume factor for its next Play.
  virtual void SetChannelVolume(int channel, float volume) = 0;
  virtual void SetChannelVolumeInTime(int channel, float volume, float time) = 0;

  // The saved switches; setting one saves both and reports the change.
  virtual bool MusicEnabled() const = 0;
  virtual void SetMusicEnabled(bool enabled) = 0;
  virtual bool SFXEnabled() const = 0;
  virtual void SetSFXEnabled(bool enabled) = 0;
  /// The configured sounds; null without them.
  virtual const TQAudio::AudioSoundList* AudioSoundList() const = 0;
};

}  // namespace TQCore
