#pragma once
// Deprecated: one piece of a chunked level, with the point where the next piece attaches.

#include "engine/base/math.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"

namespace TQGameplayDeprecated {

class Chunk : public Engine::Behaviour {
 public:
  /// The end point turned by the chunk's world rotation (not moved by its position).
  Engine::Vector3 EndPoint() const;
  Engine::Vector3 EndPointForward() const;
  void SetEndPoint(Engine::Vector3 endPoint) { m_endPoint = endPoint; }
  /// Destroys the chunk's object.
  void HandleCleanChunks();

  static void Reflect(Engine::TypeBuilder<Chunk>& t);

 private:
  Engine::Vector3 m_endPoint;
  Engine::Vector3 m_endPointForward = Engine::Vector3::forward();
  // Editor guide lines only.
  Engine::Vector3 m_helperLinesOffset;
  bool m_drawGizmos = true;
};

}  // namespace TQGameplayDeprecated
