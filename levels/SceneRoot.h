#pragma once
// The top of a stage scene. On arrival it says so (Arrived): the scene handler turns and moves
// it onto its chain and registers it; without a handler it stays where it was authored.
// The three offsets are in the root's own frame: the accessors turn them by its rotation.

#include "engine/base/event.h"
#include "engine/base/math.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"

namespace TQGameplay {

class SceneRoot : public Engine::Behaviour {
 public:
  /// Sent by each root from its Awake.
  static inline Engine::Event<SceneRoot*> Arrived;

  void Awake() override;

  /// Where the next scene attaches, relative to this root.
  Engine::Vector3 EndPoint() const;
  /// The point of this scene that goes on the previous scene's end point, relative to this root.
  Engine::Vector3 StartPoint() const;
  /// The direction the next scene continues in.
  Engine::Vector3 EndPointForward() const;
  void SetEndPoint(Engine::Vector3 v) { m_endPosition = v; }
  void SetStartPoint(Engine::Vector3 v) { m_startPosition = v; }
  void SetEndPointForward(Engine::Vector3 v) { m_endPointForward = v; }

  // Editor handles: world points made of the root's position and the raw (unturned) offset.
  Engine::Vector3 EndPointEditor() const;
  void SetEndPointEditor(Engine::Vector3 worldPoint);
  Engine::Vector3 StartPointEditor() const;
  void SetStartPointEditor(Engine::Vector3 worldPoint);
  Engine::Vector3 EndPointForwardEditor() const { return m_endPointForward; }
  void SetEndPointForwardEditor(Engine::Vector3 v) { m_endPointForward = v; }

  static void Reflect(Engine::TypeBuilder<SceneRoot>& t);

 private:
  Engine::Vector3 m_endPosition;
  Engine::Vector3 m_startPosition;
  Engine::Vector3 m_endPointForward = Engine::Vector3::forward();
};

}  // namespace TQGameplay
