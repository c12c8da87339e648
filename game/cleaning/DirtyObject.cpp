#include "game/cleaning/DirtyObject.h"

std::vector<DripPosition*> DirtyObject::GetAllDripPositions() const {
  if (!m_dripPositionsParent) return {};
  return m_dripPositionsParent->GetComponentsInChildren<DripPosition>(true);
}

std::vector<Engine::Collider*> DirtyObject::GetAllColliders() const { return GetComponentsInChildren<Engine::Collider>(true); }
