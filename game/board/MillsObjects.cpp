/*
 * Keeps an object and its pillar in agreement about whether the place is taken, and keeps the
 * object in the collider list from Awake() to OnDestroy(). Changes of occupancy go through
 * Pillar::Placed(), which tells the listeners.
 */
#include "game/board/MillsObjects.h"

#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"
#include "game/board/ColliderList.h"

void MillsObjects::PlayAnimation(bool) {}

void MillsObjects::Placed(bool status) {
  m_place = status;
  if (m_pillar) m_pillar->Placed(status);
}

// Leaves m_place as it was, unlike ChangePosition().
void MillsObjects::AssignPillar(Pillar* pillar) {
  m_pillar = Engine::Ref<Pillar>(pillar);
  if (pillar) pillar->Placed(true);
}

void MillsObjects::Assignlevel(int level, Pillar* pillar, bool merge) {
  m_level = level;
  m_pillar = Engine::Ref<Pillar>(pillar);
  m_place = true;
  if (pillar) pillar->Placed(true);
  // Virtual, so a wheel plays its spawn or merge animation here while the base does nothing.
  PlayAnimation(merge);
}

// The old pillar is not freed. Call Placed(false) first, while m_pillar still refers to it.
void MillsObjects::ChangePosition(Pillar* pillar) {
  m_pillar = Engine::Ref<Pillar>(pillar);
  m_place = true;
  if (pillar) pillar->Placed(true);
}

void MillsObjects::ShowOutline(bool show) {
  if (m_outline) m_outline->SetActive(show);
}

void MillsObjects::Awake() {
  ShowOutline(false);
  if (auto* list = ColliderList::Instance()) list->AddCollider(gameObject());
}

void MillsObjects::OnDestroy() {
  transform()->SetPosition({0, 0, 100});
  if (ColliderList::Exist()) ColliderList::Instance()->RemoveCollider(gameObject());
}

void MillsObjects::Reflect(Engine::TypeBuilder<MillsObjects>& t) {
  t.Field("m_obstacle", &MillsObjects::m_obstacle).Field("m_outline", &MillsObjects::m_outline);
  t.Field("m_place", &MillsObjects::m_place).Field("m_level", &MillsObjects::m_level).Field("m_pillar", &MillsObjects::m_pillar);
}
