// A frame of the real game: the first scene of the build index started into play, a wheel on
// every pillar, the stream pouring, drawn offscreen at the portrait sizes the game runs at.
// BM_GameFrame is the whole frame (simulation, scene, fluid, UI, and the wait for the device);
// BM_GamePasses reports each pass alone, the device drained before and after it, so its
// figures add up to a little more than a frame, beside a floor frame of its own. BM_FloorFrame is the least a frame can cost
// here (a clear and one full-screen textured blended quad, finished: FloorFrame), and
// BM_GameFrame draws one floor frame after each of its frames, so `floor_ratio` (the game's
// median over the floor's) compares the two under the same load. BM_SprayCost and
// BM_ProfilerCost measure what one part of the frame costs by switching it on and off. Every run measures afresh;
// the counters are medians over the run's frames. Run with `taskset -c 0,1`
// and LP_NUM_THREADS=2 for the two-core figures, MILLRACE_GLES=3.0 for the OpenGL ES 3.0 path;
// MILLRACE_BENCH_SCREENSHOT=DIR writes the frame of each size there.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "app/full_board.h"
#include "app/registration.h"
#include "app/ui_centre.h"
#include "audio/AudioRuntime.h"
#include "bench/frame/floor_frame.h"
#include "bench/support/headless_gpu.h"
#include "core/startup/Bootstrap.h"
#include "devtools/profiler/FrameProfiler.h"
#include "devtools/profiler/ProfilerOverlay.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/gpu/context.h"
#include "engine/gpu/graphics.h"
#include "engine/gpu/pass_timer.h"
#include "engine/input/input.h"
#include "engine/loop/application.h"
#include "engine/object/world.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_system.h"
#include "game/board/Bubbles.h"
#include "game/board/GameScreens.h"

using namespace Engine;
using Millrace::FreePillars;

namespace {

constexpr int SETTLE_FRAMES = 240;  // the stream reaches the bottom of the view and splashes

std::unique_ptr<GpuContext> g_context;

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The processor time of the whole process (the rasterizer's threads too), in milliseconds: on a
// shared machine it moves far less with the others' load than the wall clock does.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void RunFrames(int n) {
  for (int i = 0; i < n; ++i) Application::Get().RunFrame();
}

void Tap(GameObject* go) {
  auto at = go ? Millrace::UiCentre(go) : std::nullopt;
  if (!at) return;
  Input::FeedPointerPosition(*at);
  Input::FeedMouseButton(0, true);
  RunFrames(1);
  Input::FeedMouseButton(0, false);
  RunFrames(1);
}

// The game as a player has it after a while: started, every pillar holding a wheel.
bool StartFullBoard() {
  Millrace::RegisterAllTypes();
  UiSystem::Install();
  if (!SceneManager::LoadBuildIndex() || SceneManager::sceneCountInBuildSettings() == 0) return false;
  SceneManager::LoadScene(0);
  for (int i = 0; i < 600 && !World::Get().FindObjectOfType<StartScreen>(); ++i) RunFrames(1);
  Tap(World::Get().Find("StartButton"));
  RunFrames(30);
  for (int i = 0; i < 64 && FreePillars() > 0 && Millrace::BuyGivenWheel(); ++i) RunFrames(2);
  RunFrames(SETTLE_FRAMES);
  return FreePillars() == 0;
}

struct Target {
  int width, height;
  RenderTexture texture;
  Target(int w, int h) : width(w), height(h), texture([&] {
    RenderTextureDescriptor d;
    d.width = w;
    d.height = h;
    d.name = "Frame";
    return d;
  }()) {
    Screen::SetSize(w, h);
    RunFrames(2);  // lays the UI out for the size
  }
  ~Target() { Graphics::SetRenderTarget(nullptr); }

  // One frame as the window draws it, into the offscreen target.
  void Frame() {
    Application::Get().RunFrame();
    RenderSystem::Get().DrawFrame(&texture, width, height);
    Graphics::Finish();
  }
  void Save(const char* dir) {
    Texture2D picture(width, height);
    Graphics::SetRenderTarget(&texture);
    picture.ReadPixels(0, 0, width, height, 0, 0);
    picture.SavePNG(std::filesystem::path(dir) / ("frame-" + std::to_string(width) + "x" + std::to_string(height) + ".png"));
  }
};

// The middle of the measured values: on a shared machine other work only ever adds time, in
// bursts, and the median keeps the bursts out of the figure without hiding a steady cost.
double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

double Mean(const std::vector<double>& values) {
  double sum = 0.0;
  for (double x : values) sum += x;
  return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

void BM_GameFrame(benchmark::State& state) {
  Target target(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  PassTimer::SetEnabled(false);
  FloorFrame floor(target.width, target.height);
  target.Frame();
  floor.Draw();
  std::vector<double> frames, floors;
  for (auto _ : state) {
    const double start = NowMs();
    target.Frame();
    const double ms = NowMs() - start;
    frames.push_back(ms);
    state.SetIterationTime(ms * 1e-3);
    const double floorStart = NowMs();
    floor.Draw();
    floors.push_back(NowMs() - floorStart);
  }
  state.counters["median_ms"] = Median(frames);
  state.counters["best_ms"] = *std::min_element(frames.begin(), frames.end());
  state.counters["floor_ms"] = Median(floors);
  state.counters["floor_ratio"] = Median(frames) / Median(floors);
  if (const char* dir = std::getenv("MILLRACE_BENCH_SCREENSHOT")) target.Save(dir);
}

void BM_FloorFrame(benchmark::State& state) {
  FloorFrame floor(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  floor.Draw();
  std::vector<double> frames;
  for (auto _ : state) {
    const double start = NowMs();
    floor.Draw();
    const double ms = NowMs() - start;
    frames.push_back(ms);
    state.SetIterationTime(ms * 1e-3);
  }
  state.counters["median_ms"] = Median(frames);
}

// Each pass's median over the frames, in milliseconds a frame: passes that run several times a
// frame (fixed steps, probes) add up within it. A floor frame after each frame gives `floor_ms`,
// so that each pass can be read as a share of the floor measured under the same load.
void BM_GamePasses(benchmark::State& state) {
  Target target(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  FloorFrame floor(target.width, target.height);
  target.Frame();
  floor.Draw();
  PassTimer::Reset();
  PassTimer::SetEnabled(true);
  std::map<std::string, std::vector<double>> perFrame;
  std::map<std::string, double> before;
  std::vector<double> floors;
  for (auto _ : state) {
    target.Frame();
    for (const auto& [name, total] : PassTimer::Totals()) {
      perFrame[name].push_back(total.ms - before[name]);
      before[name] = total.ms;
    }
    const double floorStart = NowMs();
    floor.Draw();
    floors.push_back(NowMs() - floorStart);
  }
  PassTimer::SetEnabled(false);
  for (auto& [name, values] : perFrame) state.counters[name] = Median(values);
  state.counters["floor_ms"] = Median(floors);
}

// What the frame profiler costs a frame: runs of PROFILER_RUN frames alternate between the profiler
// recording (with its overlay drawn when the third argument is 1) and neither, so both halves share the machine's load (and the
// first frame of each run, which pays for switching the overlay on or off, is left out); `cost_ms` is the mean
// difference (the overlay redraws its bars every few frames, so the mean, not the median, holds
// that share), `median_cost_ms` the difference of the medians, `cpu_cost_ms` the mean difference
// in the processor time of every thread (steadier on a loaded machine), `self_ms` the profiler's
// own bookkeeping as it times it.
void BM_ProfilerCost(benchmark::State& state) {
  Target target(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const bool withOverlay = state.range(2) != 0;
  TQTools::FrameProfiler& profiler = TQTools::FrameProfiler::Get();
  Application::Get().AddSystem(&profiler);
  TQTools::ProfilerOverlay::Toggle();
  GameObject* panel = TQTools::ProfilerOverlay::Panel()->gameObject();
  target.Frame();
  constexpr int PROFILER_RUN = 30;
  std::vector<double> on, off, cpuOn, cpuOff;
  bool profiled = false;
  int frame = 0;
  for (auto _ : state) {
    const bool switching = frame++ % PROFILER_RUN == 0;
    if (switching) {
      profiled = !profiled;
      panel->SetActive(profiled && withOverlay);
      if (profiled) profiler.Start();
      else profiler.Stop();
    }
    const double start = NowMs(), cpuStart = ProcessCpuMs();
    target.Frame();
    const double ms = NowMs() - start;
    if (!switching) {
      (profiled ? on : off).push_back(ms);
      (profiled ? cpuOn : cpuOff).push_back(ProcessCpuMs() - cpuStart);
    }
    state.SetIterationTime(ms * 1e-3);
  }
  state.counters["profiled_ms"] = Median(on);
  state.counters["plain_ms"] = Median(off);
  state.counters["median_cost_ms"] = Median(on) - Median(off);
  state.counters["cost_ms"] = Mean(on) - Mean(off);
  state.counters["cpu_cost_ms"] = Mean(cpuOn) - Mean(cpuOff);
  for (const auto& figure : profiler.Figures())
    if (figure.name == "profiler") state.counters["self_ms"] = figure.meanMs;
  panel->SetActive(true);
  TQTools::ProfilerOverlay::Toggle();
  profiler.Stop();
  Application::Get().RemoveSystem(&profiler);
}

// What the stream's spray and foam cost a frame: runs of SPRAY_RUN frames alternate between the
// spray drawn and left out, so both halves share the machine's load; `cost_ms` is the mean
// difference, `median_cost_ms` the difference of the medians.
void BM_SprayCost(benchmark::State& state) {
  Target target(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  Bubbles* stream = World::Get().FindObjectOfType<Bubbles>();
  if (!stream || !stream->m_sprayMaterial) {
    state.SkipWithError("the stream has no spray");
    return;
  }
  const std::shared_ptr<Material> spray = stream->m_sprayMaterial;
  target.Frame();
  constexpr int SPRAY_RUN = 20;
  std::vector<double> on, off;
  int frame = 0;
  for (auto _ : state) {
    const bool switching = frame++ % SPRAY_RUN == 0;
    if (switching) stream->m_sprayMaterial = stream->m_sprayMaterial ? nullptr : spray;
    const double start = NowMs();
    target.Frame();
    const double ms = NowMs() - start;
    if (!switching) (stream->m_sprayMaterial ? on : off).push_back(ms);
    state.SetIterationTime(ms * 1e-3);
  }
  stream->m_sprayMaterial = spray;
  state.counters["with_ms"] = Median(on);
  state.counters["without_ms"] = Median(off);
  state.counters["median_cost_ms"] = Median(on) - Median(off);
  state.counters["cost_ms"] = Mean(on) - Mean(off);
}

}  // namespace

BENCHMARK(BM_GameFrame)->Args({540, 960})->Args({1080, 1920})->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorFrame)->Args({540, 960})->Args({1080, 1920})->UseManualTime()->MinTime(1.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GamePasses)->Args({540, 960})->Args({1080, 1920})->UseRealTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SprayCost)->Args({540, 960})->Args({1080, 1920})->UseManualTime()->MinTime(4.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfilerCost)->Args({540, 960, 0})->Args({540, 960, 1})->Args({1080, 1920, 1})->UseManualTime()->MinTime(4.0)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  g_context = StartGpuBenchmark(&argc, argv);
  if (!g_context) return 1;
  const std::filesystem::path data = std::filesystem::temp_directory_path() / ("millrace-frame-bench-" + std::to_string(getpid()));
  TQCore::Bootstrap::SetHubSettings({data});
  Application& app = Application::Get();
  app.SetHeadless(true);
  app.SetClock(std::make_unique<FixedClock>(60.0));
  Random::InitState(0);
  AudioOutputSettings audio;
  audio.headless = true;
  audio.fixedFrameRate = 60;
  TQAudio::AudioRuntime::Start(audio);
  Screen::SetSize(540, 960);
  if (!StartFullBoard()) {
    std::fprintf(stderr, "the game did not reach a full board (%d pillars free)\n", FreePillars());
    return 1;
  }
  std::fprintf(stderr, "GPU: %s, the OpenGL ES %s path; LP_NUM_THREADS=%s\n", g_context->Renderer().c_str(),
               GpuContext::PathName(g_context->Path()), std::getenv("LP_NUM_THREADS") ? std::getenv("LP_NUM_THREADS") : "(unset)");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SceneManager::Reset();
  TQAudio::AudioRuntime::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
  g_context.reset();
  return 0;
}
