/*
 * A blade's probe, listed with GameManager only while enabled. On its turn it casts a ray along
 * its up axis and pushes its wheel on a hit.
 */
#include "game/board/HitPoint.h"

#include "core/ConfigParams.h"
#include "game/board/GameManager.h"
#include "game/board/GraphicsRaycast.h"
#include "game/board/Mills.h"

void HitPoint::Config(Mills* mill) { m_mil = Engine::Ref<Engine::Behaviour>(mill); }
Mills* HitPoint::mill() const { return static_cast<Mills*>(m_mil.get()); }

void HitPoint::OnEnable() {
  if (auto* gm = GameManager::Instance()) gm->AddHitPoint(this);
}

void HitPoint::OnDisable() {
  if (GameManager::Exist()) GameManager::Instance()->RemoveHit(this);
}

void HitPoint::CallUpdate() {
  ConfigParams* config = ConfigParams::Instance();
  GraphicsRaycastHit hit;
  // Without a config the ray has length 0.
  if (GraphicsRaycast::Raycast(transform()->position(), transform()->up(), hit, config ? config->hitDistance : 0.0f, -1))
    if (Mills* m = mill()) m->ApplyForce();
}
