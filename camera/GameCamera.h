#pragma once
// A virtual camera the camera manager can switch to by id. It registers itself when created
// (the start camera takes the top priority at once) and leaves the registry when destroyed.

#include <string>
#include <vector>

#include "camera/CameraManager.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/rig/rig.h"

namespace TQGameplay {

class GameCamera : public SwitchableCamera {
 public:
  static constexpr const char* MAINCAMERA = "MainCamera";
  static constexpr int MAX_PRIORITY = 10;
  static constexpr int MIN_PRIORITY = 0;

  /// The ids the editor offers for m_cameraId.
  std::vector<std::string> ArrayValues{MAINCAMERA};

  Engine::VirtualCamera* VirtualCamera() const { return m_virtualCamera.get(); }
  const std::string& CameraId() const { return m_cameraId; }
  /// Scene data; a scene built in code sets them while the object is inactive.
  void SetCameraId(std::string id) { m_cameraId = std::move(id); }
  void SetStartCamera(bool start) { m_startCamera = start; }

  void SetMaxPriority() override;
  void SetMinPriority() override;

  void Awake() override;
  void OnDestroy() override;
  static void Reflect(Engine::TypeBuilder<GameCamera>& t);

 private:
  Engine::Ref<Engine::VirtualCamera> m_virtualCamera;
  std::string m_cameraId;
  bool m_startCamera = false;
};

}  // namespace TQGameplay
