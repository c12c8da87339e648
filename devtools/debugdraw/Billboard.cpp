/*
 * Turns its object to face the main camera and can also scale it to keep a steady size on screen.
 * LateUpdate does the rotation first, then takes the scale from HandleSize.
 */
#include "devtools/debugdraw/Billboard.h"

#include <algorithm>

#include "engine/object/transform.h"
#include "engine/object/type_registry.h"
#include "engine/render/camera.h"

namespace TQTools {

using Engine::Vector3;

float Billboard::HandleSize(Vector3 position, const Engine::Camera* camera) {
  if (!camera) return NO_CAMERA_HANDLE_SIZE;
  const Engine::Transform* t = camera->transform();
  const Vector3 eye = t->position();
  const Vector3 forward = t->forward();
  const float depth = Vector3::Dot(position - eye, forward);
  // Measuring on the view axis gives objects at equal depth the same size, wherever they are on
  // screen.
  const Vector3 ahead = eye + forward * depth;
  const Vector3 a = camera->WorldToScreenPoint(ahead);
  const Vector3 b = camera->WorldToScreenPoint(ahead + t->right());
  // If one world unit spans 40 pixels, the result is HANDLE_PIXELS / 40. The lower bound avoids
  // dividing by zero when both points coincide.
  return HANDLE_PIXELS / std::max((a - b).magnitude(), 0.0001f);
}

void Billboard::LateUpdate() {
  const Engine::Camera* camera = Engine::Camera::main();
  Engine::Transform* self = transform();
  if (camera) {
    const Engine::Transform* cam = camera->transform();
    const Vector3 at = self->position();
    Vector3 look;
    if (m_faceToCameraPlane) {
      // The foot of the perpendicular from the object to the camera's plane: back along the
      // view direction for an object in front of the camera, forward for one behind it.
      const float depth = Vector3::Dot(at - cam->position(), cam->forward());
      // For a camera at the origin looking along +z and an object at z = 5, depth is 5 and look is
      // (0, 0, -5).
      look = cam->forward() * -depth;
    } else {
      look = cam->position() - at;
    }
    // An object at the camera, or on its plane in plane mode, yields no direction and keeps its
    // last rotation.
    if (look.sqrMagnitude() > 1e-12f) {
      if (m_flipForward) look = -look;
      self->SetRotation(Engine::Quaternion::LookRotation(look.normalized(), cam->up()));
    }
  }
  if (m_useHandleSize) {
    // Runs without a camera too, using HandleSize's fixed fallback.
    const float size = HandleSize(self->position(), camera) * m_handleSizeScale;
    // Replaces the local scale on each call, so a scale set elsewhere is lost.
    self->SetLocalScale({size, size, size});
  }
}

void Billboard::Reflect(Engine::TypeBuilder<Billboard>& t) {
  t.Field("m_flipForward", &Billboard::m_flipForward);
  t.Field("m_faceToCameraPlane", &Billboard::m_faceToCameraPlane);
  t.Field("m_useHandleSize", &Billboard::m_useHandleSize);
  t.Field("m_handleSizeScale", &Billboard::m_handleSizeScale);
}

}  // namespace TQTools
