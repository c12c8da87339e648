// The browser: the page's canvas through SDL2 (WebGL 2), the browser's clock, and the loop run
// by the browser once per animation frame (emscripten_set_main_loop_arg), so nothing here
// sleeps. A hidden page pauses the game as a minimised window does. The music loop, most of the
// sound's bytes, is synthesised in the page instead of downloaded.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/platform.h"
#include "app/web/page_hooks.h"
#include "engine/audio/wav.h"
#include "engine/base/log.h"
#include "engine/gpu/context.h"
#include "engine/input/input.h"
#include "tools/synth/synth.h"

namespace Millrace {

namespace {

/// Seconds since start from the page's clock; the browser paces the frames, so a frame's end
/// waits for nothing.
class BrowserClock final : public Engine::Clock {
 public:
  double Now() override { return (emscripten_get_now() - m_start) / 1000.0; }
  void EndFrame(int /*targetFrameRate*/) override {}

 private:
  double m_start = emscripten_get_now();
};

// Where the page preloads the sounds (web/MillraceWebPage.cmake) and the clip left out there.
constexpr const char* AUDIO_FOLDER = "/assets/audio";
constexpr const char* SYNTHESISED_CLIP = "music_loop";

void SynthesiseLeftOutClip() {
  const std::filesystem::path file = std::filesystem::path(AUDIO_FOLDER) / (std::string(SYNTHESISED_CLIP) + ".wav");
  try {
    const Synth::Clip clip = Synth::BuildClip(SYNTHESISED_CLIP);
    Engine::WavWriter writer(file, clip.channels, Synth::RATE, Engine::WavSampleFormat::PCM16);
    if (!writer.Write(clip.samples)) throw std::runtime_error("write failed");
    writer.Close();
  } catch (const std::exception& e) {
    Engine::Log::Warning("the music cannot be prepared (", file.string(), ": ", e.what(), "); the game plays without it");
  }
}

struct LoopState {
  Engine::Application* app = nullptr;
  int64_t framesLeft = -1;
};

void StepFrame(void* arg) {
  auto* loop = static_cast<LoopState*>(arg);
  const bool goOn = loop->app->RunFrame();
  if (loop->framesLeft > 0) --loop->framesLeft;
  if (!goOn || loop->framesLeft == 0) emscripten_cancel_main_loop();
}

EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  Engine::Application::Get().SendPause(e->hidden != 0);
  return EM_FALSE;
}

class WebPlatform final : public Platform {
 public:
  /// `fixedFps` above 0 runs the game on a simulated clock (?fixed-fps=N): each page frame is
  /// 1/N s of game time, as in a headless run, whatever the browser's frame rate.
  explicit WebPlatform(int fixedFps) : m_fixedFps(fixedFps) {}

  bool Start(Engine::Application& app) override {
    try {
      m_gpu = Engine::GpuContext::Create({Engine::GpuContextKind::Window});
    } catch (const Engine::GpuUnavailable& e) {
      std::fprintf(stderr, "millrace: this browser offers no WebGL 2 context (%s)\n", e.what());
      return false;
    }
    app.SetHeadless(false);
    if (m_fixedFps > 0)
      app.SetClock(std::make_unique<Engine::FixedClock>(m_fixedFps));
    else
      app.SetClock(std::make_unique<BrowserClock>());
    SynthesiseLeftOutClip();
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &OnVisibilityChange);
    InstallPageHooks();
    return true;
  }

  Engine::AudioOutputSettings AudioSettings() const override { return {}; }
  int64_t FramesToRun(int64_t asked, bool /*scripted*/) const override { return asked; }

  // Does not come back: the frames run from the browser's event loop once the page has control
  // again, after the caller's stack frame is gone; what the frames use lives on the heap.
  void RunFrames(Engine::Application& app, int64_t frames) override {
    static LoopState s_loop;
    s_loop = {&app, frames};
    emscripten_set_main_loop_arg(&StepFrame, &s_loop, 0, EM_TRUE);
  }

  void PollEvents() override {
    Engine::Application& app = Engine::Application::Get();
    for (const Engine::WindowEvent& e : m_gpu->PumpEvents()) {
      using Type = Engine::WindowEvent::Type;
      switch (e.type) {
        case Type::FocusLost: app.SendFocus(false); break;
        case Type::FocusGained: app.SendFocus(true); break;
        case Type::KeyPressed: ToggleToolForKey(e.key); break;
        case Type::CloseRequested:
        case Type::Minimised:
        case Type::Restored: break;  // a page is closed by the browser; hiding is seen above
      }
    }
  }

  void EndFrame() override { m_gpu->Present(); }

 private:
  int m_fixedFps;
};

}  // namespace

std::unique_ptr<Platform> Platform::Choose(const Options& options, std::filesystem::path /*screenshotFolder*/) {
  return std::make_unique<WebPlatform>(options.fixedFpsGiven ? options.fixedFps : 0);
}

}  // namespace Millrace
