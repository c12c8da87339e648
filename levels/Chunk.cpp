#include "levels/Chunk.h"

#include "engine/object/world.h"

namespace TQGameplayDeprecated {

Engine::Vector3 Chunk::EndPoint() const { return transform()->rotation() * m_endPoint; }
Engine::Vector3 Chunk::EndPointForward() const { return transform()->rotation() * m_endPointForward; }
void Chunk::HandleCleanChunks() { Engine::Destroy(gameObject()); }

}  // namespace TQGameplayDeprecated
