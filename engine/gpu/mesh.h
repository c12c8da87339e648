#pragma once
// Meshes: vertex arrays (positions, normals, colours, up to three texture channels of four
// components) and sub-meshes of indices. The GPU copy is refreshed on the first draw after a
// change. Shaders read them as in_Position, in_Normal, in_Color, in_TexCoord0..2.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math.h"

namespace Engine {

enum class MeshTopology { Triangles, Lines, Points };

struct SubMeshDescriptor {
  int indexStart = 0;  // in indices, into the mesh's one index buffer
  int indexCount = 0;
  int baseVertex = 0;
  MeshTopology topology = MeshTopology::Triangles;
};

class Mesh {
 public:
  static constexpr int MAX_UV_CHANNELS = 3;

  explicit Mesh(std::string name = "");
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  const std::string& name() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }

  void SetVertices(std::vector<Vector3> vertices);
  void SetNormals(std::vector<Vector3> normals);
  void SetColors(std::vector<Color> colors);
  /// Channel 0..2. Throws std::out_of_range for another channel.
  void SetUVs(int channel, std::vector<Vector4> uvs);
  void SetUVs(int channel, const std::vector<Vector2>& uvs);
  const std::vector<Vector3>& vertices() const { return m_vertices; }
  const std::vector<Vector3>& normals() const { return m_normals; }
  const std::vector<Color>& colors() const { return m_colors; }
  const std::vector<Vector4>& uvs(int channel) const;
  int vertexCount() const { return static_cast<int>(m_vertices.size()); }

  /// Sub-mesh `submesh` gets these indices (growing the sub-mesh count as needed). Throws
  /// std::invalid_argument for an index outside the vertices.
  void SetIndices(const std::vector<uint32_t>& indices, MeshTopology topology, int submesh = 0);
  void SetTriangles(const std::vector<uint32_t>& triangles, int submesh = 0) {
    SetIndices(triangles, MeshTopology::Triangles, submesh);
  }
  std::vector<uint32_t> GetIndices(int submesh) const;
  int subMeshCount() const { return static_cast<int>(m_subMeshes.size()); }
  /// Throws std::out_of_range for a missing sub-mesh.
  SubMeshDescriptor GetSubMesh(int submesh) const;
  uint32_t GetIndexCount(int submesh) const { return static_cast<uint32_t>(GetSubMesh(submesh).indexCount); }
  uint32_t GetIndexStart(int submesh) const { return static_cast<uint32_t>(GetSubMesh(submesh).indexStart); }
  uint32_t GetBaseVertex(int submesh) const { return static_cast<uint32_t>(GetSubMesh(submesh).baseVertex); }

  void RecalculateBounds();
  const Bounds& bounds() const { return m_bounds; }
  void SetBounds(const Bounds& b) { m_bounds = b; }
  void Clear();

  /// Brings the GPU copy up to date; throws std::invalid_argument naming the mesh when an
  /// attribute array does not match the vertex count. For engine/gpu internals.
  void Upload() const;
  uint32_t vertexBuffer() const { return m_vertexBuffer; }
  uint32_t indexBuffer() const { return m_indexBuffer; }
  /// Byte offsets of each attribute in the vertex buffer; -1 when absent.
  struct Layout {
    long position = -1, normal = -1, color = -1;
    long uv[MAX_UV_CHANNELS] = {-1, -1, -1};
  };
  const Layout& layout() const { return m_layout; }

 private:
  void ReleaseGpu() const;

  std::string m_name;
  std::vector<Vector3> m_vertices;
  std::vector<Vector3> m_normals;
  std::vector<Color> m_colors;
  std::vector<Vector4> m_uvs[MAX_UV_CHANNELS];
  std::vector<std::vector<uint32_t>> m_indices;
  std::vector<SubMeshDescriptor> m_subMeshes;
  Bounds m_bounds;

  mutable bool m_dirty = true;
  mutable uint32_t m_vertexBuffer = 0;
  mutable uint32_t m_indexBuffer = 0;
  mutable uint64_t m_generation = 0;
  mutable Layout m_layout;
};

}  // namespace Engine
