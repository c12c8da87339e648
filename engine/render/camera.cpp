/*
 * Finds the active cameras and converts points between world, viewport and screen space. Viewport
 * space is the hub: world and screen conversions both go through it, and rays are built from two
 * viewport points. The size in pixels feeds the aspect ratio, which both the projection matrix and
 * the way back to the world use.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/object/type_registry.h"
#include "engine/object/world.h"

namespace Engine {

// Searches all cameras on each call. The comparison is strict, so among equal depths the first one
// found wins.
Camera* Camera::main() {
  Camera* best = nullptr;
  for (Camera* c : World::Get().FindObjectsOfType<Camera>())
    if (c->isActiveAndEnabled() && c->gameObject()->CompareTag("MainCamera") && (!best || c->depth < best->depth)) best = c;
  return best;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : World::Get().FindObjectsOfType<Camera>())
    if (c->isActiveAndEnabled()) out.push_back(c);
  // A stable sort keeps cameras of equal depth in the order in which they were found.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

int Camera::pixelWidth() const {
  // A target texture comes first, then a size given by SetTargetSize, then the screen.
  int w = targetTexture ? targetTexture->width() : m_targetWidth > 0 ? m_targetWidth : Screen::width();
  // The fraction is cut off: 1921 pixels at a width of 0.5 give 960. The minimum of 1 keeps
  // aspect() and ScreenToViewportPoint from dividing by zero.
  return std::max(1, static_cast<int>(static_cast<float>(w) * rect.width));
}
int Camera::pixelHeight() const {
  int h = targetTexture ? targetTexture->height() : m_targetHeight > 0 ? m_targetHeight : Screen::height();
  return std::max(1, static_cast<int>(static_cast<float>(h) * rect.height));
}
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Matrix4x4 Camera::worldToCameraMatrix() const { return Matrix4x4::View(transform()->position(), transform()->rotation()); }
Matrix4x4 Camera::projectionMatrix() const { return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane); }

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
  Vector4 clip = projectionMatrix() * Vector4(view, 1.0f);
  // A point with w of 0 has no projection; the middle of the view is returned in place of a
  // division by zero.
  if (clip.w == 0.0f) return {0.5f, 0.5f, view.z};
  // Maps -1..1 to 0..1. The z is the view-space distance and not the clip depth, which is the form
  // ViewportToWorldPoint takes back.
  return {(clip.x / clip.w) * 0.5f + 0.5f, (clip.y / clip.w) * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  // A point at distance z along the view axis.
  float tanHalf = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
  // At distance z the view reaches z * tanHalf up and down, and aspect times that sideways. With
  // 60 degrees, an aspect of 2 and z = 10, viewport x = 1 gives 1 * 0.577 * 2 * 10, about 11.5
  // units to the right.
  float x = (viewport.x * 2.0f - 1.0f) * tanHalf * aspect() * viewport.z;
  float y = (viewport.y * 2.0f - 1.0f) * tanHalf * viewport.z;
  return transform()->position() + transform()->rotation() * Vector3(x, y, viewport.z);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
  int fullW = m_targetWidth > 0 ? m_targetWidth : Screen::width();
  int fullH = m_targetHeight > 0 ? m_targetHeight : Screen::height();
  float ox = rect.x * static_cast<float>(fullW), oy = rect.y * static_cast<float>(fullH);
  // Takes off the corner of the camera's rectangle, then divides by its size. With a rect starting
  // at x = 0.5 on an 800 pixel screen and 400 pixels wide, screen x 600 gives (600 - 400) / 400 =
  // 0.5.
  return {(s.x - ox) / static_cast<float>(pixelWidth()), (s.y - oy) / static_cast<float>(pixelHeight()), s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
  int fullW = m_targetWidth > 0 ? m_targetWidth : Screen::width();
  int fullH = m_targetHeight > 0 ? m_targetHeight : Screen::height();
  float ox = rect.x * static_cast<float>(fullW), oy = rect.y * static_cast<float>(fullH);
  return {ox + v.x * static_cast<float>(pixelWidth()), oy + v.y * static_cast<float>(pixelHeight()), v.z};
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
  Vector3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
  // The second point lies one unit deeper along the view axis, so the difference is never zero and
  // the ray starts on the near plane.
  Vector3 farPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane + 1.0f});
  return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

// The target texture, the target size and the replacement shader are not registered here.
void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView).Field("nearClipPlane", &Camera::nearClipPlane);
  t.Field("farClipPlane", &Camera::farClipPlane).Field("depth", &Camera::depth);
  t.Field("backgroundColor", &Camera::backgroundColor).Field("cullingMask", &Camera::cullingMask).Field("rect", &Camera::rect);
}

}  // namespace Engine
