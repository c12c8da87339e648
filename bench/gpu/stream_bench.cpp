// The bubble stream's speed targets, as ratios against baselines measured in the same run:
// the scalar one-thread loop, the memory-bandwidth floor of touching every record once, and
// the native twin beside the GLSL kernel. Run with `taskset -c 0,1` and LP_NUM_THREADS=2
// for the two-core figures. The game's whole frame is measured in bench/frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "bench/gpu/scalar_baseline.h"
#include "bench/support/headless_gpu.h"
#include "engine/gpu/context.h"
#include "engine/gpu/graphics.h"
#include "engine/gpu/primitives.h"
#include "engine/gpu/shader.h"
#include "game/stream/bubble_simulation.h"
#include "game/stream/graphics_raycast.h"
#include "game/stream/worker_pool.h"

using namespace Engine;
using Stream::BubbleSimulation;
using Stream::ComputeMode;

namespace {

constexpr float STEP = 0.02f;
constexpr int WARM_STEPS = 120;
constexpr int BUBBLE_LAYER = 8;

std::unique_ptr<GpuContext> g_context;

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The fastest of `repetitions` runs: on a shared machine the other load only ever adds time,
// so the minimum is the figure that compares runs (baselines are taken the same way).
template <typename F>
double BestMs(int repetitions, F&& f) {
  double best = 1e30;
  for (int i = 0; i < repetitions; ++i) {
    double start = NowMs();
    f();
    best = std::min(best, NowMs() - start);
  }
  return best;
}

// Colliders on a grid below the emitter, boxes and spheres in turn, like the paddles and
// wedges of a crowded board.
std::vector<Stream::ColliderSlot> Colliders(int n) {
  std::vector<Stream::ColliderSlot> out;
  for (int i = 0; i < n; ++i) {
    const float x = -0.9f + 1.8f * static_cast<float>(i % 10) / 9.0f;
    const float z = -0.9f + 1.8f * static_cast<float>((i / 10) % 10) / 9.0f;
    const float y = 0.3f - 0.25f * static_cast<float>(i / 100);
    if (i % 2 == 0) {
      out.push_back(Stream::ColliderSlot::Box({x, y, z}, Quaternion::AngleAxis(20.0f * static_cast<float>(i % 7), Vector3::forward()),
                                              Vector3::one(), Vector3::one(), Vector3::zero(), {0.16f, 0.05f, 0.16f}, 0.02f));
    } else {
      out.push_back(Stream::ColliderSlot::Sphere({x, y, z}, Quaternion::identity(), Vector3::one(), Vector3::zero(), 0.07f));
    }
  }
  return out;
}

std::unique_ptr<BubbleSimulation> MakeStream(ComputeMode mode, int population, int colliders) {
  Stream::BubbleSetup setup;
  setup.population = population;
  setup.numSeedPoints = 1024;
  setup.topOfLiquidRadius = 1.0f;
  setup.compute = mode;
  setup.mesh = BubbleSimulation::CreateBillboardMesh();
  setup.emitterPosition = {0, 1.2f, 0};
  auto sim = std::make_unique<BubbleSimulation>(*g_context, setup);
  sim->parameters().fizziness = 150.0f;
  sim->parameters().maxBubbleSpeed = 1.0f;
  sim->SetEmitter({0, 1.2f, 0}, Quaternion::AngleAxis(180.0f, Vector3::right()));
  auto slots = Colliders(colliders);
  sim->SetColliders(slots);
  for (int i = 0; i < WARM_STEPS; ++i) sim->Step(STEP);
  return sim;
}

// The fastest step of a warmed stream, the device drained after each, measured now.
double StepMs(ComputeMode mode, int population, int colliders) {
  auto sim = MakeStream(mode, population, colliders);
  return BestMs(population * std::max(colliders, 10) > 2'000'000 ? 5 : 25, [&] {
    sim->Step(STEP);
    Graphics::Finish();
  });
}

// The scalar loop over a copy of a warmed stream's records.
double ScalarMs(int population, int colliders) {
  auto sim = MakeStream(ComputeMode::Native, population, colliders);
  std::vector<MeshProperties> records = sim->ReadParticles();
  Stream::KernelParameters k;
  k.numSeedPoints = 1024;
  k.spawnRate = 0.15f;
  k.maxBubbleSpeed = 1.0f;
  k.initialVelocity = {0, -1.0f, 0, 0};
  k.emissionPos = {0, 1.2f, 0, 0};
  k.emissionRot = Matrix4x4::Rotate(Quaternion::AngleAxis(180.0f, Vector3::right()));
  Stream::ColliderSlotArrays slots;
  auto list = Colliders(colliders);
  for (size_t i = 0; i < list.size(); ++i) {
    slots.transforms[i] = list[i].transform;
    slots.params[i] = list[i].params;
    slots.types[i * 4] = list[i].type;
  }
  std::vector<SeedPoint> disc(1024);
  for (size_t i = 0; i < disc.size(); ++i) disc[i].position = {0.001f * static_cast<float>(i % 100), 0, 0, 0};
  std::vector<uint32_t> counts(Stream::MAX_COLLIDERS);
  int32_t seedIndex = 0;
  double ms = BestMs(7, [&] { Bench::ScalarStep(k, slots, records.data(), population, disc.data(), counts.data(), seedIndex); });
  benchmark::DoNotOptimize(records.data());
  return ms;
}

// Read-modify-write over a buffer far larger than the caches, on `threads` threads.
double BandwidthGBs(int threads) {
  const size_t floats = size_t{64} << 20;  // 256 MB
  std::vector<float> data(floats, 1.0f);
  Stream::WorkerPool pool(threads);
  const int tasks = 256;
  auto pass = [&] {
    pool.Run(tasks, [&](int task, int) {
      float* p = data.data() + floats / tasks * static_cast<size_t>(task);
      for (size_t i = 0; i < floats / tasks; ++i) p[i] = p[i] * 0.999f + 0.001f;
    });
  };
  pass();
  double ms = BestMs(5, pass);
  benchmark::DoNotOptimize(data.data());
  return static_cast<double>(floats * 4 * 2) / (ms * 1e-3) / 1e9;
}

// Reading and writing every record once at the measured bandwidth.
double FloorMs(int population) {
  return static_cast<double>(population) * MeshProperties::Size() * 2.0 / (BandwidthGBs(Stream::WorkerPool::AvailableCpus()) * 1e9) * 1e3;
}

// Google Benchmark's time column is the mean over the iterations; step_ms is the fastest of
// them (see BestMs). Every run measures its figures and its baselines afresh, so repetitions
// (--benchmark_repetitions) show the spread of the machine.
double TimedSteps(benchmark::State& state, BubbleSimulation& sim) {
  double best = 1e30;
  for (auto _ : state) {
    const double start = NowMs();
    sim.Step(STEP);
    Graphics::Finish();
    best = std::min(best, NowMs() - start);
  }
  return best;
}

void BM_StreamStepNative(benchmark::State& state) {
  const int population = static_cast<int>(state.range(0)), colliders = static_cast<int>(state.range(1));
  auto sim = MakeStream(ComputeMode::Native, population, colliders);
  const double ms = TimedSteps(state, *sim);
  state.counters["step_ms"] = ms;
  state.counters["x_floor"] = ms / FloorMs(population);
  if (population == 16384 && colliders <= 100) state.counters["scalar_speedup"] = ScalarMs(population, colliders) / ms;
}

void BM_StreamStepGpu(benchmark::State& state) {
  const int population = static_cast<int>(state.range(0)), colliders = static_cast<int>(state.range(1));
  auto sim = MakeStream(ComputeMode::Gpu, population, colliders);
  const double ms = TimedSteps(state, *sim);
  state.counters["step_ms"] = ms;
  state.counters["x_native"] = ms / StepMs(ComputeMode::Native, population, colliders);
}

void BM_ScalarBaseline(benchmark::State& state) {
  const int population = static_cast<int>(state.range(0)), colliders = static_cast<int>(state.range(1));
  double best = 1e30;
  for (auto _ : state) {
    const double ms = ScalarMs(population, colliders);
    best = std::min(best, ms);
    state.SetIterationTime(ms * 1e-3);
  }
  state.counters["step_ms"] = best;
}

void BM_MemoryBandwidth(benchmark::State& state) {
  const int threads = state.range(0) == 0 ? Stream::WorkerPool::AvailableCpus() : static_cast<int>(state.range(0));
  double gbs = 0.0;
  for (auto _ : state) {
    gbs = BandwidthGBs(threads);
    benchmark::DoNotOptimize(gbs);
  }
  state.counters["GB_per_s"] = gbs;
  state.counters["threads"] = threads;
  state.counters["floor_ms_16384"] = static_cast<double>(16384) * MeshProperties::Size() * 2.0 / (gbs * 1e9) * 1e3;
}

// A board of a few boxes with the stream pouring onto them.
struct Scene {
  std::shared_ptr<Mesh> cube = Primitives::CreateCube();
  Material board{Shader::Find("Millrace/Diffuse"), "board"};
  Material box{Shader::Find("Millrace/Diffuse"), "box"};
  Material bubbles{Shader::Find("Millrace/BubbleDirect"), "bubbles"};
  std::unique_ptr<BubbleSimulation> sim;
  DrawList list;

  Scene(ComputeMode mode, int population) {
    board.SetColor("_Color", {0.35f, 0.55f, 0.3f, 1});
    box.SetColor("_Color", {0.6f, 0.4f, 0.25f, 1});
    sim = MakeStream(mode, population, 0);
    std::vector<Stream::ColliderSlot> slots = {
        Stream::ColliderSlot::Box({0, 0, 0}, Quaternion::AngleAxis(15, Vector3::forward()), Vector3::one(), Vector3::one(),
                                  Vector3::zero(), {0.8f, 0.15f, 0.8f}, 0.03f),
        Stream::ColliderSlot::Box({0, -1.0f, 0}, Quaternion::identity(), Vector3::one(), Vector3::one(), Vector3::zero(),
                                  {4, 0.2f, 2}, 0.03f)};
    sim->SetColliders(slots);
    for (int i = 0; i < WARM_STEPS; ++i) sim->Step(STEP);
    list.AddMesh(*cube, 0, Matrix4x4::TRS({0, 0, 0}, Quaternion::AngleAxis(15, Vector3::forward()), {0.8f, 0.15f, 0.8f}), box, 0);
    list.AddMesh(*cube, 0, Matrix4x4::TRS({0, -1.0f, 0}, Quaternion::identity(), {4, 0.2f, 2}), board, 0);
    sim->AddDirectDraw(list, bubbles, BUBBLE_LAYER);
    sim->PublishGlobals({0.45f, 0.7f, 1.0f, 1.0f}, nullptr, 1.7f);
  }
};

void BM_RayTest(benchmark::State& state) {
  Scene scene(ComputeMode::Native, static_cast<int>(state.range(0)));
  Stream::GraphicsRaycastRenderer ray;
  int hits = 0;
  double best = 1e30;
  for (auto _ : state) {
    const double start = NowMs();
    // Across the stream, as a wheel's probe looks into it.
    auto r = ray.Raycast({-3.0f, 0.6f, 0.1f}, Vector3::right(), 10.0f, -1, scene.list);
    best = std::min(best, NowMs() - start);
    hits += r.hit ? 1 : 0;
  }
  state.counters["best_ms"] = best;
  state.counters["hit_share"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_MemoryBandwidth)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScalarBaseline)->Args({16384, 10})->Args({16384, 100})->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamStepNative)
    ->ArgsProduct({{4096, 16384, 65536}, {10, 100, 1000}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamStepGpu)
    ->ArgsProduct({{4096, 16384, 65536}, {10, 100, 1000}})
    ->UseRealTime()
    ->MinTime(0.3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RayTest)->Arg(4096)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  g_context = StartGpuBenchmark(&argc, argv);
  if (!g_context) return 1;
  std::fprintf(stderr, "GPU: %s; CPUs available: %d; LP_NUM_THREADS=%s\n", g_context->Renderer().c_str(),
               Stream::WorkerPool::AvailableCpus(), std::getenv("LP_NUM_THREADS") ? std::getenv("LP_NUM_THREADS") : "(unset)");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_context.reset();
  return 0;
}
