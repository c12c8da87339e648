#include "engine/render/render_scene.h"

#include <map>

#include "engine/object/world.h"
#include "engine/render/mesh_renderer.h"

namespace Engine {

namespace {
std::map<int, RenderScene::Provider>& Providers() {
  static std::map<int, RenderScene::Provider> p;
  return p;
}
int g_nextKey = 1;
}  // namespace

void RenderScene::Collect(DrawList& out) {
  for (MeshRenderer* r : World::Get().FindObjectsOfType<MeshRenderer>()) {
    if (!r->isActiveAndEnabled()) continue;
    auto* filter = r->GetComponent<MeshFilter>();
    if (!filter || !filter->mesh) continue;
    const Matrix4x4& m = r->transform()->localToWorldMatrix();
    int subs = filter->mesh->subMeshCount();
    for (int i = 0; i < subs; ++i) {
      size_t mi = std::min(static_cast<size_t>(i), r->sharedMaterials.size() - 1);
      if (r->sharedMaterials.empty() || !r->sharedMaterials[mi]) continue;
      out.AddMesh(*filter->mesh, i, m, *r->sharedMaterials[mi], r->gameObject()->layer());
    }
  }
  for (auto& [k, p] : Providers()) p(out);
}

int RenderScene::AddProvider(Provider p) {
  int k = g_nextKey++;
  Providers()[k] = std::move(p);
  return k;
}

void RenderScene::RemoveProvider(int key) { Providers().erase(key); }

}  // namespace Engine
