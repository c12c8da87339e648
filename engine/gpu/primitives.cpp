/*
 * Builds a cube, a sphere and a quad as new meshes, computing positions and normals on the CPU.
 * The builders pass their triangles through one helper that corrects the winding from an outward
 * direction. Vertices are handed to the mesh before triangles, because the mesh rejects indices
 * outside its vertices.
 */
#include "engine/gpu/primitives.h"

#include <cmath>

namespace Engine::Primitives {

namespace {
// Front faces wind clockwise on screen, which makes Cross(b - a, c - a) point outwards.
void AddTriangle(std::vector<uint32_t>& out, const std::vector<Vector3>& v, uint32_t a, uint32_t b, uint32_t c,
                 Vector3 outward) {
  Vector3 n = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
  // Swapping two corners flips the normal. The quad's 0, 1, 2 has edges (1,0,0) and (1,-1,0),
  // whose cross product (0,0,-1) already agrees with its outward direction, so it stays as given.
  if (Vector3::Dot(n, outward) < 0.0f) std::swap(b, c);
  out.insert(out.end(), {a, b, c});
}
}  // namespace

std::shared_ptr<Mesh> CreateCube() {
  auto mesh = std::make_shared<Mesh>("Cube");
  std::vector<Vector3> vertices, normals;
  std::vector<uint32_t> indices;
  const Vector3 faces[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vector3& n : faces) {
    // The up vector must not be parallel to the normal, or the cross product below would be zero;
    // the top and bottom faces therefore use z.
    Vector3 up = std::fabs(n.y) > 0.5f ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
    Vector3 right = Vector3::Cross(up, -n);
    auto base = static_cast<uint32_t>(vertices.size());
    for (int k = 0; k < 4; ++k) {
      float su = (k == 1 || k == 2) ? 0.5f : -0.5f;
      float sv = k < 2 ? 0.5f : -0.5f;
      vertices.push_back(n * 0.5f + right * su + up * sv);
      normals.push_back(n);
    }
    AddTriangle(indices, vertices, base, base + 1, base + 2, n);
    AddTriangle(indices, vertices, base, base + 2, base + 3, n);
  }
  mesh->SetVertices(std::move(vertices));
  mesh->SetNormals(std::move(normals));
  mesh->SetTriangles(indices);
  mesh->RecalculateBounds();
  return mesh;
}

std::shared_ptr<Mesh> CreateSphere(int longitudeSegments, int latitudeSegments) {
  auto mesh = std::make_shared<Mesh>("Sphere");
  longitudeSegments = std::max(longitudeSegments, 3);
  latitudeSegments = std::max(latitudeSegments, 2);
  std::vector<Vector3> vertices, normals;
  for (int lat = 0; lat <= latitudeSegments; ++lat) {
    float theta = Mathf::PI * static_cast<float>(lat) / static_cast<float>(latitudeSegments);
    for (int lon = 0; lon <= longitudeSegments; ++lon) {
      float phi = 2.0f * Mathf::PI * static_cast<float>(lon) / static_cast<float>(longitudeSegments);
      Vector3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      vertices.push_back(n * 0.5f);
      normals.push_back(n);
    }
  }
  std::vector<uint32_t> indices;
  // The last column repeats the first position to close the seam. With 24 segments a row holds 25
  // vertices, so lat 1, lon 2 gives a = 27, b = 28, c = 52, d = 53.
  const auto row = static_cast<uint32_t>(longitudeSegments + 1);
  for (uint32_t lat = 0; lat < static_cast<uint32_t>(latitudeSegments); ++lat) {
    for (uint32_t lon = 0; lon < static_cast<uint32_t>(longitudeSegments); ++lon) {
      uint32_t a = lat * row + lon, b = a + 1, c = a + row, d = c + 1;
      Vector3 centre = (normals[a] + normals[b] + normals[c] + normals[d]) * 0.25f;
      // In the first band a and b share the pole, and in the last band c and d do, so the triangle
      // without area is left out.
      if (lat != 0) AddTriangle(indices, vertices, a, b, d, centre);
      if (lat + 1 != static_cast<uint32_t>(latitudeSegments)) AddTriangle(indices, vertices, a, d, c, centre);
    }
  }
  mesh->SetVertices(std::move(vertices));
  mesh->SetNormals(std::move(normals));
  mesh->SetTriangles(indices);
  mesh->RecalculateBounds();
  return mesh;
}

std::shared_ptr<Mesh> CreateQuad() {
  auto mesh = std::make_shared<Mesh>("Quad");
  std::vector<Vector3> vertices = {{-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}};
  std::vector<uint32_t> indices;
  AddTriangle(indices, vertices, 0, 1, 2, {0, 0, -1});
  AddTriangle(indices, vertices, 0, 2, 3, {0, 0, -1});
  mesh->SetVertices(std::move(vertices));
  mesh->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
  mesh->SetUVs(0, std::vector<Vector2>{{0, 1}, {1, 1}, {1, 0}, {0, 0}});
  mesh->SetTriangles(indices);
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace Engine::Primitives
