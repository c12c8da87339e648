/*
 * Keeps the ordered list whose positions serve as collider slots, filled and emptied one object
 * hierarchy at a time, and passes a hit on a slot to the HitCollider beside that collider.
 */
#include "game/board/ColliderList.h"

#include <algorithm>

#include "core/Layers.h"
#include "game/board/HitCollider.h"

void ColliderList::AddCollider(Engine::GameObject* object) {
  if (!object) return;
  for (Engine::Collider* c : object->GetComponentsInChildren<Engine::Collider>(false))
    if (c->gameObject()->layer() == Layers::COLLIDER_INDEX) m_allcoliiders.emplace_back(c);
}

void ColliderList::RemoveCollider(Engine::GameObject* object) {
  // Children are destroyed before their parent hears of it: drop every dead entry as well.
  std::erase_if(m_allcoliiders, [](const Engine::Ref<Engine::Collider>& c) { return !c; });
  if (!object) return;
  // Inactive children are searched too, so a collider switched off since it was added still
  // leaves. Each erase moves the later colliders down one slot.
  for (Engine::Collider* c : object->GetComponentsInChildren<Engine::Collider>(true)) {
    auto it = std::find(m_allcoliiders.begin(), m_allcoliiders.end(), Engine::Ref<Engine::Collider>(c));
    if (it != m_allcoliiders.end()) m_allcoliiders.erase(it);
  }
}

void ColliderList::TriggerCollider(int index) {
  if (index < 0 || static_cast<size_t>(index) >= m_allcoliiders.size()) return;
  Engine::Collider* c = m_allcoliiders[static_cast<size_t>(index)].get();
  if (!c) return;
  if (auto* hc = c->GetComponent<HitCollider>()) hc->Hit();
}
