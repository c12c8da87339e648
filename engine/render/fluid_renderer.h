#pragma once
// Screen-space fluid: registered particle systems draw their billboards (normal and coverage,
// true depth) into an offscreen target at a fraction of the screen's size; the target is
// smoothed so that neighbouring particles melt into one surface, then composited over the
// scene as a lit liquid.

#include <memory>
#include <vector>

#include "engine/gpu/graphics.h"
#include "engine/gpu/shader.h"

namespace Engine {

/// A particle system the fluid renderer draws; the default material is its own billboard's.
class FluidParticleSystem {
 public:
  virtual ~FluidParticleSystem() = default;
  virtual void RenderParticles(DrawList& list, const Material& material) = 0;
  virtual void RenderParticles(DrawList& list) = 0;
};

class FluidRenderer {
 public:
  static FluidRenderer& Get();
  void Register(FluidParticleSystem* s);
  void Unregister(FluidParticleSystem* s);
  bool empty() const { return m_systems.empty(); }
  Color fluidColor{0.35f, 0.62f, 0.95f, 0.45f};
  int downsample = 2;

  /// Draws the fluid over what the current target holds, for this view.
  void Render(const CameraView& view, RenderTexture* target, int width, int height);

 private:
  FluidRenderer() = default;
  std::vector<FluidParticleSystem*> m_systems;
  std::unique_ptr<RenderTexture> m_surface, m_smooth;
  std::shared_ptr<Mesh> m_fullScreen;
  std::unique_ptr<Material> m_smoothMaterial, m_compositeMaterial;
  int m_w = 0, m_h = 0;
};

}  // namespace Engine
