/*
 * Keeps vertex attributes, sub-mesh indices and bounds on the CPU and copies them on demand into
 * one vertex buffer and one index buffer. The setters replace CPU data and set m_dirty; Upload
 * does the GL work when that flag is set or the buffers' generation is no longer live, and records
 * in m_layout where each attribute starts. Vertices must be set before indices, since SetIndices
 * checks against the vertices present at that moment.
 */
#include "engine/gpu/mesh.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include "engine/gpu/gl.h"

namespace Engine {

Mesh::Mesh(std::string name) : m_name(std::move(name)) {}

Mesh::~Mesh() { ReleaseGpu(); }

void Mesh::ReleaseGpu() const {
  // Buffer names mean something only in the generation they were created in, so outside it they
  // are just forgotten.
  if (GpuDetail::IsLive(m_generation)) {
    if (m_vertexBuffer != 0) glDeleteBuffers(1, &m_vertexBuffer);
    if (m_indexBuffer != 0) glDeleteBuffers(1, &m_indexBuffer);
  }
  m_vertexBuffer = m_indexBuffer = 0;
  m_generation = 0;
  // The CPU arrays are kept, so a later Upload can rebuild both buffers from them.
  m_dirty = true;
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
  m_vertices = std::move(vertices);
  m_dirty = true;
}
void Mesh::SetNormals(std::vector<Vector3> normals) {
  m_normals = std::move(normals);
  m_dirty = true;
}
void Mesh::SetColors(std::vector<Color> colors) {
  m_colors = std::move(colors);
  m_dirty = true;
}

void Mesh::SetUVs(int channel, std::vector<Vector4> uvs) {
  if (channel < 0 || channel >= MAX_UV_CHANNELS) {
    throw std::out_of_range("Mesh::SetUVs: channel " + std::to_string(channel) + " (0.." +
                            std::to_string(MAX_UV_CHANNELS - 1) + ")");
  }
  m_uvs[channel] = std::move(uvs);
  m_dirty = true;
}

void Mesh::SetUVs(int channel, const std::vector<Vector2>& uvs) {
  std::vector<Vector4> wide;
  wide.reserve(uvs.size());
  // Each pair is padded with zeros because channels are stored with four components; (0.5, 1)
  // becomes (0.5, 1, 0, 0). The other overload checks the channel.
  for (Vector2 v : uvs) wide.emplace_back(v.x, v.y, 0.0f, 0.0f);
  SetUVs(channel, std::move(wide));
}

const std::vector<Vector4>& Mesh::uvs(int channel) const {
  if (channel < 0 || channel >= MAX_UV_CHANNELS) throw std::out_of_range("Mesh::uvs: channel " + std::to_string(channel));
  return m_uvs[channel];
}

void Mesh::SetIndices(const std::vector<uint32_t>& indices, MeshTopology topology, int submesh) {
  if (submesh < 0) throw std::out_of_range("Mesh::SetIndices: sub-mesh " + std::to_string(submesh));
  // Checked before anything is stored, so a bad index leaves the mesh as it was.
  for (uint32_t i : indices) {
    if (i >= m_vertices.size()) {
      throw std::invalid_argument("Mesh " + m_name + ": index " + std::to_string(i) + " outside " +
                                  std::to_string(m_vertices.size()) + " vertices");
    }
  }
  // Both arrays grow together and share their index. Setting sub-mesh 2 on an empty mesh creates 0
  // and 1 as well, with no indices.
  if (static_cast<size_t>(submesh) >= m_indices.size()) {
    m_indices.resize(static_cast<size_t>(submesh) + 1);
    m_subMeshes.resize(static_cast<size_t>(submesh) + 1);
  }
  m_indices[static_cast<size_t>(submesh)] = indices;
  m_subMeshes[static_cast<size_t>(submesh)].topology = topology;
  // The sub-meshes lie back to back in the index buffer, so a new length for one shifts all later
  // ones. Lengths 6, 0 and 3 give starts 0, 6 and 6.
  int start = 0;
  for (size_t s = 0; s < m_subMeshes.size(); ++s) {
    m_subMeshes[s].indexStart = start;
    m_subMeshes[s].indexCount = static_cast<int>(m_indices[s].size());
    start += m_subMeshes[s].indexCount;
  }
  m_dirty = true;
}

std::vector<uint32_t> Mesh::GetIndices(int submesh) const {
  // Called only for its range check. The result is a copy of the indices as they were set, not
  // offset by indexStart.
  GetSubMesh(submesh);
  return m_indices[static_cast<size_t>(submesh)];
}

SubMeshDescriptor Mesh::GetSubMesh(int submesh) const {
  if (submesh < 0 || static_cast<size_t>(submesh) >= m_subMeshes.size()) {
    throw std::out_of_range("Mesh " + m_name + ": no sub-mesh " + std::to_string(submesh) + " (it has " +
                            std::to_string(m_subMeshes.size()) + ")");
  }
  return m_subMeshes[static_cast<size_t>(submesh)];
}

void Mesh::RecalculateBounds() {
  if (m_vertices.empty()) {
    m_bounds = Bounds();
    return;
  }
  // Starting from the first vertex rather than zero keeps the origin out of the box unless the
  // vertices reach it.
  Vector3 mn = m_vertices[0], mx = m_vertices[0];
  for (const Vector3& v : m_vertices) {
    mn = Vector3::Min(mn, v);
    mx = Vector3::Max(mx, v);
  }
  m_bounds.SetMinMax(mn, mx);
}

void Mesh::Clear() {
  m_vertices.clear();
  m_normals.clear();
  m_colors.clear();
  // The channel array has a fixed size, so its vectors are emptied in place. The bounds are not
  // touched here.
  for (auto& uv : m_uvs) uv.clear();
  m_indices.clear();
  m_subMeshes.clear();
  m_dirty = true;
}

void Mesh::Upload() const {
  if (!m_dirty && GpuDetail::IsLive(m_generation)) return;
  const size_t n = m_vertices.size();
  // An empty array means the attribute is absent and passes; otherwise its length must equal the
  // vertex count, as each stream is copied with n elements.
  auto check = [&](size_t count, const char* what) {
    if (count != 0 && count != n) {
      throw std::invalid_argument("Mesh " + m_name + ": " + std::to_string(count) + " " + what + " for " +
                                  std::to_string(n) + " vertices");
    }
  };
  check(m_normals.size(), "normals");
  check(m_colors.size(), "colours");
  for (const auto& uv : m_uvs) check(uv.size(), "texture coordinates");
  if (!GpuDetail::IsLive(m_generation)) {
    // The old names are dropped without a delete, as they belong to a generation that is gone.
    m_vertexBuffer = m_indexBuffer = 0;
    m_generation = GpuDetail::Generation();
    glGenBuffers(1, &m_vertexBuffer);
    glGenBuffers(1, &m_indexBuffer);
  }
  // The attribute streams one after another in one buffer. The size is known before the
  // first copy, so the buffer is sized once rather than grown stream by stream.
  const size_t uvCount = static_cast<size_t>(std::count_if(std::begin(m_uvs), std::end(m_uvs), [](const auto& uv) { return !uv.empty(); }));
  // Normals take as much room as positions, hence the factor 2. With 4 vertices, normals and one
  // texture channel this is 4 * (2 * sizeof(Vector3) + sizeof(Vector4)).
  const size_t total = n * (sizeof(Vector3) * (m_normals.empty() ? 1 : 2) + (m_colors.empty() ? 0 : sizeof(Color)) +
                            uvCount * sizeof(Vector4));
  std::vector<unsigned char> data(total);
  size_t filled = 0;
  // Returns the offset at which the stream starts, which goes into m_layout. The streams appended
  // below must be the ones counted in total, or the copy would run past the end of data.
  auto append = [&](const void* p, size_t bytes) {
    long offset = static_cast<long>(filled);
    if (bytes) std::memcpy(data.data() + filled, p, bytes);
    filled += bytes;
    return offset;
  };
  // Back to -1 everywhere first, so that an attribute removed since the last upload reads as
  // absent.
  m_layout = Layout{};
  m_layout.position = append(m_vertices.data(), n * sizeof(Vector3));
  if (!m_normals.empty()) m_layout.normal = append(m_normals.data(), n * sizeof(Vector3));
  if (!m_colors.empty()) m_layout.color = append(m_colors.data(), n * sizeof(Color));
  for (int c = 0; c < MAX_UV_CHANNELS; ++c)
    if (!m_uvs[c].empty()) m_layout.uv[c] = append(m_uvs[c].data(), n * sizeof(Vector4));
  glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
  // At least 4 bytes are allocated, so a mesh without vertices still gets a buffer with storage.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max<size_t>(data.size(), 4)), data.empty() ? nullptr : data.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  std::vector<uint32_t> all;
  for (const auto& sub : m_indices) all.insert(all.end(), sub.begin(), sub.end());
  // Checked again because SetVertices or Clear may have changed the vertex count since SetIndices
  // ran. m_dirty is still true if this throws, so the next call starts over.
  for (uint32_t i : all) {
    if (i >= n) {
      throw std::invalid_argument("Mesh " + m_name + ": index " + std::to_string(i) + " outside " + std::to_string(n) +
                                  " vertices");
    }
  }
  // The index buffer is first bound as one (WebGL 2 keeps a buffer to the kind of target it
  // was first bound to), with no vertex array bound, whose binding this would change; draws
  // bind it again through the shared vertex array object.
  glBindVertexArray(0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max<size_t>(all.size() * 4, 4)), all.empty() ? nullptr : all.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  GpuDetail::CheckError("Mesh upload");
  m_dirty = false;
}

}  // namespace Engine
