/*
 * Gathers a frame's draws into one list: mesh renderers, then sprites, ribbons, immediate draws
 * and the registered providers. The sprites' quad, shaders and materials live in a static between
 * calls, and each call writes the renderers' current values into the materials. Providers stay
 * registered until removed by the key AddProvider returned.
 */
#include "engine/render/render_scene.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/gpu/primitives.h"
#include "engine/object/world.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/immediate_draw.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_cache.h"

namespace Engine {

namespace {
std::map<int, RenderScene::Provider>& Providers() {
  static std::map<int, RenderScene::Provider> p;
  return p;
}
// Keys only grow and the map is ordered by key, so providers run in the order they were added,
// even after some are removed.
int g_nextKey = 1;

// Sprites share one quad; each renderer has its own material (texture, part, tint).
struct SpriteDraws {
  std::shared_ptr<Mesh> quad;
  std::shared_ptr<Shader> shader;
  std::shared_ptr<Shader> opaqueShader;
  std::unordered_map<int32_t, std::unique_ptr<Material>> materials;
};
SpriteDraws& Sprites() {
  static SpriteDraws s;
  return s;
}

void CollectSprites(DrawList& out) {
  SpriteDraws& sd = Sprites();
  auto renderers = World::Get().FindObjectsOfType<SpriteRenderer>();
  if (renderers.empty()) return;
  if (!sd.quad) sd.quad = Primitives::CreateQuad();
  if (!sd.shader) sd.shader = Shader::Find("Millrace/Sprite");
  if (!sd.shader) return;
  if (!sd.opaqueShader) sd.opaqueShader = Shader::Find("Millrace/SpriteOpaque");
  // Draw back to front by sorting order, then by distance along z.
  std::stable_sort(renderers.begin(), renderers.end(), [](SpriteRenderer* a, SpriteRenderer* b) {
    // At equal sorting order, z 5 is drawn before z 2; full ties keep the order they were found
    // in.
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->transform()->position().z > b->transform()->position().z;
  });
  for (SpriteRenderer* r : renderers) {
    if (!r->isActiveAndEnabled() || !r->sprite) continue;
    auto tex = TextureCache::Get(r->sprite->texture);
    if (!tex) continue;
    auto& mat = sd.materials[r->GetInstanceID()];
    const auto& shader = r->opaque && sd.opaqueShader ? sd.opaqueShader : sd.shader;
    // The material is kept from call to call and made anew only when the shader differs, as when
    // `opaque` is switched.
    if (!mat || mat->shader() != shader) mat = std::make_unique<Material>(shader, "Sprite");
    const Sprite& sp = *r->sprite;
    float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    // A rect without width stands for the whole texture. In a 256x128 texture, the rect (64, 0,
    // 32, 32) gives _UVRect (0.25, 0, 0.125, 0.25).
    Rect px = sp.rect.width > 0 ? sp.rect : Rect(0, 0, tw, th);
    mat->SetTexture("_MainTex", tex);
    mat->SetColor("_Color", r->color);
    mat->SetVector("_UVRect", {px.x / tw, px.y / th, px.width / tw, px.height / th});
    float ppu = sp.pixelsPerUnit > 0 ? sp.pixelsPerUnit : 100.0f;
    Vector3 size{px.width / ppu * (r->flipX ? -1.0f : 1.0f), px.height / ppu * (r->flipY ? -1.0f : 1.0f), 1.0f};
    // A flip makes the size negative; the absolute value keeps the offset unchanged by it. 32
    // pixels at 100 per unit are 0.32 units: pivot.x 0 shifts the quad by 0.16, pivot.x 0.5 by
    // nothing.
    Vector3 pivot{(0.5f - sp.pivot.x) * std::fabs(size.x), (0.5f - sp.pivot.y) * std::fabs(size.y), 0.0f};
    Matrix4x4 m = r->transform()->localToWorldMatrix() * Matrix4x4::Translate(pivot) * Matrix4x4::Scale(size);
    out.AddMesh(*sd.quad, 0, m, *mat, r->gameObject()->layer());
    out.LastEntry().background = r->background;
  }
}
// Ribbons face the main camera; without one, a viewer far down -z (where cameras usually are).
void CollectLines(DrawList& out) {
  auto lines = World::Get().FindObjectsOfType<LineRenderer>();
  if (lines.empty()) return;
  Camera* cam = Camera::main();
  Vector3 eye = cam ? cam->transform()->position() : Vector3(0.0f, 0.0f, -1e6f);
  for (LineRenderer* r : lines) {
    const Material* mat = r->drawMaterial();
    if (!r->isActiveAndEnabled() || !mat) continue;
    const Mesh& ribbon = r->UpdateRibbon(eye);
    if (ribbon.vertexCount() == 0) continue;
    // The ribbon is built in world coordinates already, hence the identity matrix.
    out.AddMesh(ribbon, 0, Matrix4x4::identity(), *mat, r->gameObject()->layer());
  }
}
}  // namespace

void RenderScene::Collect(DrawList& out) {
  for (MeshRenderer* r : World::Get().FindObjectsOfType<MeshRenderer>()) {
    if (!r->isActiveAndEnabled()) continue;
    auto* filter = r->GetComponent<MeshFilter>();
    if (!filter || !filter->mesh) continue;
    const Matrix4x4& m = r->transform()->localToWorldMatrix();
    int subs = filter->mesh->subMeshCount();
    for (int i = 0; i < subs; ++i) {
      // Sub-meshes past the last material reuse it: three sub-meshes with two materials take 0, 1,
      // 1. With no materials, size() - 1 wraps to the largest size_t, and the empty test below
      // skips the draw before mi is used.
      size_t mi = std::min(static_cast<size_t>(i), r->sharedMaterials.size() - 1);
      if (r->sharedMaterials.empty() || !r->sharedMaterials[mi]) continue;
      out.AddMesh(*filter->mesh, i, m, *r->sharedMaterials[mi], r->gameObject()->layer());
    }
  }
  CollectSprites(out);
  CollectLines(out);
  ImmediateDraw::Collect(out);
  // A provider must not remove itself while it runs, as the loop still stands on its entry.
  for (auto& [k, p] : Providers()) p(out);
}

int RenderScene::AddProvider(Provider p) {
  int k = g_nextKey++;
  Providers()[k] = std::move(p);
  return k;
}

void RenderScene::RemoveProvider(int key) { Providers().erase(key); }

}  // namespace Engine
