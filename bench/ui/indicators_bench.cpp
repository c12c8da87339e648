// One frame of edge markers for 200 off-screen targets (the goal: 2 ms a frame on two
// cores), beside a baseline that only projects the same 200 points through the camera, so
// the report can give ours / baseline. Variants: markers turned and scaled with distance;
// forward-line projection that reaches the screen (cached after the first frame); and the
// worst case, a forward line that never reaches it (1000 steps for every target every frame).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/base/random.h"
#include "engine/input/input.h"
#include "engine/object/sprite.h"
#include "engine/object/type_registry.h"
#include "engine/object/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_types.h"
#include "ui/OnScreenIndicators.h"

using Engine::Vector3;
using TQUserInterface::OnScreenIndicators;

namespace {

constexpr int TARGETS = 200;

enum class Projection { None, Reaches, Never };

struct Scene {
  Engine::Camera* camera = nullptr;
  OnScreenIndicators* indicators = nullptr;
  std::vector<Engine::GameObject*> targets;
};

Scene Build(Projection projection) {
  static bool registered = false;
  if (!registered) {
    Engine::RegisterEngineObjectTypes(Engine::TypeRegistry::Get());
    Engine::RegisterUiTypes(Engine::TypeRegistry::Get());
    registered = true;
  }
  Engine::World::Get().Reset();
  Engine::Screen::SetSize(540, 960);
  Scene s;
  Engine::GameObject* cam = Engine::GameObject::Create("Cam");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({0, 0, -10});
  s.camera = cam->AddComponent<Engine::Camera>();
  Engine::GameObject* canvasObject = Engine::GameObject::CreateWith<Engine::RectTransform>("Canvas");
  canvasObject->AddComponent<Engine::Canvas>();
  static_cast<Engine::RectTransform*>(canvasObject->transform())->SetSizeDelta({540, 960});
  Engine::GameObject* go = Engine::GameObject::CreateWith<Engine::RectTransform>("Indicators", canvasObject->transform());
  go->SetActive(false);
  s.indicators = go->AddComponent<OnScreenIndicators>();
  s.indicators->m_indicatorModel = Engine::Prefab::FromJson(
      {{"type", "Prefab"}, {"root", {{"name", "Marker"}, {"transform", {{"type", "RectTransform"}}}}}}, "bench-marker");
  s.indicators->m_rotate = true;
  s.indicators->m_scaleWithDistance = true;
  s.indicators->m_projectDirection = projection != Projection::None;
  go->SetActive(true);
  Engine::Rng rng(3);
  for (int i = 0; i < TARGETS; ++i) {
    // Around the view, 40 to 60 units from its axis: every one off screen.
    float a = rng.Range(0.0f, 6.2831853f), r = rng.Range(40.0f, 60.0f);
    Engine::GameObject* t = Engine::GameObject::Create("Target");
    Vector3 p{std::cos(a) * r, std::sin(a) * r, rng.Range(-5.0f, 20.0f)};
    t->transform()->SetPosition(p);
    Vector3 towards = Vector3{-p.x, -p.y, 0.0f}.normalized();
    t->transform()->SetRotation(Engine::Quaternion::LookRotation(projection == Projection::Never ? towards * -1.0f : towards));
    s.indicators->AddTarget(t);
    s.targets.push_back(t);
  }
  return s;
}

void RunFrames(benchmark::State& state, Projection projection) {
  Scene s = Build(projection);
  s.indicators->LateUpdate();
  for (auto _ : state) s.indicators->LateUpdate();
  state.counters["targets"] = TARGETS;
}

void BM_Indicators_Ours(benchmark::State& state) { RunFrames(state, Projection::None); }
void BM_Indicators_ProjectionCached_Ours(benchmark::State& state) { RunFrames(state, Projection::Reaches); }
void BM_Indicators_ProjectionNeverReaches_Ours(benchmark::State& state) { RunFrames(state, Projection::Never); }

void BM_Indicators_Baseline(benchmark::State& state) {
  Scene s = Build(Projection::None);
  for (auto _ : state) {
    for (Engine::GameObject* t : s.targets) {
      Vector3 p = t->transform()->position();
      benchmark::DoNotOptimize(s.camera->WorldToViewportPoint(p));
      benchmark::DoNotOptimize(s.camera->WorldToScreenPoint(p));
    }
  }
}

}  // namespace

BENCHMARK(BM_Indicators_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Indicators_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Indicators_ProjectionCached_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Indicators_ProjectionNeverReaches_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
