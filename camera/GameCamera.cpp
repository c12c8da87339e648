/*
 * Ties one engine virtual camera to an id in the camera manager, and turns the manager's raise and
 * lower calls into priorities 10 and 0 on it.
 */
#include "camera/GameCamera.h"

#include "engine/object/type_registry.h"

namespace TQGameplay {

void GameCamera::Awake() {
  Engine::VirtualCamera* vcam = GetComponent<Engine::VirtualCamera>();
  if (!vcam) vcam = gameObject()->AddComponent<Engine::VirtualCamera>();
  m_virtualCamera = vcam;
  if (CameraManager* manager = CameraManager::Instance()) manager->RegisterCamera(m_cameraId, this);
  // m_virtualCamera must be set by now, since both priority setters silently do nothing without
  // it. A start camera raises only itself: another one already at 10 is not lowered here.
  if (m_startCamera) SetMaxPriority();
  else SetMinPriority();
}

void GameCamera::OnDestroy() {
  // Only its own entry: a duplicate that was never registered leaves the first one in place.
  if (CameraManager::Exist()) CameraManager::Instance()->UnregisterCamera(m_cameraId, this);
}

void GameCamera::SetMaxPriority() {
  if (m_virtualCamera) m_virtualCamera->SetPriority(MAX_PRIORITY);
}

void GameCamera::SetMinPriority() {
  if (m_virtualCamera) m_virtualCamera->SetPriority(MIN_PRIORITY);
}

void GameCamera::Reflect(Engine::TypeBuilder<GameCamera>& t) {
  t.Field("ArrayValues", &GameCamera::ArrayValues)
      .Field("m_cameraId", &GameCamera::m_cameraId)
      .Field("m_startCamera", &GameCamera::m_startCamera);
}

}  // namespace TQGameplay
