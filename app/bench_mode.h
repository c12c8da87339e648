#pragma once
// --bench (?bench=1 on the page): the game plays itself to a full board, lets the stream settle,
// then measures frames as they come: the time between frames (the frame rate the player sees),
// the time the frame's own work takes, and, in a second stretch with the device drained around
// each, every pass alone (stream step, ray test, scene, fluid passes, UI), a frame's worth and
// one run (the stream steps as often as the clock's fixed steps ask, 0 to several times a frame).
// The report is one
// line of JSON on the log, "bench: {...}", and stays readable as LastReport(); the game goes on
// afterwards, unless the bench was told to end the run (a headless run given no frame count).
// Frame figures mean something only where frames are drawn: in a window or a page.

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "engine/gpu/pass_timer.h"
#include "engine/loop/application.h"

namespace Millrace {

class BenchMode : public Engine::EngineSystem {
 public:
  /// With `endsTheRun` the application quits once the report is made.
  explicit BenchMode(bool endsTheRun = false) : m_endsTheRun(endsTheRun) {}

  static constexpr int SETTLE_FRAMES = 240;  // the stream reaches the bottom of the view
  static constexpr int FRAME_SAMPLES = 300;
  static constexpr int PASS_SAMPLES = 120;

  void PollEvents() override;
  void EndFrame() override;

  /// The last report as JSON text; empty until one is made.
  static const std::string& LastReport() { return s_report; }

 private:
  using Clock = std::chrono::steady_clock;
  enum class Phase { Starting, Filling, Settling, Frames, Passes, Done };

  void Report();

  bool m_endsTheRun;
  Phase m_phase = Phase::Starting;
  int m_framesLeft = 0;
  bool m_pressed = false;
  Clock::time_point m_frameStart, m_lastFrameStart;
  std::vector<double> m_intervals, m_work;
  std::map<std::string, std::vector<double>> m_passes, m_passRuns;
  std::map<std::string, Engine::PassTimer::Total> m_passesBefore;
  static inline std::string s_report;
};

}  // namespace Millrace
