#pragma once
// What differs between playing in a window and running headless, behind one small interface and
// chosen once at start-up: the GPU context, the clock and frame pacing, the screen, how the sound
// is paced, how many frames run when none were asked for, and what the platform does each frame
// (a window pumps its events, takes PrintScreen screenshots and presents; a headless run reports
// its progress).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "app/options.h"
#include "engine/audio/audio_device.h"
#include "engine/gpu/context.h"
#include "engine/input/input.h"
#include "engine/loop/application.h"

namespace Millrace {

/// The developer tools' keys, the same in a window, in the browser and in a script: F2 shows or
/// hides the inspector, F3 the frame counter, F4 the frame profiler. Other keys do nothing here.
void ToggleToolForKey(Engine::KeyCode key);

class Platform : public Engine::EngineSystem {
 public:
  /// The headless platform when the options ask for it, else the window; PrintScreen
  /// screenshots go into `screenshotFolder`.
  static std::unique_ptr<Platform> Choose(const Options& options, std::filesystem::path screenshotFolder);

  /// Opens the GPU context and sets the application's clock, frame pacing and screen; false when
  /// the run cannot go on (the reason is on standard error).
  virtual bool Start(Engine::Application& app) = 0;
  virtual Engine::AudioOutputSettings AudioSettings() const = 0;
  /// The frames the loop runs for `asked` frames (-1: none asked for); -1 runs until quit.
  virtual int64_t FramesToRun(int64_t asked, bool scripted) const = 0;
  /// Runs the frame loop for `frames` frames (-1: until quit). The browser's platform hands the
  /// loop to the page and does not return.
  virtual void RunFrames(Engine::Application& app, int64_t frames) { app.Run(frames); }

 protected:
  std::unique_ptr<Engine::GpuContext> m_gpu;
};

/// A window: a real clock at 60 frames a second, the window's events (closing quits and
/// saves, focus and minimising pause), full screen (F11, Alt+Enter), screenshots (PrintScreen,
/// into the screenshot folder) and the developer tools' keys (ToggleToolForKey).
class WindowPlatform final : public Platform {
 public:
  explicit WindowPlatform(std::filesystem::path screenshotFolder) : m_screenshots(std::move(screenshotFolder)) {}
  bool Start(Engine::Application& app) override;
  Engine::AudioOutputSettings AudioSettings() const override { return {}; }
  int64_t FramesToRun(int64_t asked, bool /*scripted*/) const override { return asked; }
  void PollEvents() override;
  void EndFrame() override;

 private:
  void OnKeyPressed(Engine::KeyCode key, bool alt);

  std::filesystem::path m_screenshots;
  bool m_fullScreen = false;
  bool m_screenshotAsked = false;
};

/// No window: a fixed simulated clock, a 540x960 screen, sound paced by that clock, 600 frames
/// unless a script or a count decides, and progress on standard error once a second when a run
/// is long (unless quiet). Runs without a GPU when none can be had.
class HeadlessPlatform final : public Platform {
 public:
  HeadlessPlatform(int fixedFps, int64_t frames, bool quiet) : m_fixedFps(fixedFps), m_frames(frames), m_quiet(quiet) {}
  bool Start(Engine::Application& app) override;
  Engine::AudioOutputSettings AudioSettings() const override;
  int64_t FramesToRun(int64_t asked, bool scripted) const override;
  void EndFrame() override;

 private:
  static constexpr int64_t DEFAULT_FRAMES = 600;
  using Clock = std::chrono::steady_clock;

  int m_fixedFps;
  int64_t m_frames;
  bool m_quiet;
  Clock::time_point m_start, m_lastReport;
};

}  // namespace Millrace
