#pragma once
// Texture painting in UV space. A painter finds the mesh renderers its brush touches (world
// bounds, layer mask) and draws each mesh into its own paintable texture with the mesh's UVs
// as positions; the fragment stage keeps only the texels whose world position lies inside the
// brush: a sphere (SpherePainter) or a box projected along the painter's rotation
// (DecalPainter). Paints are queued and drawn, lowest priority first, once the frame's updates
// have run (or at PaintQueue::Flush()), so a higher priority lands on top.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/math.h"
#include "engine/gpu/texture.h"
#include "engine/object/behaviour.h"

namespace Engine {

class Material;
class MeshRenderer;

/// How one paint is drawn: its place among the paints of one flush (lower first), its
/// strength (0..1, multiplies the brush's alpha) and the seed of the brush edge's raggedness.
struct PaintCall {
  int priority = 0;
  float pressure = 1.0f;
  int seed = 0;
};

/// The paintable textures of one renderer, one per material slot, added to the renderer's
/// object by the first paint that reaches it.
class PaintableSurface : public Component {
 public:
  /// Size of a slot whose material has no "_MainTex".
  static constexpr int DEFAULT_SIZE = 512;

  /// The surface of that renderer, made on first call.
  static PaintableSurface* For(MeshRenderer& renderer);
  /// The slot's paintable texture, made on first call: a render texture the size of the
  /// material's "_MainTex" holding a copy of it (white without one), which then becomes the
  /// material's "_MainTex". Null for a slot without a material.
  std::shared_ptr<RenderTexture> Texture(int slot);
  /// The slot's texture if a paint made it, else null.
  std::shared_ptr<RenderTexture> Find(int slot) const;

 private:
  std::vector<std::shared_ptr<RenderTexture>> m_textures;
};

/// What both painters share: the brush and which objects it may paint.
class Painter : public Behaviour {
 public:
  float radius = 0.5f;
  Color color = Color::white();
  /// Sampled across the brush (tinted by `color`); none paints flat colour.
  std::shared_ptr<Engine::Texture> brushTexture;
  /// 0..1: the share of the radius painted at full strength before the edge fades out.
  float hardness = 0.8f;
  int32_t layerMask = -1;

 protected:
  enum class Kind { Sphere, Decal };
  void Queue(Kind kind, Vector3 position, Quaternion rotation, Vector3 extents, PaintCall call);
};

class SpherePainter : public Painter {
 public:
  /// Paints a sphere of `radius` at `position`; the rotation turns the brush texture.
  void Paint(Vector3 position, Quaternion rotation, PaintCall call = {});
};

class DecalPainter : public Painter {
 public:
  /// Depth of the projected box along the painter's forward axis, as a multiple of `radius`.
  float depthScale = 2.0f;
  /// Projects the brush, a square of side 2 x `radius`, along rotation x forward from a box
  /// centred on `position`; only surfaces that face the projector take it.
  void Paint(Vector3 position, Quaternion rotation, PaintCall call = {});
};

namespace PaintQueue {
/// Draws every queued paint now, lowest priority first (queue order within a priority).
void Flush();
/// Paints waiting for the next flush.
size_t PendingCount();
/// Drops the queue and the paint shaders (tests).
void Reset();
}  // namespace PaintQueue

}  // namespace Engine
