/*
 * Turns a list of points into a viewer-facing strip of triangles whose width and colour vary along
 * it. UpdateRibbon runs BuildRibbon on the renderer's own mesh; that takes the points through
 * WorldPoints, measures the distance along them and sets two vertices at each point, to either
 * side in the direction Across returns. The same mesh is refilled on every call, so the returned
 * reference shows only the latest viewer's ribbon.
 */
#include "engine/render/line_renderer.h"

#include "engine/object/type_registry.h"

#include <stdexcept>
#include <string>

namespace Engine {

namespace {
const std::shared_ptr<Material>& LineMaterial() {
  static std::shared_ptr<Material> m;
  // While the shader cannot be found the pointer stays null, so later calls look again.
  if (!m) {
    if (auto shader = Shader::Find("Millrace/Line")) {
      m = std::make_shared<Material>(shader, "Line");
      m->SetColor("_Color", Color::white());
    }
  }
  return m;
}

// A unit side vector across the line at a point: perpendicular to the line and to the view.
Vector3 Across(Vector3 tangent, Vector3 toEye, Vector3 previous) {
  Vector3 side = Vector3::Cross(tangent, toEye);
  // A line seen end-on gives no usable cross product, so the previous point's side is kept, which
  // avoids a twist. With none to keep, up is tried, then right for a vertical line.
  if (side.sqrMagnitude() > 1e-12f) return side.normalized();
  if (previous.sqrMagnitude() > 0.0f) return previous;
  side = Vector3::Cross(tangent, Vector3::up());
  if (side.sqrMagnitude() < 1e-12f) side = Vector3::Cross(tangent, Vector3::right());
  return side.normalized();
}
}  // namespace

LineRenderer::LineRenderer() : m_ribbon(std::make_unique<Mesh>("LineRibbon")) {}
LineRenderer::~LineRenderer() = default;

void LineRenderer::SetPositions(std::vector<Vector3> points) { m_points = std::move(points); }

void LineRenderer::SetPositionCount(int count) {
  count = std::max(count, 0);
  Vector3 fill = m_points.empty() ? Vector3::zero() : m_points.back();
  m_points.resize(static_cast<size_t>(count), fill);
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount())
    throw std::out_of_range("LineRenderer: point " + std::to_string(index) + " of " + std::to_string(positionCount()));
  return m_points[static_cast<size_t>(index)];
}

void LineRenderer::SetPosition(int index, Vector3 point) {
  if (index < 0 || index >= positionCount())
    throw std::out_of_range("LineRenderer: point " + std::to_string(index) + " of " + std::to_string(positionCount()));
  m_points[static_cast<size_t>(index)] = point;
}

const Material* LineRenderer::drawMaterial() const { return material ? material.get() : LineMaterial().get(); }

std::vector<Vector3> LineRenderer::WorldPoints() const {
  if (useWorldSpace) return m_points;
  std::vector<Vector3> out;
  out.reserve(m_points.size());
  const Matrix4x4& m = transform()->localToWorldMatrix();
  for (Vector3 p : m_points) out.push_back(m.MultiplyPoint(p));
  return out;
}

void LineRenderer::BuildRibbon(Mesh& mesh, Vector3 eye) const {
  std::vector<Vector3> pts = WorldPoints();
  // Repeating the first point lets the closing segment be built like the others. Two points would
  // only retrace their one segment, so they stay open.
  if (loop && pts.size() > 2) pts.push_back(pts.front());
  mesh.Clear();
  size_t n = pts.size();
  if (n < 2) return;
  std::vector<float> along(n, 0.0f);
  // Running distances of 0, 1 and 4 become u values of 0, 0.25 and 1, so the curves follow length
  // and not point count.
  for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + Vector3::Distance(pts[i - 1], pts[i]);
  float total = along.back();
  std::vector<Vector3> vertices;
  std::vector<Color> colors;
  vertices.reserve(2 * n);
  colors.reserve(2 * n);
  Vector3 side;
  for (size_t i = 0; i < n; ++i) {
    // With no length at all, points are spread by their index so the curves still apply.
    float u = total > 0.0f ? along[i] / total : static_cast<float>(i) / static_cast<float>(n - 1);
    // In a closed line the last entry equals the first, so the neighbours across the seam are n -
    // 2 and 1. For A, B, C, A both ends use C and B and get the same tangent.
    Vector3 prev = i > 0 ? pts[i - 1] : (loop && n > 2 ? pts[n - 2] : pts[i]);
    Vector3 next = i + 1 < n ? pts[i + 1] : (loop && n > 2 ? pts[1] : pts[i]);
    Vector3 tangent = (next - prev).normalized();
    side = Across(tangent, (eye - pts[i]).normalized(), side);
    float half = 0.5f * widthMultiplier * std::max(widthCurve.Evaluate(u), 0.0f);
    vertices.push_back(pts[i] - side * half);
    vertices.push_back(pts[i] + side * half);
    Color c = colorGradient.Evaluate(u);
    colors.push_back(c);
    colors.push_back(c);
  }
  std::vector<uint32_t> triangles;
  triangles.reserve(6 * (n - 1));
  for (uint32_t i = 0; i + 1 < n; ++i) {
    // Joins the vertex pairs of points i and i + 1: for i = 1 the indices are 2 to 5, giving
    // triangles 2 4 3 and 3 4 5.
    uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
    triangles.insert(triangles.end(), {a, c, b, b, c, d});
  }
  mesh.SetVertices(std::move(vertices));
  mesh.SetColors(std::move(colors));
  mesh.SetTriangles(triangles);
  mesh.RecalculateBounds();
}

const Mesh& LineRenderer::UpdateRibbon(Vector3 eye) {
  BuildRibbon(*m_ribbon, eye);
  return *m_ribbon;
}

void LineRenderer::Reflect(TypeBuilder<LineRenderer>& t) {
  t.Field("positions", &LineRenderer::m_points).Field("useWorldSpace", &LineRenderer::useWorldSpace);
  t.Field("loop", &LineRenderer::loop).Field("widthCurve", &LineRenderer::widthCurve);
  t.Field("widthMultiplier", &LineRenderer::widthMultiplier);
}

}  // namespace Engine
