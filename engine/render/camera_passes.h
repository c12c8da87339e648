#pragma once
// The passes every camera draws: its share of the scene's draw list, then, for the main camera
// alone, the screen-space fluid over that scene (it needs the scene's depth).

#include "engine/render/render_pass.h"

namespace Engine {

class ScenePass : public RenderPass {
 public:
  void DrawCamera(const CameraPassContext& camera) override;
};

class FluidPass : public RenderPass {
 public:
  void DrawCamera(const CameraPassContext& camera) override;
};

}  // namespace Engine
