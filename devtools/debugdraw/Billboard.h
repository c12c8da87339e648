#pragma once
// Turns its object towards the main camera after the frame's other work, optionally parallel
// to the view (facing the camera's plane) and at a constant size on screen.

#include "engine/base/math.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"

namespace Engine {
class Camera;
}

namespace TQTools {

class Billboard : public Engine::Behaviour {
 public:
  static void Reflect(Engine::TypeBuilder<Billboard>& t);
  bool m_flipForward = false;
  bool m_faceToCameraPlane = false;
  bool m_useHandleSize = false;
  float m_handleSizeScale = 1.0f;

  void LateUpdate() override;

  static constexpr float NO_CAMERA_HANDLE_SIZE = 20.0f;
  static constexpr float HANDLE_PIXELS = 80.0f;
  /// The world size that shows as HANDLE_PIXELS / 80 of a handle at `position`: 80 over the
  /// on-screen distance of one unit to the camera's right at that depth (at least 0.0001).
  /// 20 without a camera.
  static float HandleSize(Engine::Vector3 position, const Engine::Camera* camera);
};

}  // namespace TQTools
