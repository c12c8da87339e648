#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/math.h"

namespace Engine {

/// A closed triangle mesh around a point cloud: vertices and triangle indices, three per face.
struct HullTriangles {
  std::vector<Vector3> vertices;
  std::vector<uint32_t> indices;
};

/// The convex hull of `points`, with no margin added, as the physics library builds it for a
/// convex mesh collider. Empty when there are fewer than four points or they span no volume.
HullTriangles BuildConvexHull(const std::vector<Vector3>& points);

}  // namespace Engine
