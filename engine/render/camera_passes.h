#pragma once
// The passes every camera draws: its share of the scene's draw list (the still background
// from the camera's cache, then the rest), then, for the main camera alone, the screen-space
// fluid over that scene (it needs the scene's depth).

#include <cstdint>
#include <map>

#include "engine/render/background_cache.h"
#include "engine/render/render_pass.h"

namespace Engine {

class ScenePass : public RenderPass {
 public:
  void DrawCamera(const CameraPassContext& camera) override;
  /// While the camera's cached background filled its viewport last frame.
  bool FillsViewport(const Camera& camera) const override;
  /// Drops the caches of cameras that drew nothing this frame.
  void DrawOverlay(const FrameTarget& frame) override;

 private:
  struct CameraCache {
    BackgroundCache cache;
    bool used = false;
    bool filled = false;  // the last copy covered the viewport
  };
  std::map<int32_t, CameraCache> m_caches;  // by camera instance id
};

class FluidPass : public RenderPass {
 public:
  void DrawCamera(const CameraPassContext& camera) override;
};

}  // namespace Engine
