#pragma once
// The GPU ray test without its camera object: renders what lies along a ray through a
// one-degree view into a hidden 1 x 1 target with the replacement shader "Hidden/Raycast",
// reads the pixel back, and decodes the nearest surface's distance and normal. It sees
// whatever the draw list holds, the GPU bubbles included, which physics cannot. Where every
// entry along the ray has its shape on the CPU (meshes of triangles, a stream on the native
// twin), RaycastOnCpu gives the same answer without the render and its wait.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "engine/base/math.h"

namespace Engine {
class DrawList;
class RenderTexture;
class Shader;
class Texture2D;
}  // namespace Engine

namespace Stream {

class BubbleSimulation;

struct GraphicsRaycastResult {
  bool hit = false;
  Engine::Vector3 point;   // origin + direction * distance; the origin when nothing was hit
  Engine::Vector3 normal;  // zero when nothing was hit
  float distance = 0.0f;
};

class GraphicsRaycastRenderer {
 public:
  static constexpr float MAX_DISTANCE = 1000.0f;
  static constexpr float FIELD_OF_VIEW = 1.0f;
  static constexpr float NEAR_PLANE = 0.01f;

  GraphicsRaycastRenderer();
  ~GraphicsRaycastRenderer();
  GraphicsRaycastRenderer(const GraphicsRaycastRenderer&) = delete;
  GraphicsRaycastRenderer& operator=(const GraphicsRaycastRenderer&) = delete;

  /// Renders the entries of `scene` on the layers of `layerMask` (-1: all) that lie within
  /// `maxDistance` (clamped to [0, 1000]) along the ray. `direction` should be a unit vector;
  /// a zero one hits nothing. Blocks until the pixel is read.
  GraphicsRaycastResult Raycast(Engine::Vector3 origin, Engine::Vector3 direction, float maxDistance, int layerMask,
                                const Engine::DrawList& scene);

  /// The answer Raycast would give, found on the CPU: the nearest front face of a mesh of
  /// triangles, or the nearest bubble of one of `streams` (those on the native twin; their
  /// direct draws are recognised by their argument buffers), within [NEAR_PLANE, far plane]
  /// along the ray. nullopt, with nothing changed, when an entry the ray meets has no shape
  /// here (a stream on the GPU, lines, points): that ray needs the render. `cameraId` is the
  /// rendering camera's, for entries drawn by one camera only.
  std::optional<GraphicsRaycastResult> RaycastOnCpu(Engine::Vector3 origin, Engine::Vector3 direction,
                                                    float maxDistance, int layerMask, const Engine::DrawList& scene,
                                                    std::span<const BubbleSimulation* const> streams,
                                                    int32_t cameraId = 0);

  // The same in two halves, for a caller that renders RT() through a camera of its own.
  /// Whether a ray along `direction` up to `farPlane` can see anything: false for a far plane
  /// at or inside the near plane, a zero direction, or a missing shader (logged once).
  bool CanSee(Engine::Vector3 direction, float farPlane);
  /// Reads the pixel drawn into RT() and decodes it for that ray.
  GraphicsRaycastResult ReadBack(Engine::Vector3 origin, Engine::Vector3 direction, float farPlane);

  /// The last pixel read, with its alpha reset to 1.
  Engine::Color outputColor() const { return m_outputColor; }
  /// "Graphics Raycast RenderTexture", made on first use: 1 x 1, 24-bit depth, linear RGBA8,
  /// point filtering.
  const std::shared_ptr<Engine::RenderTexture>& RT();
  /// "Hidden/Raycast", looked up on each call; null when the shader file is missing.
  std::shared_ptr<Engine::Shader> shader() const;

  /// The shortest rotation taking `from` onto `to` (both unit vectors).
  static Engine::Quaternion FromToRotation(Engine::Vector3 from, Engine::Vector3 to);

 private:
  /// Nothing hit: the point stays at the origin.
  GraphicsRaycastResult Miss(Engine::Vector3 origin);

  std::shared_ptr<Engine::RenderTexture> m_rt;
  std::unique_ptr<Engine::Texture2D> m_pixel;
  Engine::Color m_outputColor;
  bool m_warnedMissingShader = false;
};

}  // namespace Stream
