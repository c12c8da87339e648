/*
 * Turns a one-pixel render into a ray test. Raycast clamps the range, draws the scene into RT()
 * through a narrow square view aimed along the ray, then hands over to ReadBack, which copies the
 * pixel into m_pixel and decodes it. CanSee guards the drawing, and Miss supplies the empty result
 * that a rejected ray returns and ReadBack starts from. The calls share one target and one
 * texture, so a pixel has to be read before the next ray is drawn.
 */
#include "game/stream/graphics_raycast.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/gpu/graphics.h"
#include "engine/gpu/shader.h"
#include "engine/gpu/texture.h"

namespace Stream {

// Both are defined here because the header only forward-declares Texture2D, and unique_ptr needs
// the complete type to delete m_pixel.
GraphicsRaycastRenderer::GraphicsRaycastRenderer() = default;
GraphicsRaycastRenderer::~GraphicsRaycastRenderer() = default;

const std::shared_ptr<Engine::RenderTexture>& GraphicsRaycastRenderer::RT() {
  if (!m_rt || !m_rt->IsValid()) {
    Engine::RenderTextureDescriptor d;
    d.width = 1;
    d.height = 1;
    d.depthBits = 24;
    d.colorFormat = Engine::RenderTextureFormat::ARGB32;
    d.sRGB = false;
    d.filter = Engine::FilterMode::Point;
    d.name = "Graphics Raycast RenderTexture";
    m_rt = std::make_shared<Engine::RenderTexture>(d);
  }
  return m_rt;
}

std::shared_ptr<Engine::Shader> GraphicsRaycastRenderer::shader() const { return Engine::Shader::Find("Hidden/Raycast"); }

Engine::Quaternion GraphicsRaycastRenderer::FromToRotation(Engine::Vector3 from, Engine::Vector3 to) {
  const float d = Engine::Vector3::Dot(from, to);
  if (d > 0.999999f) return Engine::Quaternion::identity();
  // Near opposite directions the cross product and 1 + d both approach zero, leaving nothing to
  // normalise, so a half turn about a perpendicular axis is used. Up cannot supply that axis when
  // `from` is itself vertical; right then takes over.
  if (d < -0.999999f) {
    Engine::Vector3 axis = Engine::Vector3::Cross(Engine::Vector3::up(), from);
    if (axis.sqrMagnitude() < 1e-6f) axis = Engine::Vector3::Cross(Engine::Vector3::right(), from);
    return Engine::Quaternion::AngleAxis(180.0f, axis);
  }
  const Engine::Vector3 c = Engine::Vector3::Cross(from, to);
  // Normalising (cross, 1 + dot) yields the half-angle quaternion without trigonometry. Forward
  // (0,0,1) to right (1,0,0) gives (0,1,0,1), or about (0,0.707,0,0.707): 90 degrees about y.
  return Engine::Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

bool GraphicsRaycastRenderer::CanSee(Engine::Vector3 direction, float farPlane) {
  // The negated comparison also rejects a NaN far plane.
  if (!(farPlane > NEAR_PLANE) || direction.sqrMagnitude() == 0.0f) return false;
  if (shader()) return true;
  if (!m_warnedMissingShader) Engine::Log::Error("GraphicsRaycast: the shader Hidden/Raycast is missing");
  m_warnedMissingShader = true;
  return false;
}

GraphicsRaycastResult GraphicsRaycastRenderer::Raycast(Engine::Vector3 origin, Engine::Vector3 direction,
                                                       float maxDistance, int layerMask, const Engine::DrawList& scene) {
  const float farPlane = Engine::Mathf::Clamp(maxDistance, 0.0f, MAX_DISTANCE);
  const Engine::Vector3 dir = direction.normalized();
  if (!CanSee(dir, farPlane)) return Miss(origin);
  const Engine::CameraView view =
      Engine::CameraView::Perspective(origin, FromToRotation(Engine::Vector3::forward(), dir), FIELD_OF_VIEW, 1.0f,
                                      NEAR_PLANE, farPlane);
  Engine::RenderTexture* previous = Engine::Graphics::GetRenderTarget();
  Engine::Graphics::SetRenderTarget(RT().get());
  Engine::Graphics::Clear(true, true, Engine::Color::clear());
  Engine::Graphics::Render(scene, view, layerMask, shader().get());
  Engine::Graphics::SetRenderTarget(previous);
  return ReadBack(origin, dir, farPlane);
}

GraphicsRaycastResult GraphicsRaycastRenderer::Miss(Engine::Vector3 origin) {
  m_outputColor = Engine::Color(0, 0, 0, 1);
  GraphicsRaycastResult result;
  result.point = origin;
  return result;
}

GraphicsRaycastResult GraphicsRaycastRenderer::ReadBack(Engine::Vector3 origin, Engine::Vector3 direction, float farPlane) {
  const Engine::Vector3 dir = direction.normalized();
  if (!(farPlane > NEAR_PLANE) || dir.sqrMagnitude() == 0.0f) return Miss(origin);  // nothing was drawn for this ray
  GraphicsRaycastResult result = Miss(origin);
  if (!m_pixel) m_pixel = std::make_unique<Engine::Texture2D>(1, 1, Engine::FilterMode::Point, false);
  Engine::RenderTexture* previous = Engine::Graphics::GetRenderTarget();
  Engine::Graphics::SetRenderTarget(RT().get());
  m_pixel->ReadPixels(0, 0, 1, 1, 0, 0);
  Engine::Graphics::SetRenderTarget(previous);

  const Engine::Color c = m_pixel->GetPixel(0, 0);
  const float a = c.a;
  result.hit = a > 0.0f;
  // Alpha is taken as a fraction of farPlane, so this must be the far plane the pixel was drawn
  // with: 0.25 of 1000 is 250. With 8 bits a channel, that range resolves only steps of about 3.9.
  result.distance = farPlane * a;
  result.point = origin + dir * result.distance;
  // All three channels are decoded as 2c - 1. The shader writes n * 0.5 + 0.5 in each of
  // them, so decoding the green channel too is what gives back the surface's normal; taking
  // green as read, as x and z are not, would tilt every normal toward +y.
  if (result.hit) result.normal = {2.0f * c.r - 1.0f, 2.0f * c.g - 1.0f, 2.0f * c.b - 1.0f};
  m_outputColor = Engine::Color(c.r, c.g, c.b, 1.0f);
  return result;
}

}  // namespace Stream
