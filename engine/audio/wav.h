#pragma once
// WAV files: decoding of PCM 8/16-bit and float32 (mono or stereo), encoding to PCM 16-bit or
// float32, and a writer that streams samples into a file whose header stays valid after every
// write (a run that stops early still leaves a readable file).

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace Engine {

/// A WAV file that cannot be read; the message names the file and what is wrong with it.
class WavError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class WavSampleFormat { PCM16, FLOAT32 };

/// Decoded samples, interleaved, as floats (PCM is scaled to [-1, 1)).
struct WavData {
  int channels = 0;
  int sampleRate = 0;
  std::vector<float> samples;
  int64_t Frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
};

/// Decodes a whole WAV file held in memory; `sourceName` is used in error messages.
WavData DecodeWav(std::span<const uint8_t> bytes, const std::string& sourceName);
/// Reads and decodes a WAV file.
WavData ReadWavFile(const std::filesystem::path& path);

/// A complete WAV file for interleaved samples (PCM16 clamps to [-1, 1]).
std::vector<uint8_t> EncodeWav(std::span<const float> interleaved, int channels, int sampleRate,
                               WavSampleFormat format);

class WavWriter {
 public:
  /// Creates (truncates) the file; throws WavError naming the path when it cannot be opened.
  WavWriter(const std::filesystem::path& path, int channels, int sampleRate, WavSampleFormat format);
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  /// Appends whole frames. Returns false once the file is closed, has failed or is full
  /// (a WAV file holds at most 4 GiB of samples); the samples are then dropped.
  bool Write(std::span<const float> interleaved);
  void Close();
  bool IsOpen() const { return m_file != nullptr; }
  uint64_t FramesWritten() const { return m_frames; }
  const std::filesystem::path& Path() const { return m_path; }

 private:
  void PatchSizes();

  std::filesystem::path m_path;
  std::FILE* m_file = nullptr;
  int m_channels;
  int m_sampleRate;
  WavSampleFormat m_format;
  uint64_t m_frames = 0;
  std::vector<uint8_t> m_scratch;
};

}  // namespace Engine
