/*
 * Drives the program frame by frame until a quit request or a frame limit ends it. Run repeats
 * RunFrame, which polls events, takes a time step from the clock, applies input, runs the fixed
 * steps, and then updates, renders and waits for the next frame. Systems and notification handlers
 * are called through Guarded, which logs their exceptions and lets the loop go on. Quit requests
 * just set flags; RunFrame looks at them at its start and end and calls DoQuit, which does its
 * work once.
 */
#include "engine/loop/application.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <map>
#include <string>
#include <thread>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/input/input.h"
#include "engine/object/routine_scheduler.h"
#include "engine/object/world_internal.h"
#include "engine/scene/scene_manager.h"

namespace Engine {

namespace {
std::atomic<bool> g_signalQuit{false};
// A signal handler may do very little, so it sets a flag and leaves logging and shutdown to the
// frame loop.
extern "C" void OnQuitSignal(int) { g_signalQuit = true; }

// A failure that comes back every frame is told once; how often it came is told when the run ends.
std::map<std::string, int>& FailureCounts() {
  static std::map<std::string, int> s_counts;
  return s_counts;
}

void ReportFailure(std::string text) {
  // The full text is the key, so a message with a changing number in it counts as a new failure
  // each time and is logged each time.
  if (++FailureCounts()[text] == 1) Log::Error(text);
}

void ReportRepeatedFailures() {
  for (const auto& [text, count] : FailureCounts())
    if (count > 1) Log::Error(text, " (", count, " times in all)");
  FailureCounts().clear();
}

// The frame loop's last line of defence: an exception that escapes an engine system or a
// notification (behaviours' own callbacks are caught closer, in the world) is logged and the
// frame goes on.
// Adds the wall time of `f` to `ms` while `on`; otherwise only runs it.
template <typename F>
void Timed(bool on, double& ms, F&& f) {
  if (!on) {
    f();
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  f();
  // Adds rather than assigns, because one phase may be timed several times in a frame. If `f`
  // throws, its time is not counted.
  ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

template <typename F>
void Guarded(const char* phase, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    ReportFailure(std::string("frame loop: ") + phase + " failed: " + e.what());
  } catch (...) {
    ReportFailure(std::string("frame loop: ") + phase + " failed with an exception of unknown type");
  }
}

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// m_lastEnd stays in absolute steady-clock time, while Now() counts from m_start; the two must not
// be mixed.
RealClock::RealClock() : m_start(SteadySeconds()), m_lastEnd(m_start) {}
double RealClock::Now() { return SteadySeconds() - m_start; }
void RealClock::EndFrame(int targetFrameRate) {
  if (targetFrameRate > 0) {
    double frame = 1.0 / targetFrameRate;
    // The next frame is planned from the previous planned end, so small oversleeps do not add up.
    // At 50 frames per second with m_lastEnd at 1.00, the target is 1.02. If a stall lasts until
    // 1.50, m_lastEnd becomes 1.48, not 1.02, and the loop is at most one frame behind.
    double next = m_lastEnd + frame;
    double now = SteadySeconds();
    if (next > now) std::this_thread::sleep_for(std::chrono::duration<double>(next - now));
    // Do not try to catch up on frames lost to a stall.
    m_lastEnd = std::max(next, SteadySeconds() - frame);
  } else {
    m_lastEnd = SteadySeconds();
  }
}

Application& Application::Get() {
  static Application a;
  return a;
}

Application::Application() : m_clock(std::make_unique<FixedClock>(60.0)) {}

void Application::SetClock(std::unique_ptr<Clock> c) {
  m_clock = std::move(c);
  // The last time came from the old clock, so subtracting it from the new clock's time would give
  // a meaningless step.
  m_first = true;
}

void Application::AddSystem(EngineSystem* s) {
  // Adding a system twice has no effect. The list holds plain pointers and does not delete them.
  if (std::find(m_systems.begin(), m_systems.end(), s) == m_systems.end()) m_systems.push_back(s);
}
void Application::RemoveSystem(EngineSystem* s) { m_systems.erase(std::remove(m_systems.begin(), m_systems.end(), s), m_systems.end()); }

void Application::InstallSignalHandlers() {
  struct sigaction sa {};
  sa.sa_handler = OnQuitSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  // A closed terminal: save and leave like any other request to end.
  sigaction(SIGHUP, &sa, nullptr);
}

void Application::Quit() { Get().m_quitRequested = true; }

void Application::SendPause(bool paused) {
  if (m_paused == paused) return;
  // Stored before anyone is told, so a handler that calls back with the same value returns at
  // once.
  m_paused = paused;
  WorldInternal::SendPause(paused);
  Guarded("a pause handler", [this, paused] { pauseChanged.Send(paused); });
}

void Application::SendFocus(bool focused) {
  if (m_focused == focused) return;
  m_focused = focused;
  WorldInternal::SendFocus(focused);
  Guarded("a focus handler", [this, focused] { focusChanged.Send(focused); });
}

void Application::DoQuit() {
  if (m_quitDone) return;
  // Set before the callbacks run, so a nested call does not send the quit notices twice, and later
  // RunFrame calls return false.
  m_quitDone = true;
  m_quitting = true;
  WorldInternal::SendQuit();
  Guarded("a quit handler", [this] { quitting.Send(); });
  // Works on a copy, because OnQuit may add or remove systems and that would upset a loop over
  // m_systems itself.
  auto systems = m_systems;
  for (auto* s : systems) Guarded("a system's quit", [s] { s->OnQuit(); });
  ReportRepeatedFailures();
}

bool Application::RunFrame() {
  if (m_quitDone) return false;
  // Exchange clears the flag as it reads it, so one signal is logged and handled once.
  if (g_signalQuit.exchange(false)) {
    Log::Info("quit requested by signal");
    m_quitRequested = true;
  }
  if (m_quitRequested) {
    DoQuit();
    return false;
  }
  // One copy serves the whole frame: a system added meanwhile joins in the next frame, and one
  // removed meanwhile is still called until this frame ends, so it must stay alive that long.
  auto systems = m_systems;
  for (auto* s : systems) Guarded("event polling", [s] { s->PollEvents(); });

  double now = m_clock->Now();
  double dt = m_first ? 0.0 : now - m_lastNow;
  // There is no earlier time to subtract on the first frame. A real clock therefore gives a step
  // of 0, while a fixed clock gives its full step from the start.
  if (m_first) {
    if (auto* fixed = dynamic_cast<FixedClock*>(m_clock.get())) dt = fixed->step();
  }
  m_first = false;
  m_lastNow = now;
  // A long stall does not turn into one huge step.
  dt = std::min(dt, static_cast<double>(Time::maximumDeltaTime()));
  const bool suspended = isSuspended();
  Time::BeginFrame(dt, now, suspended);

  Guarded("scene loading", [] { SceneManager::ProcessPending(); });
  Input::BeginFrame();
  World& w = World::Get();
  const bool timing = m_phaseTiming;
  m_phaseTimes = {};
  PhaseTimes& t = m_phaseTimes;
  Timed(timing, t.update, [&w] { w.RunStarts(); });

  if (!suspended) m_fixedAccumulator += dt * static_cast<double>(Time::timeScale());
  double fixedDt = Time::fixedDeltaTime();
  // Runs as many fixed steps as fit and carries the rest over. With a step of 0.02, a frame of
  // 0.05 runs two and keeps 0.01; the next 0.05 makes 0.06 and runs three. The small tolerance
  // keeps rounding from delaying a step that is due.
  while (m_fixedAccumulator >= fixedDt - 1e-9) {
    m_fixedAccumulator -= fixedDt;
    Time::BeginFixedStep();
    Timed(timing, t.update, [&w] { w.RunFixedUpdate(); });
    Timed(timing, t.physics, [&systems, fixedDt] {
      for (auto* s : systems) Guarded("a fixed step", [s, fixedDt] { s->FixedStep(static_cast<float>(fixedDt)); });
    });
    Time::EndFixedStep();
  }

  Timed(timing, t.update, [&w] {
    // Starts run a second time here, after the fixed steps and before the update.
    w.RunStarts();
    w.RunUpdate();
  });
  Timed(timing, t.routines, [] { RoutineScheduler::TickFrame(); });
  for (auto* s : systems) Guarded("a system's update", [s] { s->AfterUpdate(); });
  Timed(timing, t.update, [&w] { w.RunLateUpdate(); });
  for (auto* s : systems) Guarded("rendering", [s] { s->Render(); });
  Timed(timing, t.routines, [] { RoutineScheduler::TickEndOfFrame(); });
  WorldInternal::FlushDestroyed();
  for (auto* s : systems) Guarded("the end of the frame", [s] { s->EndFrame(); });
  // A suspended game only needs to notice that it is back; it need not draw at full rate.
  int rate = Time::targetFrameRate();
  // A rate of 0 or less means no limit, so it is replaced too; a target already slower than the
  // suspended rate is kept.
  if (suspended && (rate <= 0 || rate > SUSPENDED_FRAME_RATE)) rate = SUSPENDED_FRAME_RATE;
  m_clock->EndFrame(rate);

  // Checked again so that a quit requested during this frame ends the loop now, without another
  // frame.
  if (m_quitRequested || g_signalQuit.load()) {
    if (g_signalQuit.exchange(false)) Log::Info("quit requested by signal");
    DoQuit();
    return false;
  }
  return true;
}

void Application::Run(int64_t maxFrames) {
  // A negative limit runs until a quit, and 0 runs no frame at all.
  for (int64_t i = 0; maxFrames < 0 || i < maxFrames; ++i)
    if (!RunFrame()) return;
}

// Returns to the starting state without sending quit notices or reporting the repeated failures
// counted so far.
void Application::Reset() {
  m_systems.clear();
  m_clock = std::make_unique<FixedClock>(60.0);
  m_first = true;
  m_lastNow = 0.0;
  m_fixedAccumulator = 0.0;
  m_quitRequested = m_quitting = m_quitDone = m_paused = false;
  m_focused = true;
  m_phaseTiming = false;
  m_phaseTimes = {};
  quitting.Clear();
  pauseChanged.Clear();
  focusChanged.Clear();
  g_signalQuit = false;
  FailureCounts().clear();
}

}  // namespace Engine
