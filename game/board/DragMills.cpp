/*
 * Update turns pointer input into a drag: StartTouch picks a wheel by ray and records where it was
 * grabbed, Update carries it while m_canDrag is set, and EndTouch looks for what lies behind it.
 * MillsManger decides whether a drop on a wheel or a pillar is accepted. Otherwise MoveBack sends
 * the wheel to the pillar it still belongs to. Placed(false) at the pick is undone here only by
 * MoveBack.
 */
#include "game/board/DragMills.h"

#include "core/ConfigParams.h"
#include "core/Layers.h"
#include "core/Tarquel.h"
#include "engine/input/input.h"
#include "engine/object/type_registry.h"
#include "engine/physics_components/physics_components.h"
#include "engine/tween/tween.h"
#include "game/board/Mills.h"
#include "game/board/MillsManger.h"

using Engine::Input;
using Engine::Vector3;

void DragMills::Start() { m_camera = Engine::Ref<Engine::Camera>(Engine::Camera::main()); }

Engine::Camera* DragMills::Cam() {
  // Looked up again when the handle is empty, for instance after the main camera has been
  // replaced. The result can still be null, so callers check it.
  if (!m_camera) m_camera = Engine::Ref<Engine::Camera>(Engine::Camera::main());
  return m_camera.get();
}

// Uses Cam() unchecked, so call it only once a camera is known to exist. The depth is the z that
// WorldToScreenPoint returns.
Vector3 DragMills::PointerWorldAt(float depth) {
  Vector3 m = Input::mousePosition();
  return Cam()->ScreenToWorldPoint({m.x, m.y, depth});
}

void DragMills::Update() {
  if (Input::GetMouseButtonDown(0)) StartTouch();
  if (Input::GetMouseButtonDown(1)) ReverseMill();
  else if (Input::GetMouseButtonUp(0)) EndTouch();
  if (m_canDrag && m_hitObject && Cam()) {
    // The depth is taken afresh each frame: the lift changes it, and a stale one leaves the
    // object off the pointer everywhere but the screen centre.
    m_screenPos = Cam()->WorldToScreenPoint(m_hitObject->position());
    Vector3 w = PointerWorldAt(m_screenPos.z);
    // The lift is measured from the z at the pick, not from the current one, or it would add up
    // frame by frame. With a pick at z = 5 and zOffset 1 the wheel stays at 4.
    m_hitObject->SetPosition({w.x + m_offset.x, w.y + m_offset.y, m_initialPos.z - zOffset});
  }
}

void DragMills::StartTouch() {
  Engine::Camera* cam = Cam();
  if (!cam) return;
  auto hit = Engine::Physics::Raycast(cam->ScreenPointToRay(Input::mousePosition()), 1000.0f, Layers::MILLS_MASK);
  if (!hit) return;
  Engine::Transform* t = hit->transform();
  auto* placeable = t->gameObject()->GetComponent<MillsObjects>();
  if (!placeable) return;
  // A glide or shake from an earlier refusal may still be moving this wheel and would pull against
  // the drag.
  Engine::Tween::Kill(t);
  m_hitObject = Engine::Ref<Engine::Transform>(t);
  m_initialPos = t->position();
  m_screenPos = cam->WorldToScreenPoint(m_initialPos);
  // Taken at the wheel's own depth, so the grabbed spot stays under the pointer and the wheel does
  // not jump to centre on it.
  m_offset = m_initialPos - PointerWorldAt(m_screenPos.z);
  m_canDrag = true;
  m_millsObjects = Engine::Ref<MillsObjects>(placeable);
  placeable->Placed(false);
  placeable->ShowOutline(true);
}

void DragMills::EndTouch() {
  if (!m_canDrag) return;
  m_canDrag = false;
  m_refused = false;
  MillsObjects* dragged = m_millsObjects.get();
  // The wheel can disappear while it is held; then there is nothing to drop or send back.
  if (!dragged || !m_hitObject) {
    m_hitObject.reset();
    return;
  }
  dragged->ShowOutline(false);
  ConfigParams* config = ConfigParams::Instance();
  // Without a config the mask is -1, which lets every layer through.
  int mask = config ? config->boardlayer.value : -1;
  auto hits = Engine::Physics::RaycastAll(Engine::Ray(m_hitObject->position(), Vector3::forward()), 100.0f, mask);
  bool handled = false;
  MillsManger* manager = MillsManger::Instance();
  for (const auto& h : hits) {
    Engine::GameObject* go = h.collider->gameObject();
    auto* other = go->GetComponent<MillsObjects>();
    // The ray starts inside the dragged wheel, so its own collider has to be ruled out. An
    // obstacle matches neither branch: a drop on an obstacle alone leaves handled false and the
    // wheel goes home.
    if (other && other != dragged && !other->IsObstacle()) {
      handled = true;
      if (manager && manager->DropOnMills(dragged, other)) break;  // the dragged wheel is gone
      MoveBack();
    } else if (!other) {
      if (auto* pillar = go->GetComponent<Pillar>()) {
        handled = true;
        if (!manager || !manager->DropOnGrid(pillar, dragged)) MoveBack();
      }
    }
  }
  if (!handled) MoveBack();
  // MoveBack only sets the flag, so the sound plays once per drop even if several hits refused it.
  if (m_refused && m_refuseSound.audioClip) Tarquel::PlayOneShotSFX(m_refuseSound, 1.0f);
  m_hitObject.reset();
}

namespace {

// Swings left and right of `home`, each swing smaller, and comes to rest on it.
void Shake(Engine::Ref<Engine::Transform> t, Vector3 home, int swingsLeft) {
  // The wheel may be destroyed between two swings, which ends the chain.
  if (!t) return;
  constexpr float SWING = 0.12f, SWING_SECONDS = 0.045f;
  if (swingsLeft == 0) {
    Engine::Tween::Move(t.get(), home, SWING_SECONDS);
    return;
  }
  // With 4 swings left the offset is -0.12, then +0.09, -0.06 and +0.03, and the call with 0
  // returns to home.
  const float side = (swingsLeft % 2 ? 1.0f : -1.0f) * SWING * static_cast<float>(swingsLeft) / 4.0f;
  Engine::Tween::Move(t.get(), home + Vector3{side, 0.0f, 0.0f}, SWING_SECONDS, Engine::TweenEase::InOutQuad,
                      [t, home, swingsLeft] { Shake(t, home, swingsLeft - 1); });
}

}  // namespace

void DragMills::MoveBack() {
  MillsObjects* dragged = m_millsObjects.get();
  if (!dragged) return;
  dragged->Placed(true);
  m_refused = true;
  Pillar* p = dragged->GetPillar();
  // Without a pillar there is no home to glide to: the wheel stays where it was let go, but the
  // drop still counts as refused.
  if (!p) return;
  // Glides home, then shakes its head: the drop was refused.
  const Vector3 home = p->transform()->position();
  Engine::Ref<Engine::Transform> t(dragged->transform());
  // The lambda runs after this function has returned, so it captures the handle and the position
  // by value.
  Engine::Tween::Move(t.get(), home, MOVE_BACK_SECONDS, Engine::TweenEase::OutQuad, [t, home] { Shake(t, home, 4); });
}

void DragMills::ReverseMill() {
  Engine::Camera* cam = Cam();
  if (!cam) return;
  auto hit = Engine::Physics::Raycast(cam->ScreenPointToRay(Input::mousePosition()), 1000.0f, Layers::MILLS_MASK);
  if (!hit) return;
  auto* mill = hit->collider->gameObject()->GetComponent<Mills>();
  if (!mill) return;
  mill->ChangeDir();
  mill->ShowDirection();
  if (m_reverseSound.audioClip) Tarquel::PlayOneShotSFX(m_reverseSound, 1.0f);
}

// Measured from the current position, so a second call after the first has finished lifts the
// object by another zOffset.
void DragMills::ZTransform() {
  if (!m_hitObject) return;
  Vector3 p = m_hitObject->position();
  Engine::Tween::Move(m_hitObject.get(), {p.x, p.y, p.z - zOffset}, MOVE_BACK_SECONDS);
}

void DragMills::Reflect(Engine::TypeBuilder<DragMills>& t) {
  t.Field("zOffset", &DragMills::zOffset).Field("m_reverseSound", &DragMills::m_reverseSound)
      .Field("m_refuseSound", &DragMills::m_refuseSound);
}
