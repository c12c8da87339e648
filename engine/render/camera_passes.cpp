/*
 * Draws a camera's share of the scene, with its background draws taken from a per-camera cache,
 * and the main camera's fluid. FillsViewport answers from the last copy whether the coming
 * DrawCamera will cover the viewport, and DrawCamera has to make good on that answer. DrawOverlay
 * ends the frame by dropping the caches that went unused.
 */
#include "engine/render/camera_passes.h"

#include <algorithm>

#include "engine/gpu/graphics.h"
#include "engine/gpu/pass_timer.h"
#include "engine/render/camera.h"
#include "engine/render/fluid_renderer.h"

namespace Engine {

// The background goes first, under everything: what it holds lies behind whatever moves, and
// the opaque draws that move test depth against it, so the order changes no pixel.
void ScenePass::DrawCamera(const CameraPassContext& c) {
  const auto& entries = c.drawList.entries();
  const bool cached = c.camera.replacementShader() == nullptr &&
                      std::any_of(entries.begin(), entries.end(), [](const DrawList::Entry& e) { return e.background; });
  // Asked before the cache draws, because the copy below overwrites the `filled` this answer rests
  // on.
  const bool promised = FillsViewport(c.camera);
  const DrawList* rest = &c.drawList;
  DrawList background, moving;
  if (cached) {
    for (const DrawList::Entry& e : entries) (e.background ? background : moving).Add(e);
    CameraCache& slot = m_caches[c.camera.GetInstanceID()];
    slot.used = true;
    PassTimer::Scope timing("scene background");
    slot.filled = slot.cache.Draw(c, background);
    if (slot.filled) rest = &moving;
  }
  // The clear before this camera was left out on that promise, so it is made up for here when the
  // whole list is drawn after all.
  if (promised && rest == &c.drawList) Graphics::Clear(true, true, c.camera.backgroundColor);
  PassTimer::Scope timing("scene");
  Graphics::Render(*rest, c.view, c.camera.cullingMask.value, c.camera.replacementShader(), c.camera.GetInstanceID());
}

bool ScenePass::FillsViewport(const Camera& camera) const {
  const auto slot = m_caches.find(camera.GetInstanceID());
  return slot != m_caches.end() && slot->second.filled && camera.replacementShader() == nullptr;
}

void ScenePass::DrawOverlay(const FrameTarget& /*frame*/) {
  // The erase reads the flags, so they are reset only after it.
  std::erase_if(m_caches, [](const auto& slot) { return !slot.second.used; });
  for (auto& [id, slot] : m_caches) slot.used = false;
}

void FluidPass::DrawCamera(const CameraPassContext& c) {
  if (&c.camera != Camera::main()) return;
  FluidRenderer::Get().Render(c.view, c.frame.target, c.frame.width, c.frame.height);
}

}  // namespace Engine
