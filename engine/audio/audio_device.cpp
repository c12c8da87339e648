#include "engine/audio/audio_device.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/base/log.h"

namespace Engine {
namespace {

// Frames kept queued ahead of the real device: enough to ride over an uneven frame, short
// enough that a sound starts soon after it is played.
constexpr int64_t DEVICE_QUEUE_FRAMES = 3072;
constexpr int DEVICE_BUFFER_FRAMES = 1024;
constexpr int64_t FRAME_BYTES = AUDIO_OUTPUT_CHANNELS * static_cast<int64_t>(sizeof(float));

// ALSA prints its own errors on standard error when there is no sound card. While SDL opens a
// device through ALSA, they are silenced: the reason still reaches the log, once, through SDL.
class QuietAlsa {
 public:
  QuietAlsa() {
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!driver || std::string_view(driver) != "alsa") return;
    // Only the copy SDL already loaded; never load ALSA ourselves.
    m_lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (m_lib) m_setHandler = reinterpret_cast<SetHandler>(dlsym(m_lib, "snd_lib_error_set_handler"));
    if (m_setHandler) m_setHandler(&Ignore);
  }
  ~QuietAlsa() {
    if (m_setHandler) m_setHandler(nullptr);  // ALSA's default handler again
    if (m_lib) dlclose(m_lib);
  }
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;

 private:
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  static void Ignore(const char*, int, const char*, int, const char*, ...) {}

  void* m_lib = nullptr;
  SetHandler m_setHandler = nullptr;
};

// The machine's audio device through SDL2's audio queue, fed from the caller's thread.
class SdlAudioDevice final : public AudioOutputDevice {
 public:
  static std::unique_ptr<SdlAudioDevice> Open(std::string& whyNot) {
    // SDL turns SIGINT and SIGTERM into quit events once its event queue is up; unless a window
    // already set SDL up (and reads that queue), leave the signals be.
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0 && !SDL_GetHint(SDL_HINT_NO_SIGNAL_HANDLERS)) {
      SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      whyNot = std::string("SDL audio: ") + SDL_GetError();
      return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = AUDIO_SAMPLE_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = AUDIO_OUTPUT_CHANNELS;
    want.samples = DEVICE_BUFFER_FRAMES;
    SDL_AudioSpec have{};
    SDL_AudioDeviceID id;
    {
      QuietAlsa quiet;
      // No allowed changes: SDL converts to whatever the hardware takes.
      id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    if (id == 0) {
      whyNot = std::string("SDL audio: ") + SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    auto device = std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(id, driver ? driver : "unknown"));
    SDL_PauseAudioDevice(id, 0);
    return device;
  }

  ~SdlAudioDevice() override {
    SDL_CloseAudioDevice(m_id);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  std::string_view Name() const override { return m_name; }

  int64_t FramesWanted(double) override {
    const int64_t queued = static_cast<int64_t>(SDL_GetQueuedAudioSize(m_id)) / FRAME_BYTES;
    return std::max<int64_t>(0, DEVICE_QUEUE_FRAMES - queued);
  }

  bool Submit(std::span<const float> interleaved) override {
    if (SDL_GetAudioDeviceStatus(m_id) == SDL_AUDIO_STOPPED) return false;
    return SDL_QueueAudio(m_id, interleaved.data(), static_cast<Uint32>(interleaved.size_bytes())) == 0;
  }

  // The queued tail waits in the paused device and plays on when it resumes.
  void SetSuspended(bool suspended) override { SDL_PauseAudioDevice(m_id, suspended ? 1 : 0); }

 private:
  SdlAudioDevice(SDL_AudioDeviceID id, const std::string& driver) : m_id(id), m_name("sdl:" + driver) {}

  SDL_AudioDeviceID m_id;
  std::string m_name;
};

}  // namespace

int64_t GameClockPacer::Advance(double dt) {
  int64_t total;
  if (m_fps > 0) {
    ++m_frames;
    total = m_frames * AUDIO_SAMPLE_RATE / m_fps;
  } else {
    if (dt > 0.0) m_seconds += dt;
    total = static_cast<int64_t>(std::llround(m_seconds * AUDIO_SAMPLE_RATE));
  }
  const int64_t frames = std::max<int64_t>(0, total - m_emitted);
  m_emitted += frames;
  return frames;
}

bool NullAudioDevice::Submit(std::span<const float> interleaved) {
  m_frames += interleaved.size() / AUDIO_OUTPUT_CHANNELS;
  return true;
}

WavFileAudioDevice::WavFileAudioDevice(const std::filesystem::path& path, int fixedFrameRate)
    : m_pacer(fixedFrameRate), m_writer(path, AUDIO_OUTPUT_CHANNELS, AUDIO_SAMPLE_RATE, WavSampleFormat::FLOAT32) {}

bool WavFileAudioDevice::Submit(std::span<const float> interleaved) {
  if (!m_writer.IsOpen()) return true;
  if (!m_writer.Write(interleaved) && !m_reportedFull) {
    // The run goes on; only the recording ends.
    m_reportedFull = true;
    Log::Warning("audio: ", m_writer.Path().string(), " is full or failed; the rest of the run is not recorded");
  }
  return true;
}

AudioOutputChoice OpenAudioOutput(const AudioOutputSettings& settings) {
  AudioOutputKind kind = settings.kind;
  if (kind == AudioOutputKind::AUTO) {
    if (!settings.headless) {
      kind = AudioOutputKind::DEVICE;
    } else {
      kind = settings.filePath.empty() ? AudioOutputKind::NULL_DEVICE : AudioOutputKind::WAV_FILE;
    }
  }
  AudioOutputChoice choice;
  switch (kind) {
    case AudioOutputKind::WAV_FILE:
      choice.device = std::make_unique<WavFileAudioDevice>(settings.filePath, settings.fixedFrameRate);
      return choice;
    case AudioOutputKind::DEVICE:
      choice.device = SdlAudioDevice::Open(choice.unavailable);
      if (choice.device) return choice;
      break;
    case AudioOutputKind::NULL_DEVICE:
    case AudioOutputKind::AUTO:
      break;
  }
  choice.device = std::make_unique<NullAudioDevice>(settings.fixedFrameRate);
  return choice;
}

}  // namespace Engine
