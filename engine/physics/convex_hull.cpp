/*
 * Feeds a point cloud to Bullet and copies back the triangulated hull, leaving the result empty
 * when no hull can be built.
 */
#include "engine/physics/convex_hull.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btShapeHull.h>

namespace Engine {

HullTriangles BuildConvexHull(const std::vector<Vector3>& points) {
  HullTriangles out;
  if (points.size() < 4) return out;
  btConvexHullShape shape;
  // False puts off the bounds update, so it is done once, after the last point and the margin are
  // set.
  for (const Vector3& p : points) shape.addPoint(btVector3(p.x, p.y, p.z), false);
  shape.setMargin(0.0f);  // Bullet pads convex shapes by a margin; keep the points themselves
  shape.recalcLocalAabb();
  btShapeHull hull(&shape);
  if (!hull.buildHull(0.0f) || hull.numTriangles() == 0) return out;
  out.vertices.reserve(static_cast<size_t>(hull.numVertices()));
  for (int i = 0; i < hull.numVertices(); ++i) {
    const btVector3& v = hull.getVertexPointer()[i];
    out.vertices.push_back({v.x(), v.y(), v.z()});
  }
  out.indices.assign(hull.getIndexPointer(), hull.getIndexPointer() + hull.numIndices());
  return out;
}

}  // namespace Engine
