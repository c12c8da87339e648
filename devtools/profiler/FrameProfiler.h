#pragma once
// The frame profiler: how long each pass of the frame took (the GPU layer's pass timers: stream
// step, ray test, scene, the water passes, UI) and the loop's own phases (update, physics,
// routines), frame by frame over the last seconds. One per process, driven by the loop as a
// system; it records only while started, and then times passes without draining the device (a
// pass's figure is the time it kept the main thread). Its own bookkeeping is timed too.

#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/loop/application.h"

namespace TQTools {

class FrameProfiler : public Engine::EngineSystem {
 public:
  /// Frames kept: three seconds at the window's 60 frames a second.
  static constexpr int HISTORY_FRAMES = 180;

  /// One measured figure (a pass, a phase, the whole frame), newest frame last.
  struct Lane {
    std::string name;
    std::array<float, HISTORY_FRAMES> ms{};  // a ring, written at the profiler's head
    /// Milliseconds `back` frames ago (0: the last recorded frame).
    float At(int back, int head) const { return ms[static_cast<size_t>((head - 1 - back + 2 * HISTORY_FRAMES) % HISTORY_FRAMES)]; }
  };
  struct Figure {
    std::string name;
    double lastMs = 0.0, meanMs = 0.0, maxMs = 0.0;
  };

  static FrameProfiler& Get();

  /// Turns the pass timers and the loop's phase timing on and records from the next frame end on,
  /// after the frames already kept.
  void Start();
  /// Stops recording and turns the timers off; the recorded frames stay readable.
  void Stop();
  bool running() const { return m_running; }

  /// Records the frame that just ended.
  void EndFrame() override;

  /// Frames recorded so far, at most HISTORY_FRAMES.
  int frames() const { return m_count; }
  /// Index one past the newest frame in every lane's ring.
  int head() const { return m_head; }
  /// The lanes in a fixed order: the frame, the passes as the frame runs them, the loop's phases,
  /// then any other pass the timers reported; the last is the profiler's own cost.
  const std::vector<Lane>& lanes() const { return m_lanes; }
  /// Last, mean and greatest milliseconds of each lane over the recorded frames.
  std::vector<Figure> Figures() const;
  /// The figures as JSON for the state dump: frames recorded and one entry a lane.
  nlohmann::json Dump() const;

  /// Back to a fresh, stopped profiler (tests).
  void Reset();

 private:
  FrameProfiler();
  Lane& LaneNamed(const std::string& name);

  std::vector<Lane> m_lanes;
  std::vector<std::pair<std::string, double>> m_before;  // the pass timers' totals at the last frame
  bool m_running = false;
  int m_head = 0;
  int m_count = 0;
  double m_lastEnd = -1.0;  // wall-clock milliseconds at the end of the last frame
};

}  // namespace TQTools
