// Debug drawing on the CPU: a frame in which one collider renderer queues 1,000 colliders
// (boxes, spheres and triggers, each with its own colour) and the scene pass gathers them into
// its draw list; and grouping a navigation mesh of 100,000 triangles in 8 areas by area.

#include <benchmark/benchmark.h>

#include <memory>

#include "devtools/debugdraw/ColliderRenderer.h"
#include "devtools/debugdraw/NavMeshColors.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/gpu/graphics.h"
#include "engine/loop/application.h"
#include "engine/object/game_object.h"
#include "engine/render/immediate_draw.h"
#include "engine/scene/scene_manager.h"

namespace {

void ResetWorld() {
  Engine::Log::SetLevel(Engine::LogLevel::Warning);
  Engine::SceneManager::Reset();
  Engine::Application::Get().Reset();
  Engine::Application::Get().SetClock(std::make_unique<Engine::FixedClock>(60.0));
  Engine::Time::Reset();
  Engine::ImmediateDraw::Clear();
}

void BM_ThousandCollidersFrame(benchmark::State& state) {
  ResetWorld();
  Engine::GameObject* root = Engine::GameObject::Create("Colliders");
  Engine::Rng rng(3);
  for (int i = 0; i < 1000; ++i) {
    Engine::GameObject* go = Engine::GameObject::Create("C" + std::to_string(i), root->transform());
    go->transform()->SetPosition({rng.Range(-20.0f, 20.0f), rng.Range(0.0f, 5.0f), rng.Range(-20.0f, 20.0f)});
    if (i % 2 == 0) {
      auto* box = go->AddComponent<Engine::BoxCollider>();
      box->isTrigger = i % 10 == 0;
      box->size = {1, 2, 1};
    } else {
      go->AddComponent<Engine::SphereCollider>()->radius = 0.7f;
    }
  }
  root->AddComponent<TQTools::ColliderRenderer>();
  Engine::Application& app = Engine::Application::Get();
  app.RunFrame();
  Engine::DrawList list;
  for (auto _ : state) {
    app.RunFrame();  // the renderer's update queues the draws
    list.Clear();
    Engine::ImmediateDraw::Collect(list);
    benchmark::DoNotOptimize(list.entries().data());
  }
  state.counters["draws"] = static_cast<double>(list.entries().size());
  ResetWorld();
}
BENCHMARK(BM_ThousandCollidersFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GroupNavMeshTriangles(benchmark::State& state) {
  const int triangles = static_cast<int>(state.range(0));
  TQTools::NavMeshTriangulation t;
  Engine::Rng rng(5);
  const int vertices = triangles / 2 + 2;
  for (int i = 0; i < vertices; ++i) t.vertices.push_back({rng.Range(0.0f, 100.0f), 0, rng.Range(0.0f, 100.0f)});
  for (int i = 0; i < triangles; ++i) {
    for (int k = 0; k < 3; ++k) t.indices.push_back(rng.Range(0, vertices));
    // Areas come in runs, as neighbouring polygons share their surface.
    t.areas.push_back((i / 50) % 8);
  }
  for (auto _ : state) {
    TQTools::AreaSubMeshes g = TQTools::GroupTrianglesByArea(t);
    benchmark::DoNotOptimize(g.indices.data());
  }
}
BENCHMARK(BM_GroupNavMeshTriangles)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
