#pragma once
// Draws one collider for the current frame: boxes and spheres from a unit cube and a
// unit-diameter sphere, convex mesh colliders from their hull, in a translucent colour
// (a trigger's colour for triggers) just in front of and just after the scene's own meshes.

#include <memory>

#include "engine/base/math.h"
#include "engine/gpu/mesh.h"
#include "engine/gpu/shader.h"
#include "engine/physics_components/physics_components.h"

namespace TQTools {

class ColliderRenderUtility {
 public:
  static constexpr float DEPTH_BIAS = -1.0f;
  static constexpr int QUEUE_OFFSET = 1;

  /// Queues the collider's draw; kinds other than box, sphere and mesh draw nothing.
  static void RenderCollider(const Engine::Collider& collider, Engine::Color color, Engine::Color triggerColor);

  /// Shared resources, made on first use.
  static std::shared_ptr<Engine::Material> NormalMaterial();
  static std::shared_ptr<Engine::Material> TriggerMaterial();
  static std::shared_ptr<Engine::Mesh> UnitCube();
  static std::shared_ptr<Engine::Mesh> UnitSphere();

  /// The triangles of the convex hull of `points` (Bullet's reduced hull of a convex shape);
  /// an empty mesh for fewer than four points.
  static std::shared_ptr<Engine::Mesh> HullMesh(const std::vector<Engine::Vector3>& points);
  /// The hull of a mesh collider's points, built once per collider and kept until its
  /// points change.
  static std::shared_ptr<Engine::Mesh> ColliderHull(const Engine::MeshCollider& collider);
};

}  // namespace TQTools
