/*
 * Turns probe hits into spin and spin into money. A hit comes back through the callback set in
 * Config and pushes the rigid body; Update then measures how far the wheel has really turned, and
 * UpdateFx pays and shows the coin. Configure has to supply m_data first: without it the wheel
 * gets no push and its turns pay nothing.
 */
#include "game/board/Mills.h"

#include <cmath>

#include "core/ConfigParams.h"
#include "core/Tarquel.h"
#include "game/board/CoinFlight.h"
#include "motion/CoroutineUtils.h"
#include "economy/BaseBank.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"

void Mills::Awake() {
  MillsObjects::Awake();
  m_rBody = Engine::Ref<Engine::Rigidbody>(GetComponent<Engine::Rigidbody>());
  if (m_coinFx) m_coinFx->SetActive(false);
  Config();
}

// The probes get a checked reference, not a bare pointer, so a hit after the wheel is destroyed
// does nothing.
void Mills::Config() {
  for (auto& p : m_hitPoint)
    if (p) p->Config([mill = Engine::Ref<Mills>(this)] {
      if (mill) mill->ApplyForce();
    });
}

void Mills::Configure(std::shared_ptr<MillsData> data) {
  m_data = std::move(data);
  m_dir = (m_data && m_data->moventEnum == MillMovementEnum::ANTICLOCKWISE) ? -1 : 1;
}

float Mills::CurrentAngle() const { return transform()->eulerAngles().z; }

void Mills::ApplyForce() {
  if (!m_rBody || !m_data) return;
  float w = m_rBody->angularVelocity().magnitude();
  // The magnitude has no sign, so the limit holds both ways round; the negated test also refuses a
  // push when the speed is NaN.
  if (!(w < m_data->maxAngulaarSpeed)) return;
  ConfigParams* config = ConfigParams::Instance();
  float force = config ? config->forceOnPoint : 1.0f;
  m_rBody->AddTorque({0.0f, 0.0f, static_cast<float>(m_dir) * force * m_data->acceleration}, Engine::ForceMode::VelocityChange);
}

void Mills::PlayAnimation(bool merge) {
  if (m_anim) m_anim->Play(merge ? ANIM_MILL_MERGE : ANIM_MILL_SPAWN);
  // Measuring starts from the present angle, so the rotation the wheel was spawned with does not
  // count as turning.
  m_previousAngle = CurrentAngle();
}

void Mills::Update() {
  CalculateMoney();
  // The coin does not turn with the wheel. When it hangs from an anchor of its own below the
  // wheel, the anchor holds still too, so that the coin's rise is straight up the screen.
  if (m_coinFx) {
    Engine::Transform* coin = m_coinFx->transform();
    coin->SetRotation(Engine::Quaternion::identity());
    if (Engine::Transform* anchor = coin->parent(); anchor && anchor != transform()) anchor->SetRotation(Engine::Quaternion::identity());
  }
  // The badge and the arrow sit on the axle, so they only need holding still.
  if (m_badge) m_badge->transform()->SetRotation(Engine::Quaternion::identity());
  if (m_turnArrow) m_turnArrow->transform()->SetRotation(Engine::Quaternion::identity());
}

void Mills::ShowDirection() {
  if (!m_turnArrow) return;
  // The picture turns anticlockwise on screen, the way a positive turn about z goes.
  m_turnArrow->flipX = m_dir < 0;
  m_turnArrow->gameObject()->SetActive(true);
  // Without this, a second reverse within the 0.9 s would have its arrow hidden early by the first
  // one's timer.
  if (m_hideTurnArrow) StopCoroutine(m_hideTurnArrow);
  Engine::Ref<Engine::SpriteRenderer> arrow = m_turnArrow;
  m_hideTurnArrow = StartCoroutine(TQGameplay::CoroutineUtils::Delay(TURN_ARROW_SECONDS, [arrow] {
    if (arrow) arrow->gameObject()->SetActive(false);
  }));
}

// The step is brought into the range -180 to 180, so passing from 350 to 10 counts as 20 and not
// 340; more than half a turn in one frame is read as the shorter way round. Its size is added
// whichever way the wheel turns, and the excess is dropped at a payout: 350 + 20 starts again from
// 0.
void Mills::CalculateMoney() {
  float z = CurrentAngle();
  float d = z - m_previousAngle;
  while (d >= 180.0f) d -= 360.0f;
  while (d < -180.0f) d += 360.0f;
  m_angleGain += std::fabs(d);
  if (m_angleGain >= 360.0f) {
    m_angleGain = 0.0f;
    UpdateFx();
  }
  m_previousAngle = z;
}

void Mills::UpdateFx() {
  if (m_coinFx) m_coinFx->SetActive(true);
  ConfigParams* config = ConfigParams::Instance();
  if (m_coinValue && config && m_data) {
    // `counting` is the index of the coin's picture, TEN being 0; past the end of the list the old
    // picture stays.
    size_t i = static_cast<size_t>(m_data->counting);
    if (i < config->couting.size()) m_coinValue->sprite = config->couting[i];
  }
  if (m_animCoin) {
    Engine::Ref<Engine::GameObject> fx = m_coinFx;
    m_animCoin->Play(ANIM_COIN_FLY, [fx] {
      if (fx) fx->SetActive(false);
    });
  }
  if (m_coinSound.audioClip) Tarquel::PlayOneShotSFX(m_coinSound, 1.0f);
  if (CoinFlight* coins = CoinFlight::Current()) coins->Launch(transform()->position());
  if (auto* bank = TQGameplay::BaseBank::Instance(); bank && m_data) bank->AddMoney(m_data->money, "none", "collect", "");
}

void Mills::Reflect(Engine::TypeBuilder<Mills>& t) {
  t.Field("m_anim", &Mills::m_anim).Field("m_hitPoint", &Mills::m_hitPoint).Field("m_coinFx", &Mills::m_coinFx);
  t.Field("m_coinValue", &Mills::m_coinValue).Field("m_animCoin", &Mills::m_animCoin).Field("m_dir", &Mills::m_dir);
  t.Field("m_data", &Mills::m_data).Field("m_coinSound", &Mills::m_coinSound).Field("m_badge", &Mills::m_badge);
  t.Field("m_turnArrow", &Mills::m_turnArrow);
}
