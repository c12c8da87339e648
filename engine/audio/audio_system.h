#pragma once
// The audio system: sources that play clips through the mixer's groups into one output device.
// Everything runs on the caller's thread: Update advances the mixer's snapshot transitions by
// the caller's clock and renders as many frames as the device asks for, so a headless run on a
// fixed clock produces the same samples every time. Volume changes of sources and groups
// (snapshots included) ramp over the next rendered block, at most 1024 frames, so that a cut or
// a fade driven at the frame rate does not click.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_mixer.h"
#include "engine/base/math.h"

namespace Engine {

/// A source's slot and generation; a destroyed source's id never becomes valid again.
struct AudioSourceId {
  uint32_t index = 0;
  uint32_t generation = 0;
  friend bool operator==(AudioSourceId, AudioSourceId) = default;
};

/// Distances of the simple 3D attenuation: full volume up to the near distance, then falling
/// as near / distance, and no further beyond the far distance.
inline constexpr float AUDIO_NEAR_DISTANCE = 1.0f;
inline constexpr float AUDIO_FAR_DISTANCE = 500.0f;
/// The mix never goes above this level (-1 dBFS): a limiter lowers the whole mix to fit.
inline constexpr float AUDIO_LIMIT_CEILING = 0.891f;
/// Overlapping one-shots per source; a further one ends the oldest.
inline constexpr size_t AUDIO_MAX_ONE_SHOTS = 32;

class AudioSystem;

/// A handle to a source. It tests false once the source is destroyed; calls on a dead handle
/// do nothing and getters return defaults. Handles must not outlive their AudioSystem.
class AudioSource {
 public:
  AudioSource() = default;
  explicit operator bool() const;
  AudioSourceId Id() const { return m_id; }
  friend bool operator==(const AudioSource& a, const AudioSource& b) { return a.m_system == b.m_system && a.m_id == b.m_id; }

  /// Replacing the clip of a playing source stops it (one-shots play on).
  void SetClip(std::shared_ptr<const AudioClip> clip);
  std::shared_ptr<const AudioClip> Clip() const;
  void SetVolume(float volume);  // clamped to [0, 1]
  float Volume() const;
  /// Playback speed, clamped to [0, 3]; it also changes the source's running one-shots.
  void SetPitch(float pitch);
  float Pitch() const;
  void SetLoop(bool loop);
  bool Loop() const;
  /// Throws std::out_of_range for a group the mixer does not have.
  void SetOutputGroup(MixerGroupId group);
  MixerGroupId OutputGroup() const;
  /// A spatial source is attenuated by its distance from the listener.
  void SetSpatial(bool spatial);
  bool Spatial() const;
  void SetPosition(Vector3 position);
  Vector3 Position() const;

  /// Plays the clip from its start after `delaySamples` output frames (0: in the next frame
  /// rendered). Restarts a playing or paused clip; nothing without a clip.
  void Play(uint64_t delaySamples = 0);
  /// Plays `clip` once over whatever the source plays, at the source's volume times `volumeScale`.
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
  /// Stops the clip and every one-shot; clears a pause.
  void Stop();
  /// Stops the clip (and its delay) alone; the one-shots play on.
  void StopClip();
  /// Holds the clip, its delay and the one-shots where they are; one-shots started while
  /// paused wait for UnPause too.
  void Pause();
  void UnPause();
  /// True while the clip (or its delay) or a one-shot runs and the source is not paused.
  bool IsPlaying() const;
  bool IsPaused() const;
  /// Position of the clip in frames; 0 when it does not play.
  int64_t TimeSamples() const;
  void Destroy();

 private:
  friend class AudioSystem;
  AudioSource(AudioSystem* system, AudioSourceId id) : m_system(system), m_id(id) {}

  AudioSystem* m_system = nullptr;
  AudioSourceId m_id;
};

class AudioSystem {
 public:
  explicit AudioSystem(AudioMixerSettings mixer = AudioMixerSettings::Default());
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  AudioMixer& Mixer() { return m_mixer; }
  const AudioMixer& Mixer() const { return m_mixer; }

  /// Chooses and opens the output (see AudioOutputSettings). Without a usable audio device the
  /// system plays on into the null device and says so once in the log. Throws WavError when
  /// the file device's file cannot be created.
  void OpenOutput(const AudioOutputSettings& settings);
  void SetOutput(std::unique_ptr<AudioOutputDevice> device);
  AudioOutputDevice& Output() { return *m_output; }

  /// One frame of the caller's clock: advances snapshot transitions by `dt`, renders what the
  /// device wants, and removes finished temporary sources.
  void Update(double dt);
  /// Suspended, Update renders nothing and every voice, fade and snapshot stays where it is.
  void SetSuspended(bool suspended);
  bool IsSuspended() const { return m_suspended; }
  /// Mixes the next frames into `out` (interleaved stereo, limited to AUDIO_LIMIT_CEILING) without a device.
  void Render(std::span<float> out);
  int64_t FramesRendered() const { return m_framesRendered; }

  AudioSource CreateSource();
  /// Plays `clip` once from a temporary spatial source at `position` that goes past the mixer
  /// and is destroyed when the clip ends.
  AudioSource PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, Vector3 position, float volume = 1.0f);
  void SetListenerPosition(Vector3 position) { m_listener = position; }
  Vector3 ListenerPosition() const { return m_listener; }

  int SourceCount() const;
  /// Clips and one-shots that are playing or waiting for their delay (paused ones too).
  int VoiceCount() const;

 private:
  friend class AudioSource;

  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    double position = 0.0;
    uint64_t delay = 0;
    float volumeScale = 1.0f;
    float appliedGain = -1.0f;  // gain at the end of the last block; negative before the first
  };
  struct Source {
    uint32_t generation = 1;
    bool alive = false;
    bool temporary = false;
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    MixerGroupId group = NO_MIXER_GROUP;
    bool spatial = false;
    Vector3 position;
    bool paused = false;
    std::optional<Voice> main;
    std::vector<Voice> oneShots;
  };

  Source* Find(AudioSourceId id);
  const Source* Find(AudioSourceId id) const;
  void DestroySource(AudioSourceId id);
  void RenderBlock(float* out, int64_t frames);
  /// Renders one voice into `bus`; false when it reached its end.
  bool RenderVoice(Voice& voice, const Source& source, bool loop, float* bus, int64_t frames);
  float SpatialGain(const Source& source) const;
  void Limit(float* out, int64_t frames);
  void ReportSilence(const std::string& reason);

  AudioMixer m_mixer;
  std::unique_ptr<AudioOutputDevice> m_output;
  int m_fixedFrameRate = 0;
  bool m_suspended = false;
  bool m_silenceReported = false;
  std::vector<Source> m_sources;
  std::vector<uint32_t> m_freeSlots;
  Vector3 m_listener;
  int64_t m_framesRendered = 0;
  std::vector<std::vector<float>> m_groupBuses;
  std::vector<float> m_directBus;
  std::vector<float> m_groupApplied;
  std::vector<float> m_scratch;
  float m_limiterGain = 1.0f;
};

}  // namespace Engine
