/*
 * Keeps one camera's unchanging draws as a texture and copies it into the viewport instead of
 * drawing them again. Draw turns the camera's context into Inputs, compares these and the draw
 * list with what the last Redraw recorded, redraws on a difference, then copies. The device is
 * asked whether it copied only on the first copy after a redraw. A refusal is remembered by target
 * kind, so later calls for that kind return false at once and the caller draws the background
 * itself.
 */
#include "engine/render/background_cache.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/gpu/context.h"
#include "engine/render/camera.h"

namespace Engine {

namespace {
std::array<float, 16> Values(const Matrix4x4& m) {
  std::array<float, 16> a;
  std::copy(std::begin(m.m), std::end(m.m), a.begin());
  return a;
}
}  // namespace

// Keywords and properties are copied along with the material's address, because a material edited
// in place keeps its address and would otherwise look unchanged. The values must follow the order
// of DrawKey's fields.
BackgroundCache::DrawKey BackgroundCache::DrawKey::Of(const DrawList::Entry& e) {
  return {e.mesh,      e.submesh,        e.material, e.material->shader().get(), e.material->keywords(),
          e.material->properties(),      Values(e.objectToWorld),               e.layer,
          e.queueOffset, e.depthBias,    e.cameraId};
}

bool BackgroundCache::DrawKey::Matches(const DrawList::Entry& e) const {
  return mesh == e.mesh && submesh == e.submesh && material == e.material && shader == e.material->shader().get() &&
         layer == e.layer && queueOffset == e.queueOffset && depthBias == e.depthBias && cameraId == e.cameraId &&
         std::equal(objectToWorld.begin(), objectToWorld.end(), std::begin(e.objectToWorld.m)) &&
         keywords == e.material->keywords() && properties == e.material->properties();
}

BackgroundCache::Inputs BackgroundCache::InputsOf(const CameraPassContext& c) {
  Inputs in;
  in.width = c.camera.pixelWidth();
  in.height = c.camera.pixelHeight();
  if (c.frame.target != nullptr) {
    const RenderTextureDescriptor& d = c.frame.target->descriptor();
    in.target = {d.colorFormat, d.sRGB, d.depthBits, d.stencilBits, false};
  } else {
    const GpuContext* gpu = GpuContext::Current();
    const int depth = gpu ? gpu->Limits().windowDepthBits : 24, stencil = gpu ? gpu->Limits().windowStencilBits : 0;
    // The window flag keeps the window apart from an ARGB32 texture with equal depth and stencil
    // bits, since a copy may work for one and not the other.
    in.target = {RenderTextureFormat::ARGB32, false, depth, stencil, true};
  }
  in.view = Values(c.view.view);
  in.projection = Values(c.view.projection);
  in.clear = c.camera.backgroundColor;
  in.cullingMask = c.camera.cullingMask.value;
  in.cameraId = c.camera.GetInstanceID();
  return in;
}

bool BackgroundCache::Matches(const Inputs& inputs, const DrawList& background) const {
  const auto& entries = background.entries();
  // Entries are compared index by index, so the same draws in another order count as a difference.
  if (!(inputs == m_inputs) || entries.size() != m_draws.size()) return false;
  for (size_t i = 0; i < entries.size(); ++i)
    if (!m_draws[i].Matches(entries[i])) return false;
  return true;
}

void BackgroundCache::Redraw(const CameraPassContext& c, const Inputs& inputs, const DrawList& background) {
  // m_inputs still describes the last redraw here, so this test has to come before the assignment
  // below. A camera that only moves keeps its texture and draws into it again.
  if (!m_texture || !m_texture->IsValid() || m_texture->width() != inputs.width || m_texture->height() != inputs.height ||
      !(m_inputs.target == inputs.target)) {
    RenderTextureDescriptor d;
    d.width = inputs.width;
    d.height = inputs.height;
    d.colorFormat = inputs.target.colorFormat;
    d.sRGB = inputs.target.sRGB;
    d.depthBits = inputs.target.depthBits;
    d.stencilBits = inputs.target.stencilBits;
    d.filter = FilterMode::Point;
    d.name = "Background cache";
    m_texture.reset();
    m_texture = std::make_unique<RenderTexture>(d);
  }
  m_inputs = inputs;
  m_draws.clear();
  for (const DrawList::Entry& e : background.entries()) m_draws.push_back(DrawKey::Of(e));
  Graphics::SetRenderTarget(m_texture.get());
  Graphics::Clear(true, true, inputs.clear);
  Graphics::Render(background, c.view, inputs.cullingMask, nullptr, inputs.cameraId);
  // Puts back the frame's target and the camera's viewport, where the scene's remaining draws go.
  Graphics::SetRenderTarget(c.frame.target);
  Graphics::SetViewport(c.viewportX, c.viewportY, inputs.width, inputs.height);
  m_copyChecked = false;
}

bool BackgroundCache::Draw(const CameraPassContext& c, const DrawList& background) {
  const Inputs inputs = InputsOf(c);
  // A target of another kind gets past this test and is tried afresh.
  if (m_refused && *m_refused == inputs.target) return false;
  if (!RenderTexture::HoldsDepth(inputs.target.depthBits, inputs.target.stencilBits)) {
    // A window's depth buffer no render target can have (32 bits, say): the copy could not take it.
    m_refused = inputs.target;
    Log::Info("background: no render target has the window's ", inputs.target.depthBits, " depth and ",
              inputs.target.stencilBits, " stencil bits; it is drawn every frame");
    return false;
  }
  if (!m_texture || !m_texture->IsValid() || !Matches(inputs, background)) Redraw(c, inputs, background);
  const bool copied = Graphics::CopyTarget(*m_texture, c.frame.target, c.viewportX, c.viewportY, !m_copyChecked);
  // Only the first copy's result decides; later ones are taken to succeed until a redraw asks
  // again.
  if (m_copyChecked) return true;
  m_copyChecked = true;
  if (copied) return true;
  m_refused = inputs.target;
  Log::Info("background: the device does not copy the cache into ", inputs.target.window ? "the window" : "this target",
            "; it is drawn every frame");
  return false;
}

}  // namespace Engine
