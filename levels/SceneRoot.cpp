/*
 * Announces a scene's root on waking and converts its stored offsets, either turned by the root's
 * rotation for chaining or unturned for the editor handles.
 */
#include "levels/SceneRoot.h"

#include "engine/object/type_registry.h"

namespace TQGameplay {

void SceneRoot::Awake() { Arrived.Send(this); }

// Rotation only: callers add the position themselves. A quarter turn taking +z to +x makes
// (0,0,10) into (10,0,0).
Engine::Vector3 SceneRoot::EndPoint() const { return transform()->rotation() * m_endPosition; }
Engine::Vector3 SceneRoot::StartPoint() const { return transform()->rotation() * m_startPosition; }
Engine::Vector3 SceneRoot::EndPointForward() const { return transform()->rotation() * m_endPointForward; }

Engine::Vector3 SceneRoot::EndPointEditor() const { return transform()->position() + m_endPosition; }
// Inverse of the getter: with the root at x 5, world point (5,0,8) is stored as (0,0,8).
void SceneRoot::SetEndPointEditor(Engine::Vector3 worldPoint) { m_endPosition = worldPoint - transform()->position(); }
Engine::Vector3 SceneRoot::StartPointEditor() const { return transform()->position() + m_startPosition; }
void SceneRoot::SetStartPointEditor(Engine::Vector3 worldPoint) { m_startPosition = worldPoint - transform()->position(); }

void SceneRoot::Reflect(Engine::TypeBuilder<SceneRoot>& t) {
  t.Field("m_endPosition", &SceneRoot::m_endPosition)
      .Field("m_startPosition", &SceneRoot::m_startPosition)
      .Field("m_endPointForward", &SceneRoot::m_endPointForward);
}

}  // namespace TQGameplay
