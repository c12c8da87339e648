#pragma once
// Screen-space fluid: registered particle systems draw their billboards (normal, view depth and
// coverage, nearest first) into an offscreen surface of a fixed height whatever the screen's
// size; the surface is smoothed across and then down, so that neighbouring particles melt into
// one surface, and lit on the way. The composite lays it over the scene as a translucent
// liquid in tiles: a small pass finds, for each tile corner, whether water is near and how
// deep it lies, so that empty tiles cost nothing and the scene's depth test hides the water
// behind whatever stands in front of it.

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
  /// The body's colour; alpha is its opacity where the water is thick.
  Color fluidColor{0.32f, 0.68f, 1.0f, 0.34f};
  /// Rows of the offscreen surface (at most the target's): the fluid's cost does not grow with
  /// the screen, and the smoothing covers the same share of the view at every size.
  int surfaceHeight = 200;
  /// Composite tiles' side, in surface texels (the tile pass's windows are sized for it).
  static constexpr int TILE = 4;

  /// Draws the fluid over what `target` holds for this view; the target's depth buffer must
  /// hold the scene's depth.
  void Render(const CameraView& view, RenderTexture* target, int width, int height);

 private:
  FluidRenderer() = default;
  bool EnsureResources();
  void EnsureSurfaces(int w, int h);
  void BuildTileGrid(int w, int h);
  void DrawFullScreen(Material& material, const CameraView& view);

  std::vector<FluidParticleSystem*> m_systems;
  std::unique_ptr<RenderTexture> m_surface, m_across, m_shaded, m_tiles;
  std::shared_ptr<Mesh> m_fullScreen, m_tileGrid;
  std::unique_ptr<Material> m_blurMaterial, m_shadeMaterial, m_tilesMaterial, m_compositeMaterial;
  int m_w = 0, m_h = 0;
};

}  // namespace Engine
