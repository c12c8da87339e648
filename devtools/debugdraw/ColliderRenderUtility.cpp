/*
 * Maps a collider to a shared mesh, a matrix and a material, and queues one immediate draw for it.
 * Boxes and spheres only need a scaled unit mesh, while a mesh collider needs a hull, which is
 * costly to build and so is cached by instance ID. Materials, unit meshes and the cache are
 * function-local statics that live until the program ends.
 */
#include "devtools/debugdraw/ColliderRenderUtility.h"

#include <unordered_map>

#include "engine/gpu/primitives.h"
#include "engine/object/game_object.h"
#include "engine/physics/convex_hull.h"
#include "engine/render/immediate_draw.h"

namespace TQTools {

using Engine::Matrix4x4;
using Engine::Vector3;

namespace {

struct HullCacheEntry {
  // A copy of the points the hull was built from, kept to notice when the collider's points
  // change.
  std::vector<Vector3> points;
  std::shared_ptr<Engine::Mesh> mesh;
};
std::unordered_map<int32_t, HullCacheEntry>& HullCache() {
  static std::unordered_map<int32_t, HullCacheEntry> s_cache;
  return s_cache;
}

}  // namespace

std::shared_ptr<Engine::Material> ColliderRenderUtility::NormalMaterial() {
  static std::shared_ptr<Engine::Material> s_material =
      std::make_shared<Engine::Material>(Engine::Shader::Find("Millrace/DebugColor"), "ColliderRenderer");
  return s_material;
}

std::shared_ptr<Engine::Material> ColliderRenderUtility::TriggerMaterial() {
  // A separate copy of the normal material, so changing one does not alter the other. The colour
  // comes from the draw settings in both cases.
  static std::shared_ptr<Engine::Material> s_material = std::make_shared<Engine::Material>(*NormalMaterial());
  return s_material;
}

std::shared_ptr<Engine::Mesh> ColliderRenderUtility::UnitCube() {
  static std::shared_ptr<Engine::Mesh> s_cube = Engine::Primitives::CreateCube();
  return s_cube;
}

std::shared_ptr<Engine::Mesh> ColliderRenderUtility::UnitSphere() {
  static std::shared_ptr<Engine::Mesh> s_sphere = Engine::Primitives::CreateSphere();
  return s_sphere;
}

std::shared_ptr<Engine::Mesh> ColliderRenderUtility::HullMesh(const std::vector<Vector3>& points) {
  auto mesh = std::make_shared<Engine::Mesh>("ColliderHull");
  Engine::HullTriangles hull = Engine::BuildConvexHull(points);
  // No triangles means no hull; callers get a valid mesh without submeshes, never null.
  if (hull.indices.empty()) return mesh;
  mesh->SetVertices(std::move(hull.vertices));
  mesh->SetTriangles(hull.indices);
  mesh->RecalculateBounds();
  return mesh;
}

std::shared_ptr<Engine::Mesh> ColliderRenderUtility::ColliderHull(const Engine::MeshCollider& collider) {
  // A collider seen for the first time gets an empty entry here, whose null mesh forces the first
  // build.
  HullCacheEntry& entry = HullCache()[collider.GetInstanceID()];
  // The size test must come first: std::equal is given no end for the second range and would read
  // past a shorter point list. The comparison is exact, so the slightest move of a point rebuilds
  // the hull.
  if (!entry.mesh || entry.points.size() != collider.points.size() ||
      !std::equal(entry.points.begin(), entry.points.end(), collider.points.begin(),
                  [](const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; })) {
    entry.points = collider.points;
    // An empty hull is stored too, so a collider with too few points is not rebuilt on every draw.
    entry.mesh = HullMesh(collider.points);
  }
  return entry.mesh;
}

void ColliderRenderUtility::RenderCollider(const Engine::Collider& collider, Engine::Color color,
                                           Engine::Color triggerColor) {
  // Each draw carries its own colour: two renderers of different colours in one frame must
  // not both take the colour set last.
  Engine::DrawMeshSettings settings;
  settings.layer = collider.gameObject()->layer();
  settings.color = collider.isTrigger ? triggerColor : color;
  settings.depthBias = DEPTH_BIAS;
  settings.queueOffset = QUEUE_OFFSET;
  const std::shared_ptr<Engine::Material> material = collider.isTrigger ? TriggerMaterial() : NormalMaterial();
  const Matrix4x4& localToWorld = collider.transform()->localToWorldMatrix();
  if (const auto* box = dynamic_cast<const Engine::BoxCollider*>(&collider)) {
    // Read from right to left: scale, then offset, then the object's transform. With size (2, 1,
    // 1) and centre (0, 1, 0) the cube corner (0.5, 0.5, 0.5) becomes (1, 0.5, 0.5), then (1, 1.5,
    // 0.5) in local space.
    Engine::ImmediateDraw::DrawMesh(UnitCube(), localToWorld * Matrix4x4::Translate(box->center) * Matrix4x4::Scale(box->size),
                                    material, settings);
  } else if (const auto* sphere = dynamic_cast<const Engine::SphereCollider*>(&collider)) {
    // The shared sphere has diameter 1, so its scale is the diameter: radius 0.5 gives 1. An
    // uneven object scale stretches the drawn sphere.
    const float d = sphere->radius * 2.0f;
    Engine::ImmediateDraw::DrawMesh(UnitSphere(), localToWorld * Matrix4x4::Translate(sphere->center) * Matrix4x4::Scale({d, d, d}),
                                    material, settings);
  } else if (const auto* meshCollider = dynamic_cast<const Engine::MeshCollider*>(&collider)) {
    std::shared_ptr<Engine::Mesh> hull = ColliderHull(*meshCollider);
    // Hull points are already in the collider's local space, so no further matrix is needed. A
    // hull without triangles is skipped.
    if (hull->subMeshCount() > 0) Engine::ImmediateDraw::DrawMesh(hull, localToWorld, material, settings);
  }
}

}  // namespace TQTools
