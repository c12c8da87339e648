#pragma once
// A sound clip: float samples, mono or stereo, at the mixer's rate. Clips of other rates are
// resampled once when they are made, so the mixer never converts rates while it plays.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/wav.h"

namespace Engine {

/// The output rate of the mixer and of every clip, in frames per second.
inline constexpr int AUDIO_SAMPLE_RATE = 44100;

/// A clip that cannot be made; the message names the file and what is wrong with it.
class AudioClipError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AudioClip {
 public:
  /// Loads a WAV file; the clip is named after the file's stem ("Audio/coin.wav" gives "coin").
  static std::shared_ptr<const AudioClip> Load(const std::filesystem::path& path);
  static std::shared_ptr<const AudioClip> FromWavBytes(std::span<const uint8_t> bytes, std::string name);
  /// Interleaved samples of 1 or 2 channels at any rate.
  static std::shared_ptr<const AudioClip> FromSamples(std::string name, int channels, int sampleRate,
                                                      std::vector<float> interleaved);

  const std::string& Name() const { return m_name; }
  int Channels() const { return m_channels; }
  /// Frames at AUDIO_SAMPLE_RATE.
  int64_t Frames() const { return m_frames; }
  /// Length in seconds.
  float Length() const { return static_cast<float>(m_frames) / static_cast<float>(AUDIO_SAMPLE_RATE); }
  /// The rate the clip was made at, before resampling.
  int SourceRate() const { return m_sourceRate; }
  const std::vector<float>& Samples() const { return m_samples; }
  float Sample(int64_t frame, int channel) const { return m_samples[static_cast<size_t>(frame * m_channels + channel)]; }

 private:
  AudioClip(std::string name, int channels, int sourceRate, std::vector<float> samples);

  std::string m_name;
  int m_channels;
  int m_sourceRate;
  int64_t m_frames;
  std::vector<float> m_samples;
};

/// Band-limited resampling of interleaved samples from `fromRate` to `toRate` (windowed sinc).
/// A constant signal stays exactly constant, edges included.
std::vector<float> ResampleAudio(std::span<const float> interleaved, int channels, int fromRate, int toRate);

}  // namespace Engine
