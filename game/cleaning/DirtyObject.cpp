/*
 * Looks up the washed object's drip places and colliders by searching the hierarchy afresh on each
 * call; the results are plain pointers that this object neither stores nor keeps alive.
 */
#include "game/cleaning/DirtyObject.h"

#include "engine/object/type_registry.h"

std::vector<DripPosition*> DirtyObject::GetAllDripPositions() const {
  if (!m_dripPositionsParent) return {};
  return m_dripPositionsParent->GetComponentsInChildren<DripPosition>(true);
}

std::vector<Engine::Collider*> DirtyObject::GetAllColliders() const { return GetComponentsInChildren<Engine::Collider>(true); }

void DirtyObject::Reflect(Engine::TypeBuilder<DirtyObject>& t) {
  t.Field("m_meshRenderers", &DirtyObject::m_meshRenderers).Field("m_dripPositionsParent", &DirtyObject::m_dripPositionsParent);
}
