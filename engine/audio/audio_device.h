#pragma once
// Output devices. The mixer renders float stereo at AUDIO_SAMPLE_RATE; a device takes those
// samples as they are, so every device hears the same thing. A device also says how many frames
// it wants now: the real device by how full its queue is, the headless devices by the game's
// clock, so that a headless run of N frames at F frames per second renders exactly
// N * AUDIO_SAMPLE_RATE / F frames however long the frames took on the wall clock.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/audio/wav.h"

namespace Engine {

inline constexpr int AUDIO_OUTPUT_CHANNELS = 2;

class AudioOutputDevice {
 public:
  virtual ~AudioOutputDevice() = default;
  virtual std::string_view Name() const = 0;
  /// Frames to render now, for a frame of `dt` seconds of the caller's clock.
  virtual int64_t FramesWanted(double dt) = 0;
  /// Interleaved stereo frames. Returns false when the device has stopped working.
  virtual bool Submit(std::span<const float> interleaved) = 0;
  /// While suspended nothing is submitted; a real device stops playing what it still holds.
  virtual void SetSuspended(bool /*suspended*/) {}
};

/// Turns the caller's frames into sample counts. With a fixed frame rate every call is one frame
/// of 1/fps seconds and counts are exact fractions (floor of n * rate / fps so far); otherwise
/// the `dt` values are summed and rounded.
class GameClockPacer {
 public:
  explicit GameClockPacer(int fixedFrameRate = 0) : m_fps(fixedFrameRate > 0 ? fixedFrameRate : 0) {}
  int64_t Advance(double dt);
  int FixedFrameRate() const { return m_fps; }

 private:
  int m_fps;
  int64_t m_frames = 0;
  double m_seconds = 0.0;
  int64_t m_emitted = 0;
};

/// Renders into nothing, paced by the game's clock.
class NullAudioDevice final : public AudioOutputDevice {
 public:
  explicit NullAudioDevice(int fixedFrameRate = 0) : m_pacer(fixedFrameRate) {}
  std::string_view Name() const override { return "null"; }
  int64_t FramesWanted(double dt) override { return m_pacer.Advance(dt); }
  bool Submit(std::span<const float> interleaved) override;
  uint64_t FramesSubmitted() const { return m_frames; }

 private:
  GameClockPacer m_pacer;
  uint64_t m_frames = 0;
};

/// Writes the mix into a float32 stereo WAV file, paced by the game's clock.
class WavFileAudioDevice final : public AudioOutputDevice {
 public:
  /// Throws WavError naming the path when the file cannot be created.
  explicit WavFileAudioDevice(const std::filesystem::path& path, int fixedFrameRate = 0);
  std::string_view Name() const override { return "file"; }
  int64_t FramesWanted(double dt) override { return m_pacer.Advance(dt); }
  bool Submit(std::span<const float> interleaved) override;
  uint64_t FramesWritten() const { return m_writer.FramesWritten(); }
  /// Finishes the file; later submissions are dropped.
  void Close() { m_writer.Close(); }
  const std::filesystem::path& Path() const { return m_writer.Path(); }

 private:
  GameClockPacer m_pacer;
  WavWriter m_writer;
  bool m_reportedFull = false;
};

enum class AudioOutputKind {
  AUTO,    // playing: the real device; headless: the file device when a path is set, else null
  DEVICE,  // the machine's audio device (SDL2 audio)
  NULL_DEVICE,
  WAV_FILE,
};

struct AudioOutputSettings {
  AudioOutputKind kind = AudioOutputKind::AUTO;
  bool headless = false;
  /// Target of the file-writing device.
  std::filesystem::path filePath;
  /// Frames per second of the headless clock; 0 follows the `dt` given to Update.
  int fixedFrameRate = 0;
};

struct AudioOutputChoice {
  std::unique_ptr<AudioOutputDevice> device;
  /// Set when the real device was asked for and could not be opened: why.
  std::string unavailable;
};

/// Opens the output the settings ask for. A missing audio device gives the null device and the
/// reason in `unavailable`; a file that cannot be created throws WavError.
AudioOutputChoice OpenAudioOutput(const AudioOutputSettings& settings);

}  // namespace Engine
