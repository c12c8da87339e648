#pragma once
// Drawing: render targets, clears, mesh draws (single, instanced, instanced indirect) with a
// view supplied by the caller, and draw lists rendered through a culling mask with an
// optional replacement shader.
//
// Every draw sets these built-in values when the program reads them:
//   u_ObjectToWorld (mat4), u_NormalMatrix (mat3), u_View, u_Projection, u_ViewProjection
//   (mat4), u_CameraPosition (vec4), u_CameraPlanes (vec4: near, far, 1/far, 0),
//   u_ViewportSize (vec4: width, height, 1/width, 1/height).
// Values then come from the material, then from the global table. Front faces wind
// clockwise on screen.

#include <cstdint>
#include <vector>

#include "engine/base/math.h"
#include "engine/gpu/texture.h"

namespace Engine {

class GpuBuffer;
class Material;
class Mesh;
class Shader;

/// A camera's view for one render: the caller computes it (the camera component later).
struct CameraView {
  Matrix4x4 view;
  Matrix4x4 projection;
  Vector3 position;
  float nearPlane = 0.3f;
  float farPlane = 1000.0f;

  /// A perspective camera at `position` looking along rotation * forward.
  static CameraView Perspective(Vector3 position, Quaternion rotation, float fieldOfView, float aspect,
                                float nearPlane, float farPlane);
  Matrix4x4 ViewProjection() const { return projection * view; }
};

namespace Graphics {

/// Null: the window's drawable (nothing when headless). Resets the viewport to the target.
void SetRenderTarget(RenderTexture* target);
RenderTexture* GetRenderTarget();
Vector2Int RenderTargetSize();
void SetViewport(int x, int y, int width, int height);
/// Clears the viewport of the target.
void Clear(bool clearDepth, bool clearColor, Color color, float depth = 1.0f);

void DrawMesh(const Mesh& mesh, int submesh, const Matrix4x4& objectToWorld, const Material& material,
              const CameraView& view, Shader* replacement = nullptr);
/// `instanceCount` instances read from the buffer the shader's `#pragma instance_buffer`
/// names (material first, then globals).
void DrawMeshInstanced(const Mesh& mesh, int submesh, const Material& material, int instanceCount,
                       const CameraView& view, Shader* replacement = nullptr);
/// Five uints at `argsOffset`: index count, instance count, first index, base vertex, 0. On the
/// OpenGL ES 3.0 path it is a direct instanced draw of the counts the CPU last wrote there, and
/// a base vertex other than 0 skips it with a warning.
void DrawMeshInstancedIndirect(const Mesh& mesh, int submesh, const Material& material, const GpuBuffer& args,
                               size_t argsOffset, const CameraView& view, Shader* replacement = nullptr);

/// Copies the colour and depth of `source`, unscaled, into the `source`-sized rectangle at
/// (x, y) of `destination` (null: the window). False when the device refuses, as it does when
/// the two depth formats differ; checking costs a round trip to the device, so ask only when
/// the answer is used.
bool CopyTarget(const RenderTexture& source, RenderTexture* destination, int x, int y, bool check);

/// Sends the queued work to the device / waits until it has finished.
void Flush();
void Finish();

/// For engine/gpu internals: re-binds the active target's framebuffer.
void BindActiveTarget();
/// A render texture about to go away stops being the target.
void ForgetTarget(const RenderTexture* target);

}  // namespace Graphics

/// Draws recorded for a render: meshes with a matrix and instanced indirect draws, each on a
/// layer (0..31). The entries point at meshes, materials and buffers that must outlive the
/// render.
class DrawList {
 public:
  struct Entry {
    const Mesh* mesh = nullptr;
    int submesh = 0;
    const Material* material = nullptr;
    int layer = 0;
    Matrix4x4 objectToWorld;
    const GpuBuffer* args = nullptr;  // set for an instanced indirect draw
    size_t argsOffset = 0;
    Bounds worldBounds;  // culling bounds of an indirect draw
    int queueOffset = 0;     // entries with a larger offset are drawn after the others
    float depthBias = 0.0f;  // polygon offset (negative: drawn in front of equal depths)
    int32_t cameraId = 0;    // instance id of the one camera that draws it; 0: every camera
    bool background = false; // still and unchanging: a camera may draw it once into a cache
  };

  void AddMesh(const Mesh& mesh, int submesh, const Matrix4x4& objectToWorld, const Material& material, int layer = 0);
  void AddInstancedIndirect(const Mesh& mesh, int submesh, const Material& material, const GpuBuffer& args,
                            size_t argsOffset, const Bounds& worldBounds, int layer = 0);
  /// An entry of another list, as it is.
  void Add(const Entry& entry) { m_entries.push_back(entry); }
  void Clear() { m_entries.clear(); }
  /// The entry added last, to set its order, bias or camera. Undefined on an empty list.
  Entry& LastEntry() { return m_entries.back(); }
  const std::vector<Entry>& entries() const { return m_entries; }
  bool empty() const { return m_entries.empty(); }

 private:
  std::vector<Entry> m_entries;
};

namespace Graphics {
/// Draws, in order (stably by queue offset), the entries whose layer is in `cullingMask` (-1:
/// all), whose bounds meet the view and that are meant for `cameraId` (0 draws only the
/// entries for every camera); with `replacement`, every entry is drawn with that shader and
/// its material's values.
void Render(const DrawList& list, const CameraView& view, int32_t cullingMask, Shader* replacement = nullptr,
            int32_t cameraId = 0);
/// True when the world-space box meets the view's frustum.
bool Intersects(const CameraView& view, const Bounds& worldBounds);
}  // namespace Graphics

}  // namespace Engine
