/*
 * Computes world boxes of renderers from their meshes' local boxes and merges them over a
 * hierarchy. To measure at another pose, MeasureAt really moves the object, runs the measurement
 * and moves it back, so the transform changes for the duration of the call. An all-zero box stands
 * for "nothing to measure" throughout.
 */
#include "devtools/debugdraw/RenderUtils.h"

#include "engine/gpu/graphics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"

namespace TQTools {

using Engine::Bounds;
using Engine::Vector3;

namespace {

// The comparison is exact. A box of no size away from the origin is not empty by this test and
// still counts in a union.
bool IsEmpty(const Bounds& b) {
  return b.center.x == 0 && b.center.y == 0 && b.center.z == 0 && b.extents.x == 0 && b.extents.y == 0 &&
         b.extents.z == 0;
}

}  // namespace

Bounds RenderUtils::RendererBounds(const Engine::MeshRenderer& renderer) {
  auto* filter = renderer.GetComponent<Engine::MeshFilter>();
  if (!filter || !filter->mesh) return {};
  const Engine::Matrix4x4& m = renderer.transform()->localToWorldMatrix();
  const Bounds& local = filter->mesh->bounds();
  const Vector3 mn = local.min(), mx = local.max();
  // Starts at a real corner, since growing a default box would pull the world origin into the
  // result.
  Bounds world(m.MultiplyPoint3x4(mn), Vector3::zero());
  // Bits 0, 1 and 2 of `c` pick the maximum on x, y and z: c = 5 gives (mx.x, mn.y, mx.z). All
  // eight corners are needed because a rotation can make any of them the outermost.
  for (int c = 0; c < 8; ++c)
    world.Encapsulate(m.MultiplyPoint3x4({c & 1 ? mx.x : mn.x, c & 2 ? mx.y : mn.y, c & 4 ? mx.z : mn.z}));
  return world;
}

Bounds RenderUtils::GetRenderableBounds(Engine::GameObject* object, bool includeInactive) {
  Bounds total;
  bool any = false;
  if (!object) return total;
  for (Engine::MeshRenderer* r : object->GetComponentsInChildren<Engine::MeshRenderer>(includeInactive)) {
    const Bounds b = RendererBounds(*r);
    if (IsEmpty(b)) continue;
    // The first box is copied rather than merged, so the zero box in `total` does not stretch the
    // union to the origin.
    if (any) {
      total.Encapsulate(b);
    } else {
      total = b;
      any = true;
    }
  }
  return total;
}

// `object` must not be null; the callers here test it first.
Bounds RenderUtils::MeasureAt(Engine::GameObject* object, Vector3 position, Engine::Quaternion rotation, Vector3 scale,
                              const std::function<Bounds()>& measure) {
  Engine::Transform* t = object->transform();
  // Members initialise in declaration order, so `t` must stay first for the others to read the
  // pose through it. Position and rotation are saved through the same kind of accessor that
  // restores them, and the scale is the local one.
  struct RestorePose {
    Engine::Transform* t;
    Vector3 position = t->position();
    Engine::Quaternion rotation = t->rotation();
    Vector3 scale = t->localScale();
    ~RestorePose() {
      t->SetPositionAndRotation(position, rotation);
      t->SetLocalScale(scale);
    }
  } restore{t};
  t->SetPositionAndRotation(position, rotation);
  t->SetLocalScale(scale);
  return measure();
}

Bounds RenderUtils::GetRenderableBounds(Engine::GameObject* object, Vector3 position, Engine::Quaternion rotation,
                                        Vector3 scale, bool includeInactive) {
  if (!object) return {};
  return MeasureAt(object, position, rotation, scale, [&] { return GetRenderableBounds(object, includeInactive); });
}

Bounds RenderUtils::GetLocalRenderableBounds(Engine::GameObject* object, bool includeChildren, bool includeInactive) {
  if (!object) return {};
  return MeasureAt(object, Vector3::zero(), Engine::Quaternion::identity(), object->transform()->localScale(), [&] {
    if (includeChildren) return GetRenderableBounds(object, includeInactive);
    auto* own = object->GetComponent<Engine::MeshRenderer>();
    return own ? RendererBounds(*own) : Bounds{};
  });
}

void RenderUtils::RenderActionRecursive(Engine::GameObject* object,
                                        const std::function<void(Engine::MeshRenderer&)>& action, bool includeInactive) {
  if (!object) return;
  for (Engine::MeshRenderer* r : object->GetComponentsInChildren<Engine::MeshRenderer>(includeInactive)) action(*r);
}

bool RenderUtils::IsVisibleByCamera(const Engine::MeshRenderer& renderer, const Engine::Camera& camera) {
  // The box can be larger than the mesh, so a true result does not prove that a triangle is in
  // view.
  const Engine::CameraView view =
      Engine::CameraView::Perspective(camera.transform()->position(), camera.transform()->rotation(), camera.fieldOfView,
                                      camera.aspect(), camera.nearClipPlane, camera.farClipPlane);
  return Engine::Graphics::Intersects(view, RendererBounds(renderer));
}

}  // namespace TQTools
