/*
 * Fills a balloon while its ray hits something and bursts it once the level passes 1. CallUpdate
 * raises the level in m_duration, while Update eases the displayed level towards it and poses the
 * fill animation there. The burst pays, sends its event and sets m_finish, which stops both
 * methods.
 */
#include "game/board/Ballon.h"

#include <algorithm>

#include "core/ConfigParams.h"
#include "core/GameplayEvents.h"
#include "core/Tarquel.h"
#include "economy/BaseBank.h"
#include "engine/base/time.h"
#include "engine/object/type_registry.h"
#include "game/board/GameManager.h"
#include "game/board/GraphicsRaycast.h"

void Ballon::Awake() {
  if (!m_anim) m_anim = Engine::Ref<Engine::Animator>(GetComponent<Engine::Animator>());
  if (auto* gm = GameManager::Instance()) gm->AddHitPoint(this);
}

// The fill animation is shown still, at the fill level.
void Ballon::Start() {
  if (m_anim) m_anim->SetSpeed(0.0f);
}

void Ballon::OnDestroy() {
  if (GameManager::Exist()) GameManager::Instance()->RemoveHit(this);
}

void Ballon::Update() {
  if (m_finish) return;
  // At 0.02 s a frame this closes 20% of the gap; the clamp prevents overshoot from 0.1 s upwards.
  m_lerpDuration += (m_duration - m_lerpDuration) * std::min(1.0f, std::max(0.0f, 10.0f * Engine::Time::deltaTime()));
  if (m_anim) m_anim->Play(ANIM_BALOON_FILL, 0, m_lerpDuration);
}

void Ballon::CallUpdate() {
  if (m_finish) return;
  GraphicsRaycastHit hit;
  if (!GraphicsRaycast::Raycast(transform()->position(), transform()->up(), hit, m_raySize, -1)) return;
  // An increment of 0.25 needs just over four seconds of hits from empty.
  m_duration += Engine::Time::deltaTime() * m_increment;
  if (m_duration <= 1.0f) return;
  ConfigParams* config = ConfigParams::Instance();
  if (auto* bank = TQGameplay::BaseBank::Instance(); bank && config) bank->AddMoney(config->ballonMoney, "none", "collect", "");
  GameplayEvents::BallonBurst.Send();
  if (m_burstSound.audioClip) Tarquel::PlayOneShotSFX(m_burstSound, 1.0f);
  if (m_anim) {
    // Start set the speed to zero, so the break animation needs it restored to run.
    m_anim->SetSpeed(config ? config->animationSpeedBallon : 1.0f);
    m_anim->Play(ANIM_BALOON_BREAK, 0, 0.0f);
  }
  m_finish = true;
}

void Ballon::Reflect(Engine::TypeBuilder<Ballon>& t) {
  t.Field("m_anim", &Ballon::m_anim).Field("m_increment", &Ballon::m_increment).Field("m_raySize", &Ballon::m_raySize);
  t.Field("m_duration", &Ballon::m_duration).Field("m_finish", &Ballon::m_finish);
  t.Field("m_burstSound", &Ballon::m_burstSound);
}
