#include "game/board/WheelModel.h"

#include <algorithm>
#include <cmath>

#include "engine/gpu/mesh.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"
#include "engine/render/mesh_renderer.h"

namespace {

using Engine::Color;
using Engine::Quaternion;
using Engine::Vector3;

// Positions, normals and colours run in parallel, one entry per vertex, and i indexes into them.
// Each box adds 24 vertices and 36 indices.
struct MeshBuilder {
  std::vector<Vector3> v, n;
  std::vector<Color> c;
  std::vector<uint32_t> i;

  // A box of half-extents h, rotated by q about the origin and moved to p.
  void Box(Vector3 p, Vector3 h, Quaternion q, Color col) {
    const Vector3 axes[3] = {q * Vector3::right(), q * Vector3::up(), q * Vector3::forward()};
    const float ext[3] = {h.x, h.y, h.z};
    for (int a = 0; a < 3; ++a)
      for (float s : {-1.0f, 1.0f}) {
        Vector3 normal = axes[a] * s;
        // The other two axes follow in cyclic order: for a = 2 (z), u runs along x and w along y.
        Vector3 u = axes[(a + 1) % 3] * ext[(a + 1) % 3];
        Vector3 w = axes[(a + 2) % 3] * ext[(a + 2) % 3];
        Vector3 centre = p + normal * ext[a];
        // Taken before the corners are added, so it is the index of this face's first corner.
        // Corners are not shared between faces, since each face needs its own normal.
        uint32_t base = static_cast<uint32_t>(v.size());
        for (Vector3 corner : {centre - u - w, centre + u - w, centre + u + w, centre - u + w}) {
          v.push_back(corner);
          n.push_back(normal);
          c.push_back(col);
        }
        // Clockwise on screen when seen from outside the face (the GPU layer's front faces):
        // then Cross(b - a, c - a) points out of the face, as for the engine's primitives.
        bool outward = Vector3::Dot(Vector3::Cross(u, w), normal) > 0.0f;
        // Because the axes are cyclic, u x w points along the normal for s = 1 and against it for
        // s = -1, so the two sides of a box need opposite orders.
        if (outward) i.insert(i.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        else i.insert(i.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
      }
  }
};

}  // namespace

void WheelModel::Awake() {
  auto* filter = GetComponent<Engine::MeshFilter>();
  if (!filter) filter = gameObject()->AddComponent<Engine::MeshFilter>();
  MeshBuilder b;
  const int sides = 12;
  for (int k = 0; k < sides; ++k) {
    float a = 360.0f * static_cast<float>(k) / static_cast<float>(sides);
    b.Box({0, 0, 0}, {hubRadius, hubRadius * 0.27f, depth * 0.6f}, Quaternion::Euler(0, 0, a), hubColor);
  }
  for (int k = 0; k < bladeCount; ++k) {
    float a = 360.0f * static_cast<float>(k) / static_cast<float>(std::max(1, bladeCount));
    Quaternion q = Quaternion::Euler(0, 0, a);
    Vector3 mid = q * Vector3(hubRadius + bladeLength * 0.5f, 0, 0);
    b.Box(mid, {bladeLength * 0.5f, bladeWidth * 0.5f, depth * 0.5f}, q, color);
    // A paddle at the blade's end, across the blade: what the water pushes.
    Vector3 tip = q * Vector3(hubRadius + bladeLength, 0, 0);
    b.Box(tip, {bladeWidth * 0.35f, bladeWidth * 1.4f * paddleScale, depth * 0.55f}, q, color * 0.85f + Color(0, 0, 0, 0.15f));
  }
  // Rims: rings of short boxes, darker than the blades, just inside the paddles and halfway out.
  const float rims[2] = {hubRadius + bladeLength * 0.86f, hubRadius + bladeLength * 0.5f};
  const Color rimColour = color * 0.7f + Color(0, 0, 0, 0.3f);
  for (int r = 0; r < std::clamp(rimCount, 0, 2); ++r) {
    const int segments = 28;
    const float radius = rims[r];
    const float half = radius * 3.14159265f / static_cast<float>(segments) * 1.08f;
    for (int k = 0; k < segments; ++k) {
      float a = 360.0f * (static_cast<float>(k) + 0.5f) / static_cast<float>(segments);
      Quaternion q = Quaternion::Euler(0, 0, a);
      b.Box(q * Vector3(radius, 0, 0), {bladeWidth * 0.28f, half, depth * 0.35f}, q, rimColour);
    }
  }
  auto mesh = std::make_shared<Engine::Mesh>("Wheel");
  mesh->SetVertices(std::move(b.v));
  mesh->SetNormals(std::move(b.n));
  mesh->SetColors(std::move(b.c));
  mesh->SetIndices(b.i, Engine::MeshTopology::Triangles);
  mesh->RecalculateBounds();
  filter->mesh = mesh;
}

void WheelModel::Reflect(Engine::TypeBuilder<WheelModel>& t) {
  t.Field("bladeCount", &WheelModel::bladeCount).Within(1, 64).Field("hubRadius", &WheelModel::hubRadius);
  t.Field("bladeLength", &WheelModel::bladeLength).Field("bladeWidth", &WheelModel::bladeWidth);
  t.Field("depth", &WheelModel::depth).Field("color", &WheelModel::color).Field("hubColor", &WheelModel::hubColor);
  t.Field("paddleScale", &WheelModel::paddleScale).Field("rimCount", &WheelModel::rimCount).Within(0, 2);
}
