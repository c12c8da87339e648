/*
 * Keeps switchable cameras by id and switches between them by priority: activating one lowers
 * every live camera in the table, then raises the chosen one. A coroutine can then watch the brain
 * and call back once it is no longer blending. A destroyed camera's entry stays in the table but
 * reads as null, so lookups and loops test for it.
 */
#include "camera/CameraManager.h"

#include "engine/object/type_registry.h"

namespace TQGameplay {

void CameraManager::Init() {
  m_cameraDictionary.clear();
  m_brainCamera = m_brain ? m_brain->GetComponent<Engine::Camera>() : nullptr;
}

void CameraManager::SetBrain(Engine::CameraBrain* brain) {
  m_brain = brain;
  m_brainCamera = brain ? brain->GetComponent<Engine::Camera>() : nullptr;
}

// The first live holder keeps an id; a later camera asking for it is ignored without notice.
void CameraManager::RegisterCamera(const std::string& cameraId, SwitchableCamera* cam) {
  auto it = m_cameraDictionary.find(cameraId);
  if (it == m_cameraDictionary.end()) {
    m_cameraDictionary.emplace(cameraId, cam);
  } else if (!it->second) {
    // The holder was destroyed without leaving: the id is free again.
    it->second = cam;
  }
}

void CameraManager::UnregisterCamera(const std::string& cameraId) { m_cameraDictionary.erase(cameraId); }

// A camera refused at registration cannot remove the id's real holder this way, unlike the
// overload above.
void CameraManager::UnregisterCamera(const std::string& cameraId, const SwitchableCamera* cam) {
  auto it = m_cameraDictionary.find(cameraId);
  if (it != m_cameraDictionary.end() && (!it->second || it->second.get() == cam)) m_cameraDictionary.erase(it);
}

bool CameraManager::ContainsCamera(const std::string& cameraId) const { return m_cameraDictionary.contains(cameraId); }

SwitchableCamera* CameraManager::TryGetCamera(const std::string& cameraId) const {
  auto it = m_cameraDictionary.find(cameraId);
  return it == m_cameraDictionary.end() ? nullptr : it->second.get();
}

void CameraManager::ActivateCamera(const std::string& cameraId, Callback onFinishedBlend) {
  SwitchableCamera* cam = TryGetCamera(cameraId);
  if (!cam) return;
  // Must come before the raise, since cam is in the table too and would be lowered again.
  DisableAllCameras();
  cam->SetMaxPriority();
  if (onFinishedBlend) StartCoroutine(OnFinishedBlend(std::move(onFinishedBlend), cam));
}

void CameraManager::DisableAllCameras() {
  for (auto& [id, cam] : m_cameraDictionary)
    if (cam) cam->SetMinPriority();
}

Engine::Routine CameraManager::OnFinishedBlend(Callback onFinished, Engine::Ref<SwitchableCamera> target) {
  // Noted at the start, because a target destroyed later looks the same as none given.
  bool watchesTarget = static_cast<bool>(target);
  // A blend that begins within these two frames is not mistaken for one already over.
  co_await Engine::WaitForNextFrame{};
  co_await Engine::WaitForNextFrame{};
  while (true) {
    // The blend it waits for can no longer end as asked: stop rather than wait for ever.
    if (watchesTarget && (!target || !m_brain)) co_return;
    if (!m_brain || !m_brain->IsBlending()) break;
    co_await Engine::WaitForNextFrame{};
  }
  if (onFinished) onFinished();
}

void CameraManager::Reflect(Engine::TypeBuilder<CameraManager>& t) {
  t.Field("m_brain", &CameraManager::m_brain).Field("m_cameraIds", &CameraManager::m_cameraIds);
}

}  // namespace TQGameplay
