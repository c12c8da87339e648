/*
 * Records frame timings in a ring of HISTORY_FRAMES slots, with one lane each for the whole frame,
 * the passes, the loop's phases and the profiler's own cost. Start takes a baseline of the pass
 * timers; EndFrame, meant to run once per frame, then fills one slot in all lanes and advances
 * their shared head. Figures and Dump summarise the filled slots.
 */
#include "devtools/profiler/FrameProfiler.h"

#include <algorithm>
#include <chrono>

#include "engine/gpu/pass_timer.h"

namespace TQTools {

namespace {

// The whole frame, the passes in the order a frame runs them, the loop's phases.
constexpr const char* FRAME_LANE = "frame";
constexpr const char* SELF_LANE = "profiler";
// Pass names must equal the pass timers' names exactly, or LaneNamed adds a second lane.
constexpr std::array<const char*, 11> KNOWN_LANES = {"stream step", "ray test", "scene", "fluid billboards", "fluid blur",
                                                     "fluid tiles", "fluid composite", "ui", "update", "physics", "routines"};

// The steady clock never steps back; only differences between two readings mean anything.
double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

FrameProfiler& FrameProfiler::Get() {
  static FrameProfiler profiler;
  return profiler;
}

FrameProfiler::FrameProfiler() { Reset(); }

// The frame lane must be first and the profiler's own last, as EndFrame reaches them by front()
// and back().
void FrameProfiler::Reset() {
  Stop();
  m_lanes.clear();
  m_lanes.push_back({FRAME_LANE, {}});
  for (const char* name : KNOWN_LANES) m_lanes.push_back({name, {}});
  m_lanes.push_back({SELF_LANE, {}});
  m_before.clear();
  m_head = m_count = 0;
  m_lastEnd = -1.0;
}

void FrameProfiler::Start() {
  Engine::PassTimer::SetEnabled(true, false);
  Engine::Application::Get().SetPhaseTiming(true);
  m_before.clear();
  // Totals from before the start are taken off later: a pass at 120 ms here and 123.5 ms next time
  // records 3.5 ms.
  for (const auto& [name, total] : Engine::PassTimer::Totals()) m_before.emplace_back(name, total.ms);
  // Negative means no previous frame, so the pause since an earlier run is not recorded as one
  // long frame. The history itself is kept.
  m_lastEnd = -1.0;
  m_running = true;
}

void FrameProfiler::Stop() {
  // With no run in progress the timers' switches are left alone.
  if (!m_running) return;
  m_running = false;
  Engine::PassTimer::SetEnabled(false);
  Engine::Application::Get().SetPhaseTiming(false);
}

// The reference holds only until the next new lane is inserted.
FrameProfiler::Lane& FrameProfiler::LaneNamed(const std::string& name) {
  for (Lane& lane : m_lanes)
    if (lane.name == name) return lane;
  // A pass the known list lacks goes before the profiler's own lane, which stays last.
  return *m_lanes.insert(m_lanes.end() - 1, Lane{name, {}});
}

void FrameProfiler::EndFrame() {
  if (!m_running) return;
  const double start = NowMs();
  const size_t at = static_cast<size_t>(m_head);
  // The slot may hold values from a full ring ago, which would otherwise remain for a pass that
  // did not run this frame.
  for (Lane& lane : m_lanes) lane.ms[at] = 0.0f;

  // The pass timers keep running totals: this frame's share is the growth since the last one.
  for (const auto& [passName, total] : Engine::PassTimer::Totals()) {
    const std::string& name = passName;  // a structured binding cannot be captured in C++20
    auto it = std::find_if(m_before.begin(), m_before.end(), [&](const auto& b) { return b.first == name; });
    // A pass first seen after the start counts from zero.
    if (it == m_before.end()) it = m_before.insert(m_before.end(), {name, 0.0});
    LaneNamed(name).ms[at] = static_cast<float>(total.ms - it->second);
    it->second = total.ms;
  }
  const Engine::Application::PhaseTimes& phases = Engine::Application::Get().lastPhaseTimes();
  LaneNamed("update").ms[at] = static_cast<float>(phases.update);
  LaneNamed("physics").ms[at] = static_cast<float>(phases.physics);
  LaneNamed("routines").ms[at] = static_cast<float>(phases.routines);
  // The frame is end to end, so the first recorded frame has none.
  m_lanes.front().ms[at] = m_lastEnd < 0.0 ? 0.0f : static_cast<float>(start - m_lastEnd);
  // The head is the next slot to write; the newest frame is the one before it.
  m_head = (m_head + 1) % HISTORY_FRAMES;
  m_count = std::min(m_count + 1, HISTORY_FRAMES);
  // Read after the work, so the frame lane leaves out the profiler's cost: if this call lasts from
  // 100.0 to 100.2 and the next begins at 116.8, the frame is 16.6 ms and the profiler 0.2 ms.
  m_lastEnd = NowMs();
  m_lanes.back().ms[at] = static_cast<float>(m_lastEnd - start);
}

std::vector<FrameProfiler::Figure> FrameProfiler::Figures() const {
  std::vector<Figure> out;
  for (const Lane& lane : m_lanes) {
    Figure f;
    f.name = lane.name;
    // With no frames recorded the figures keep their defaults and the mean's division is skipped.
    if (m_count > 0) {
      f.lastMs = lane.At(0, m_head);
      double sum = 0.0;
      for (int i = 0; i < m_count; ++i) {
        const double ms = lane.At(i, m_head);
        sum += ms;
        f.maxMs = std::max(f.maxMs, ms);
      }
      f.meanMs = sum / m_count;
    }
    out.push_back(std::move(f));
  }
  return out;
}

// Also works after Stop, which leaves the recorded history in place.
nlohmann::json FrameProfiler::Dump() const {
  nlohmann::json lanes = nlohmann::json::array();
  for (const Figure& f : Figures()) lanes.push_back({{"name", f.name}, {"lastMs", f.lastMs}, {"meanMs", f.meanMs}, {"maxMs", f.maxMs}});
  return {{"running", m_running}, {"frames", m_count}, {"lanes", lanes}};
}

}  // namespace TQTools
