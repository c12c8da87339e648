#pragma once
// The frame loop. One frame:
//   platform events -> clock -> queued scene loads -> input edges -> Start
//   -> fixed steps (FixedUpdate, then the systems' simulation; as often as the scaled clock
//      requires, at most maximumDeltaTime worth per frame) -> Start -> Update -> routines
//   -> LateUpdate -> render -> end-of-frame routines -> deferred destruction -> present.
// Pause, focus and quit notifications go to every behaviour; while paused or unfocused the
// scaled clock stands still. SIGINT, SIGTERM and SIGHUP end the run through the same quit path
// as closing the window.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/event.h"

namespace Engine {

/// Where frame time comes from: the wall clock, or a fixed simulated step (headless, tests).
class Clock {
 public:
  virtual ~Clock() = default;
  /// Seconds since the clock started.
  virtual double Now() = 0;
  /// Called at the end of a frame; a real clock sleeps to honour the target frame rate.
  virtual void EndFrame(int targetFrameRate) = 0;
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(double fps) : m_step(1.0 / fps) {}
  double Now() override { return m_now; }
  void EndFrame(int) override { m_now += m_step; }
  double step() const { return m_step; }

 private:
  double m_step;
  double m_now = 0.0;
};

class RealClock : public Clock {
 public:
  RealClock();
  double Now() override;
  void EndFrame(int targetFrameRate) override;

 private:
  double m_start;
  double m_lastEnd;
};

/// Engine services driven by the loop (window, physics, rendering, audio, automation).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void PollEvents() {}
  virtual void FixedStep(float /*dt*/) {}
  virtual void AfterUpdate() {}
  virtual void Render() {}
  virtual void EndFrame() {}
  virtual void OnQuit() {}
};

class Application {
 public:
  static Application& Get();

  void SetClock(std::unique_ptr<Clock> c);
  Clock& clock() { return *m_clock; }
  void AddSystem(EngineSystem* s);
  void RemoveSystem(EngineSystem* s);

  /// Runs one frame; false once the application has quit.
  bool RunFrame();
  /// Runs frames until quit, or `maxFrames` frames when it is 0 or more.
  void Run(int64_t maxFrames = -1);

  /// Asks the loop to end after this frame; the quit notifications run once.
  static void Quit();
  static bool isQuitting() { return Get().m_quitting; }
  static bool isPaused() { return Get().m_paused; }
  static bool isFocused() { return Get().m_focused; }
  /// Paused or without focus: scaled time, the fixed steps (and with them the simulation), the
  /// routines waiting on scaled seconds and the sound stand still until both are back. Frames
  /// still run (events, input, drawing) at SUSPENDED_FRAME_RATE at most.
  static bool isSuspended() { return Get().m_paused || !Get().m_focused; }
  static constexpr int SUSPENDED_FRAME_RATE = 10;
  static bool isHeadless() { return Get().m_headless; }
  void SetHeadless(bool h) { m_headless = h; }

  void SendPause(bool paused);
  void SendFocus(bool focused);

  /// Installs SIGINT/SIGTERM/SIGHUP handlers that request the normal quit.
  static void InstallSignalHandlers();

  /// Raised once when the application quits, after the behaviours heard it.
  Event<> quitting;
  /// Raised when pause or focus changes (after the behaviours heard it).
  Event<bool> pauseChanged;
  Event<bool> focusChanged;

  /// Wall-clock milliseconds of the last frame's phases, measured only while phase timing is
  /// on (the frame profiler): the behaviours' passes (fixed, start, update and late update), the
  /// systems' fixed steps (physics), and the routines (each frame's and the end of frame's).
  struct PhaseTimes {
    double update = 0.0;
    double physics = 0.0;
    double routines = 0.0;
  };
  void SetPhaseTiming(bool on) { m_phaseTiming = on; }
  bool phaseTiming() const { return m_phaseTiming; }
  const PhaseTimes& lastPhaseTimes() const { return m_phaseTimes; }

  /// Back to a fresh state (tests).
  void Reset();

 private:
  Application();
  void DoQuit();

  std::unique_ptr<Clock> m_clock;
  std::vector<EngineSystem*> m_systems;
  double m_lastNow = 0.0;
  double m_fixedAccumulator = 0.0;
  bool m_first = true;
  bool m_quitRequested = false;
  bool m_quitting = false;
  bool m_quitDone = false;
  bool m_paused = false;
  bool m_focused = true;
  bool m_headless = false;
  bool m_phaseTiming = false;
  PhaseTimes m_phaseTimes;
};

}  // namespace Engine
