/*
 * Hands each camera's share of the draw list to the GPU layer under its culling mask, then lets
 * the fluid renderer draw on the frame's own target, but only for the main camera.
 */
#include "engine/render/camera_passes.h"

#include "engine/gpu/graphics.h"
#include "engine/gpu/pass_timer.h"
#include "engine/render/camera.h"
#include "engine/render/fluid_renderer.h"

namespace Engine {

void ScenePass::DrawCamera(const CameraPassContext& c) {
  PassTimer::Scope timing("scene");
  Graphics::Render(c.drawList, c.view, c.camera.cullingMask.value, c.camera.replacementShader(), c.camera.GetInstanceID());
}

void FluidPass::DrawCamera(const CameraPassContext& c) {
  if (&c.camera != Camera::main()) return;
  FluidRenderer::Get().Render(c.view, c.frame.target, c.frame.width, c.frame.height);
}

}  // namespace Engine
