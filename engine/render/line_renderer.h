#pragma once
// A line through points drawn as a flat ribbon that turns to face the main camera: its width
// follows `widthCurve` (times `widthMultiplier`) and its colour `colorGradient`, both over the
// line's length from 0 at the first point to 1 at the last. The scene pass draws it.

#include <memory>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/curve.h"
#include "engine/gpu/mesh.h"
#include "engine/gpu/shader.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"

namespace Engine {

class LineRenderer : public Behaviour {
 public:
  LineRenderer();
  ~LineRenderer() override;

  /// Points in world coordinates, or in the object's own when useWorldSpace is off.
  void SetPositions(std::vector<Vector3> points);
  /// Grows with copies of the last point (or the origin), or cuts the tail.
  void SetPositionCount(int count);
  int positionCount() const { return static_cast<int>(m_points.size()); }
  const std::vector<Vector3>& positions() const { return m_points; }
  /// Throws std::out_of_range for an index outside the points.
  Vector3 GetPosition(int index) const;
  void SetPosition(int index, Vector3 point);

  bool useWorldSpace = true;
  /// Joins the last point back to the first.
  bool loop = false;
  AnimationCurve widthCurve = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
  float widthMultiplier = 0.1f;
  Gradient colorGradient = Gradient::Between(Color::white(), Color::white());
  /// Null: the engine's line material (vertex colours, both sides, alpha blended).
  std::shared_ptr<Material> material;

  /// The ribbon in world coordinates for a viewer at `eye`: two vertices a point (left, right),
  /// two triangles a segment. Empty with fewer than two points.
  void BuildRibbon(Mesh& mesh, Vector3 eye) const;
  /// Rebuilds the ribbon this renderer draws, for a viewer at `eye`.
  const Mesh& UpdateRibbon(Vector3 eye);
  /// The material it is drawn with (null when even the engine's line shader is missing).
  const Material* drawMaterial() const;

  /// Its fields but the material, which the render module's material reader adds.
  static void Reflect(TypeBuilder<LineRenderer>& t);

 private:
  std::vector<Vector3> WorldPoints() const;

  std::vector<Vector3> m_points;
  std::unique_ptr<Mesh> m_ribbon;
};

}  // namespace Engine
