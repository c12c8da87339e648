#pragma once
// The navigation mesh: built by Recast from the scene's static geometry (every active mesh
// whose object carries a NavMeshStatic marker, with that marker's area), held and queried by
// Detour. Its triangulation gives every triangle its area.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/math.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"

namespace Engine {

/// Marks its object's mesh as static ground for the navigation mesh, in `area` (0..62).
class NavMeshStatic : public Behaviour {
 public:
  static void Reflect(Engine::TypeBuilder<NavMeshStatic>& t);
  int32_t area = 0;
};

struct NavMeshBuildSettings {
  float cellSize = 0.1f;
  float cellHeight = 0.05f;
  float agentHeight = 1.0f;
  float agentRadius = 0.2f;
  float agentMaxClimb = 0.2f;
  float agentMaxSlope = 45.0f;  // degrees
};

struct NavMeshTriangles {
  std::vector<Vector3> vertices;
  std::vector<int32_t> indices;  // three per triangle
  std::vector<int32_t> areas;    // one per triangle
};

class NavMesh {
 public:
  static constexpr int32_t MAX_AREA = 62;

  /// Said just before a new mesh replaces the current one (also its first build).
  static Event<>& OnPreUpdate();

  /// Rebuilds from the scene's static geometry. False, with a log line, when there is none
  /// or Recast or Detour cannot build it; the previous mesh is then kept. Throws
  /// std::invalid_argument for a marker whose area is outside 0..62.
  static bool BuildFromScene(const NavMeshBuildSettings& settings = {});
  /// The same from triangles given directly (one area per triangle).
  static bool Build(const NavMeshTriangles& geometry, const NavMeshBuildSettings& settings = {});
  static bool HasMesh();
  static void Clear();

  /// The built mesh's polygons as triangles, with their areas (empty when none is built).
  static NavMeshTriangles CalculateTriangulation();
  /// The nearest point on the mesh within `maxDistance` of `point`, and its area.
  struct Hit {
    Vector3 position;
    int32_t area = 0;
  };
  static std::optional<Hit> SamplePosition(Vector3 point, float maxDistance);
};

}  // namespace Engine
