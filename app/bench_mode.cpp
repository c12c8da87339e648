/*
 * Runs a benchmark as a state machine that moves on once a frame: PollEvents steps through the
 * phases, and EndFrame collects the samples that need the frame's work to be over. A click on the
 * start button is fed to the input, the board is filled, the stream settles, then whole frames and
 * afterwards single passes are measured. m_framesLeft counts down the last three stretches, and
 * the phase before each one sets it. The pass timer is enabled only for the last stretch, so it
 * does not weigh on the frame figures.
 */
#include "app/bench_mode.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/full_board.h"
#include "app/ui_centre.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/gpu/context.h"
#include "engine/input/input.h"
#include "engine/object/world.h"
#include "game/board/Bubbles.h"
#include "game/board/GameScreens.h"

namespace Millrace {
namespace {

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Other work on a shared machine only ever adds time, in bursts: the median keeps them out.
double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  // With an even count this picks the upper of the two middle values: 300 samples give index 150.
  // nth_element reorders the values, which is why they come in as a copy.
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

double Percentile90(std::vector<double> values) {
  if (values.empty()) return 0.0;
  // 300 samples give index 270. For any count above zero the index stays below the size, so it can
  // be dereferenced.
  const auto at = values.begin() + static_cast<std::ptrdiff_t>(values.size() * 9 / 10);
  std::nth_element(values.begin(), at, values.end());
  return *at;
}

}  // namespace

void BenchMode::PollEvents() {
  const Clock::time_point now = Clock::now();
  switch (m_phase) {
    case Phase::Starting: {
      // The release is fed one poll after the press, so the button is held for a frame in between.
      if (m_pressed) {
        Engine::Input::FeedMouseButton(0, false);
        m_pressed = false;
        m_phase = Phase::Filling;
        break;
      }
      Engine::GameObject* button = Engine::World::Get().Find("StartButton");
      auto at = button && Engine::World::Get().FindObjectOfType<StartScreen>() ? UiCentre(button) : std::nullopt;
      if (!at) break;
      Engine::Input::FeedPointerPosition(*at);
      Engine::Input::FeedMouseButton(0, true);
      m_pressed = true;
      break;
    }
    case Phase::Filling:
      // One purchase every other frame gives each new wheel a frame to take its pillar.
      if (Engine::Time::frameCount() % 2 != 0) break;
      if (FreePillars() == 0) {
        m_phase = Phase::Settling;
        m_framesLeft = SETTLE_FRAMES;
      } else {
        BuyGivenWheel();
      }
      break;
    case Phase::Settling:
      if (--m_framesLeft > 0) break;
      Engine::Log::Info("bench: the board is full; measuring ", FRAME_SAMPLES, " frames");
      m_phase = Phase::Frames;
      m_framesLeft = FRAME_SAMPLES + 1;
      break;
    case Phase::Frames:
      // The phase is entered with 301 left, so the first poll here records nothing; the polls at
      // 300 down to 1 give exactly 300 intervals.
      if (m_framesLeft <= FRAME_SAMPLES) m_intervals.push_back(Ms(now - m_lastFrameStart));
      if (--m_framesLeft > 0) break;
      m_phase = Phase::Passes;
      m_framesLeft = PASS_SAMPLES;
      Engine::PassTimer::Reset();
      Engine::PassTimer::SetEnabled(true);
      break;
    case Phase::Passes:
      if (--m_framesLeft > 0) break;
      Engine::PassTimer::SetEnabled(false);
      m_phase = Phase::Done;
      Report();
      break;
    case Phase::Done: break;
  }
  m_lastFrameStart = m_frameStart;
  m_frameStart = now;
  if (m_phase == Phase::Frames) m_lastFrameStart = now;
}

void BenchMode::EndFrame() {
  if (m_phase == Phase::Frames && m_framesLeft <= FRAME_SAMPLES) m_work.push_back(Ms(Clock::now() - m_frameStart));
  if (m_phase != Phase::Passes) return;
  for (const auto& [name, total] : Engine::PassTimer::Totals()) {
    Engine::PassTimer::Total& before = m_passesBefore[name];
    // The totals keep growing, so a frame's share is the difference from the frame before. A pass
    // that did not run adds 0 to m_passes and nothing to m_passRuns; 6 ms over 3 runs adds 6 and
    // 2.
    const double ms = total.ms - before.ms;
    m_passes[name].push_back(ms);
    if (total.count > before.count) m_passRuns[name].push_back(ms / (total.count - before.count));
    before = total;
  }
}

void BenchMode::Report() {
  nlohmann::json passes = nlohmann::json::object(), runs = nlohmann::json::object();
  for (const auto& [name, values] : m_passes) passes[name] = Median(values);
  for (const auto& [name, values] : m_passRuns) runs[name] = Median(values);
  const double interval = Median(m_intervals);
  Engine::GpuContext* gpu = Engine::GpuContext::Current();
  // The frame rate follows from the median interval: 20 ms gives 50. Without an interval it is 0,
  // which avoids a division by zero.
  nlohmann::json report = {
      {"width", Engine::Screen::width()},
      {"height", Engine::Screen::height()},
      {"renderer", gpu ? gpu->Renderer() : std::string()},
      {"compute", gpu && Stream::ResolveComputeMode(Bubbles::s_computeMode, *gpu) == Stream::ComputeMode::Gpu ? "gpu" : "native"},
      {"frames", m_intervals.size()},
      {"frameIntervalMs", interval},
      {"frameIntervalP90Ms", Percentile90(m_intervals)},
      {"fps", interval > 0.0 ? 1000.0 / interval : 0.0},
      {"frameWorkMs", Median(m_work)},
      {"passesMs", passes},
      {"passRunMs", runs},
  };
  s_report = report.dump();
  Engine::Log::Info("bench: ", s_report);
  if (m_endsTheRun) Engine::Application::Quit();
}

}  // namespace Millrace
