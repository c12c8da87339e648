/*
 * Turns a chunk's stored end point and forward vector by its current rotation on each call, so
 * turning the chunk needs no update here. Cleaning up destroys the whole game object, not just
 * this component.
 */
#include "levels/Chunk.h"

#include "engine/object/type_registry.h"
#include "engine/object/world.h"

namespace TQGameplayDeprecated {

Engine::Vector3 Chunk::EndPoint() const { return transform()->rotation() * m_endPoint; }
Engine::Vector3 Chunk::EndPointForward() const { return transform()->rotation() * m_endPointForward; }
void Chunk::HandleCleanChunks() { Engine::Destroy(gameObject()); }

void Chunk::Reflect(Engine::TypeBuilder<Chunk>& t) {
  t.Field("m_endPoint", &Chunk::m_endPoint)
      .Field("m_endPointForward", &Chunk::m_endPointForward)
      .Field("m_helperLinesOffset", &Chunk::m_helperLinesOffset)
      .Field("m_drawGizmos", &Chunk::m_drawGizmos);
}

}  // namespace TQGameplayDeprecated
