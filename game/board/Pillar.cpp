/*
 * Registers a pillar's id and occupied flag by name.
 */
#include "game/board/Pillar.h"

#include "engine/object/type_registry.h"

void Pillar::Reflect(Engine::TypeBuilder<Pillar>& t) {
  t.Field("m_pillerId", &Pillar::m_pillerId).Field("m_fill", &Pillar::m_fill);
}
