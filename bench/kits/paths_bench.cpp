// Splines, pattern movements and array helpers at the sizes the kits are used at. Each "Ours"
// benchmark has a "Baseline" beside it in the same run: the straightforward form of the same
// work (per-sample world evaluation, a linear share search, plain update loops, a quadratic
// duplicate scan), so the report can give ours / baseline.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/object/world.h"
#include "kits/patterns/PatternMovement.h"
#include "kits/splines/Spline.h"
#include "motion/ArrayExt.h"

using Engine::Vector3;
using TQGameplay::Spline;

namespace {

std::vector<Vector3> WavyPoints(int curves) {
  std::vector<Vector3> pts;
  for (int i = 0; i <= curves * 3; ++i) {
    float x = static_cast<float>(i);
    pts.push_back({x, std::sin(x * 0.7f) * 3.0f, std::cos(x * 0.3f)});
  }
  return pts;
}

Spline* MakeSpline(int curves, bool distributed) {
  Engine::World::Get().Reset();
  Engine::GameObject* go = Engine::GameObject::Create("Spline");
  go->transform()->SetPosition({1, 2, 3});
  auto* s = go->AddComponent<Spline>();
  s->SetPoints(WavyPoints(curves));
  s->SetDistributedEvaluation(distributed);
  s->CalculateDistribution();
  return s;
}

std::vector<Vector3> Queries(int n) {
  Engine::Rng rng(7);
  std::vector<Vector3> q;
  for (int i = 0; i < n; ++i) q.push_back({rng.Range(0.0f, 300.0f), rng.Range(-4.0f, 4.0f), rng.Range(-1.0f, 1.0f)});
  return q;
}

// 1,000 nearest-point queries at accuracy 1,000 on 100 curves.
void BM_ClosestPoint_Ours(benchmark::State& state) {
  Spline* s = MakeSpline(100, true);
  auto q = Queries(1000);
  for (auto _ : state) {
    for (const Vector3& p : q) {
      float t;
      benchmark::DoNotOptimize(s->FindClosestPoint(p, t, 1000.0f));
    }
  }
}
// One query right after an edit, when the samples are made again.
void BM_ClosestPoint_AfterAnEdit(benchmark::State& state) {
  Spline* s = MakeSpline(100, true);
  Vector3 q(150, 1, 0);
  for (auto _ : state) {
    s->SetControlPoint(1, s->transform()->TransformPoint(s->GetControlPoint(1)));
    float t;
    benchmark::DoNotOptimize(s->FindClosestPoint(q, t, 1000.0f));
  }
}
void BM_ClosestPoint_Baseline(benchmark::State& state) {
  Spline* s = MakeSpline(100, true);
  auto q = Queries(1000);
  int samples = Spline::StepCount(1000.0f);
  float step = Spline::AccuracyToStepSize(1000.0f);
  for (auto _ : state) {
    for (const Vector3& p : q) {
      float best = Engine::Mathf::Infinity;
      for (int i = 0; i < samples; ++i) best = std::min(best, (s->GetPoint(static_cast<float>(i) * step) - p).sqrMagnitude());
      benchmark::DoNotOptimize(best);
    }
  }
}

// 100,000 points spread along 1,000 curves by their length shares.
std::vector<float> Spread(int n) {
  std::vector<float> ts;
  for (int i = 0; i < n; ++i) ts.push_back(static_cast<float>(i) / static_cast<float>(n));
  return ts;
}
void BM_Place_Ours(benchmark::State& state) {
  Spline* s = MakeSpline(1000, true);
  auto ts = Spread(100000);
  for (auto _ : state) benchmark::DoNotOptimize(s->GetPoints(ts));
}
void BM_Place_Baseline(benchmark::State& state) {
  Spline* s = MakeSpline(1000, true);
  auto ts = Spread(100000);
  const auto& shares = s->SegmentDistribution();
  size_t n = shares.size();
  for (auto _ : state) {
    std::vector<Vector3> out;
    out.reserve(ts.size());
    for (float t : ts) {
      // The first segment whose running total reaches t, found by walking the shares.
      size_t i = 0;
      float running = shares[0];
      while (running < t && i + 1 < n) running += shares[++i];
      float within = (t - (running - shares[i])) / shares[i];
      out.push_back(s->transform()->TransformPoint(s->GetPointInternal((static_cast<float>(i) + within) / static_cast<float>(n), false)));
    }
    benchmark::DoNotOptimize(out);
  }
}

// 10,000 active scale movements, one frame: through the frame loop's update pass, and as a
// plain loop over the same components.
std::vector<TQGameplay::PatternMovement*> Movements(int n) {
  Engine::World::Get().Reset();
  std::vector<TQGameplay::PatternMovement*> ms;
  for (int i = 0; i < n; ++i) {
    auto* m = Engine::GameObject::Create("M")->AddComponent<TQGameplay::PatternMovement>();
    m->SetPatternType(TQGameplay::PatternMovement::TYPE::SCALE);
    m->SetDuration(2.0f);
    m->SetLoops(-1);
    m->m_pingpong = true;
    m->Play(nullptr, static_cast<float>(i % 100) * 0.02f, 1.0f);
    ms.push_back(m);
  }
  Engine::World::Get().RunStarts();
  return ms;
}
void BM_Patterns10k_UpdatePass(benchmark::State& state) {
  auto ms = Movements(10000);
  Engine::Time::BeginFrame(1.0 / 60.0, 0.0);
  for (auto _ : state) Engine::World::Get().RunUpdate();
}
void BM_Patterns10k_Baseline(benchmark::State& state) {
  auto ms = Movements(10000);
  for (auto _ : state)
    for (auto* m : ms) m->Advance(1.0f / 60.0f);
}

// RemoveDuplicates on 1,000 items with about half repeated.
std::vector<int> Items() {
  Engine::Rng rng(3);
  std::vector<int> v;
  for (int i = 0; i < 1000; ++i) v.push_back(rng.Range(0, 500));
  return v;
}
void BM_RemoveDuplicates_Ours(benchmark::State& state) {
  auto v = Items();
  for (auto _ : state) benchmark::DoNotOptimize(TQGameplay::ArrayExt::RemoveDuplicates(v));
}
void BM_RemoveDuplicates_Baseline(benchmark::State& state) {
  auto v = Items();
  for (auto _ : state) {
    std::vector<int> out;
    for (int x : v)
      if (std::find(out.begin(), out.end(), x) == out.end()) out.push_back(x);
    benchmark::DoNotOptimize(out);
  }
}

}  // namespace

BENCHMARK(BM_ClosestPoint_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClosestPoint_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClosestPoint_AfterAnEdit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Place_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Place_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Patterns10k_UpdatePass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Patterns10k_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveDuplicates_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RemoveDuplicates_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
