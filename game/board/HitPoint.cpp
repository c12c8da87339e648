/*
 * Keeps the probe in GameManager's rotation only while it is enabled, and without a ConfigParams
 * tests a ray of length 0.
 */
#include "game/board/HitPoint.h"

#include "core/ConfigParams.h"
#include "game/board/GameManager.h"
#include "game/board/GraphicsRaycast.h"

void HitPoint::Config(std::function<void()> onHit) { m_onHit = std::move(onHit); }

void HitPoint::OnEnable() {
  if (auto* gm = GameManager::Instance()) gm->AddHitPoint(this);
}

// Exist() is asked first because the manager may already be gone at teardown.
void HitPoint::OnDisable() {
  if (GameManager::Exist()) GameManager::Instance()->RemoveHit(this);
}

void HitPoint::CallUpdate() {
  ConfigParams* config = ConfigParams::Instance();
  GraphicsRaycastHit hit;
  if (GraphicsRaycast::Raycast(transform()->position(), transform()->up(), hit, config ? config->hitDistance : 0.0f, -1))
    if (m_onHit) m_onHit();
}
