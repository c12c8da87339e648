/*
 * Implements the window and the headless way of running the game. Start creates the GPU context
 * and gives the application its clock; it has to succeed before the frame hooks run. In a window,
 * PollEvents turns window events into application calls and key actions, and EndFrame takes a
 * requested screenshot and presents. The headless EndFrame only reports progress, and needs no GPU
 * context.
 */
#include "app/platform.h"

#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "devtools/inspector/InspectorOverlay.h"
#include "devtools/profiler/ProfilerOverlay.h"
#include "ui/FrameCounterOverlay.h"
#include "ui/NoticeOverlay.h"

namespace Millrace {

void ToggleToolForKey(Engine::KeyCode key) {
  using Engine::KeyCode;
  if (key == KeyCode::F2) TQTools::InspectorOverlay::Toggle();
  if (key == KeyCode::F3) FrameCounterOverlay::Toggle();
  if (key == KeyCode::F4) TQTools::ProfilerOverlay::Toggle();
}

bool WindowPlatform::Start(Engine::Application& app) {
  try {
    m_gpu = Engine::GpuContext::Create({Engine::GpuContextKind::Window});
  } catch (const Engine::GpuUnavailable& e) {
    // Both failures return before the application is touched, so its clock and headless setting
    // stay as they were.
    std::fprintf(stderr, "millrace: no window can be opened here (%s); try --headless --frames 3600 --autoplay\n", e.what());
    return false;
  } catch (const std::invalid_argument& e) {  // a bad MILLRACE_GLES
    std::fprintf(stderr, "millrace: %s\n", e.what());
    return false;
  }
  app.SetHeadless(false);
  app.SetClock(std::make_unique<Engine::RealClock>());
  Engine::Time::SetTargetFrameRate(60);
  return true;
}

void WindowPlatform::PollEvents() {
  Engine::Application& app = Engine::Application::Get();
  for (const Engine::WindowEvent& e : m_gpu->PumpEvents()) {
    using Type = Engine::WindowEvent::Type;
    switch (e.type) {
      case Type::CloseRequested: Engine::Application::Quit(); break;
      case Type::FocusLost: app.SendFocus(false); break;
      case Type::FocusGained: app.SendFocus(true); break;
      case Type::Minimised: app.SendPause(true); break;
      case Type::Restored: app.SendPause(false); break;
      case Type::KeyPressed: OnKeyPressed(e.key, e.alt); break;
    }
  }
}

void WindowPlatform::OnKeyPressed(Engine::KeyCode key, bool alt) {
  using Engine::KeyCode;
  // Return alone does nothing here; only with Alt does it switch full screen. The flag flips
  // first, so SetFullScreen gets the new state.
  if (key == KeyCode::F11 || (key == KeyCode::Return && alt)) {
    m_fullScreen = !m_fullScreen;
    m_gpu->SetFullScreen(m_fullScreen);
  }
  // Events are polled before the frame is finished, so the key only leaves a request, which
  // EndFrame carries out once and clears.
  if (key == KeyCode::Print) m_screenshotAsked = true;
  ToggleToolForKey(key);
}

void WindowPlatform::EndFrame() {
  if (m_screenshotAsked) {
    m_screenshotAsked = false;
    std::time_t now = std::time(nullptr);
    // The stamp is in UTC and takes 15 characters plus the terminator, well within the 32.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::gmtime(&now));
    std::filesystem::path file = m_screenshots / (std::string("screenshot-") + stamp + ".png");
    const bool saved = Engine::RenderSystem::Get().QueuePNG(file, Engine::Screen::width(), Engine::Screen::height());
    // After the capture, so that neither is in the picture.
    if (NoticeOverlay* notice = NoticeOverlay::Get()) {
      if (saved) notice->Flash();
      notice->ShowNote(saved ? "Screenshot saved: " + file.filename().string() : "The screenshot could not be saved");
    }
  }
  m_gpu->Present();
}

bool HeadlessPlatform::Start(Engine::Application& app) {
  try {
    m_gpu = Engine::GpuContext::Create({Engine::GpuContextKind::Headless});
  } catch (const Engine::GpuUnavailable& e) {
    // Unlike in a window, a missing GPU does not stop the run: m_gpu stays null and the rest of
    // Start goes on. A bad setting still fails.
    Engine::Log::Warning("running without a GPU: ", e.what(), "; the water cannot be seen and no picture can be taken");
  } catch (const std::invalid_argument& e) {  // a bad MILLRACE_GLES
    std::fprintf(stderr, "millrace: %s\n", e.what());
    return false;
  }
  app.SetHeadless(true);
  app.SetClock(std::make_unique<Engine::FixedClock>(m_fixedFps));
  Engine::Screen::SetSize(540, 960);
  m_start = m_lastReport = Clock::now();
  return true;
}

Engine::AudioOutputSettings HeadlessPlatform::AudioSettings() const {
  Engine::AudioOutputSettings audio;
  audio.headless = true;
  // The sound gets the same rate as the FixedClock made in Start, so both advance by equal steps
  // per frame.
  audio.fixedFrameRate = m_fixedFps;
  return audio;
}

int64_t HeadlessPlatform::FramesToRun(int64_t asked, bool scripted) const {
  // With -1 asked and no script this gives 600. With a script -1 passes through, so the run lasts
  // until something quits; an explicit count, even 0, is kept.
  return asked < 0 && !scripted ? DEFAULT_FRAMES : asked;
}

void HeadlessPlatform::EndFrame() {
  if (m_quiet) return;
  auto now = Clock::now();
  // Measured in real time, not simulated time: a run shorter than three seconds prints nothing,
  // and a longer one at most one line a second.
  if (now - m_start < std::chrono::seconds(3) || now - m_lastReport < std::chrono::seconds(1)) return;
  m_lastReport = now;
  const auto frame = static_cast<long long>(Engine::Time::frameCount());
  // m_frames is the count given to the constructor, not the answer of FramesToRun; when it is not
  // positive the line has no total.
  if (m_frames > 0)
    std::fprintf(stderr, "millrace: frame %lld of %lld\n", frame, static_cast<long long>(m_frames));
  else
    std::fprintf(stderr, "millrace: frame %lld\n", frame);
}

}  // namespace Millrace
