// One sphere paint into a square's texture of 512², 1,024² and 2,048², drawn and finished on
// the device (the CPU's choice of triangles near the brush included), beside a baseline measured in the same run: a plain clear of the same texture
// (the least any draw into it costs). Run with `taskset -c 0,1` and LP_NUM_THREADS=2 for the
// two-core figures. The work runs on the rasterizer's threads while this one waits in
// glFinish, so every figure is real time: CPU time would count only the waiting thread.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/gpu/context.h"
#include "engine/gpu/graphics.h"
#include "engine/gpu/shader.h"
#include "engine/loop/application.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "engine/paint/paint.h"
#include "engine/render/mesh_renderer.h"
#include "engine/base/asset_root.h"

using namespace Engine;

namespace {

std::unique_ptr<GpuContext> g_context;

// A unit square facing -z, of cells x cells quads, whose UVs are its position + 0.5.
std::shared_ptr<Mesh> Grid(int cells) {
  auto m = std::make_shared<Mesh>("Grid");
  std::vector<Vector3> vertices;
  std::vector<Vector2> uvs;
  for (int y = 0; y <= cells; ++y)
    for (int x = 0; x <= cells; ++x) {
      Vector2 uv(static_cast<float>(x) / static_cast<float>(cells), static_cast<float>(y) / static_cast<float>(cells));
      vertices.push_back({uv.x - 0.5f, uv.y - 0.5f, 0.0f});
      uvs.push_back(uv);
    }
  std::vector<uint32_t> triangles;
  auto at = [cells](int x, int y) { return static_cast<uint32_t>(y * (cells + 1) + x); };
  for (int y = 0; y < cells; ++y)
    for (int x = 0; x < cells; ++x)
      triangles.insert(triangles.end(), {at(x, y), at(x + 1, y + 1), at(x + 1, y), at(x, y), at(x, y + 1), at(x + 1, y + 1)});
  m->SetNormals(std::vector<Vector3>(vertices.size(), Vector3::back()));
  m->SetVertices(std::move(vertices));
  m->SetUVs(0, uvs);
  m->SetTriangles(triangles);
  m->RecalculateBounds();
  return m;
}

struct Scene {
  MeshRenderer* renderer = nullptr;
  SpherePainter* painter = nullptr;
};

Scene Build(int size, int cells, float radius) {
  GameObject* go = GameObject::Create("Target");
  go->AddComponent<MeshFilter>()->mesh = Grid(cells);
  auto* r = go->AddComponent<MeshRenderer>();
  auto material = std::make_shared<Material>(Shader::Find("Millrace/Unlit"), "Target");
  auto base = std::make_shared<Texture2D>(size, size);
  base->Apply();
  material->SetTexture("_MainTex", base);
  r->sharedMaterials = {material};
  auto* p = GameObject::Create("Painter")->AddComponent<SpherePainter>();
  p->radius = radius;
  p->color = Color::red();
  // The first paint makes the texture; it is not what is measured.
  p->Paint(Vector3::zero(), Quaternion::identity());
  PaintQueue::Flush();
  Graphics::Finish();
  return {r, p};
}

// cells: the mesh's resolution (1: two triangles, so every paint draws the whole texture);
// the brush's radius is a share of the square's side.
void SpherePaint(benchmark::State& state, int cells, float radius) {
  int size = static_cast<int>(state.range(0));
  Scene s = Build(size, cells, radius);
  float x = 0.0f;
  for (auto _ : state) {
    x = x > 0.1f ? -0.1f : x + 0.01f;
    s.painter->Paint({x, 0.0f, 0.0f}, Quaternion::identity());
    PaintQueue::Flush();
    Graphics::Finish();
  }
  state.counters["texels"] = static_cast<double>(size) * size;
  World::Get().DestroyImmediate(s.renderer->gameObject());
  World::Get().DestroyImmediate(s.painter->gameObject());
  PaintQueue::Reset();
}

// A spot a fifth of the object across on a mesh of 512 triangles, as a nozzle paints.
void BM_SpherePaint(benchmark::State& state) { SpherePaint(state, 16, 0.1f); }
// The worst case: two triangles, so the whole texture is drawn whatever the brush's size.
void BM_SpherePaintWholeTexture(benchmark::State& state) { SpherePaint(state, 1, 0.4f); }

void BM_ClearBaseline(benchmark::State& state) {
  int size = static_cast<int>(state.range(0));
  RenderTextureDescriptor d;
  d.width = d.height = size;
  d.depthBits = 0;
  RenderTexture rt(d);
  for (auto _ : state) {
    Graphics::SetRenderTarget(&rt);
    Graphics::Clear(false, true, Color::white());
    Graphics::Finish();
  }
  Graphics::SetRenderTarget(nullptr);
}

BENCHMARK(BM_ClearBaseline)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpherePaint)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpherePaintWholeTexture)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  try {
    g_context = GpuContext::Create({});
  } catch (const GpuUnavailable& e) {
    std::fprintf(stderr, "no GPU: %s\n", e.what());
    return 1;
  }
  SetAssetRoot(Engine::BuiltInAssetRoot());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Shader::ClearCache();
  g_context.reset();
  return 0;
}
