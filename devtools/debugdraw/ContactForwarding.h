#pragma once
// Components that pass physics contacts on to handlers wired to them, and one that draws the
// colliders its object is touching.

#include "engine/base/event.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/physics_components/physics_components.h"

namespace TQTools {

class ExecuteOnCollision : public Engine::Behaviour, public Engine::CollisionListener {
 public:
  Engine::Event<const Engine::Collision&> m_onEnterEvents;
  Engine::Event<const Engine::Collision&> m_onStayEvents;
  Engine::Event<const Engine::Collision&> m_onExitEvents;
  void OnCollisionEnter(const Engine::Collision& c) override { m_onEnterEvents.Send(c); }
  void OnCollisionStay(const Engine::Collision& c) override { m_onStayEvents.Send(c); }
  void OnCollisionExit(const Engine::Collision& c) override { m_onExitEvents.Send(c); }
};

class ExecuteOnTrigger : public Engine::Behaviour, public Engine::CollisionListener {
 public:
  Engine::Event<Engine::Collider*> m_onEnterEvents;
  Engine::Event<Engine::Collider*> m_onStayEvents;
  Engine::Event<Engine::Collider*> m_onExitEvents;
  void OnTriggerEnter(Engine::Collider* other) override { m_onEnterEvents.Send(other); }
  void OnTriggerStay(Engine::Collider* other) override { m_onStayEvents.Send(other); }
  void OnTriggerExit(Engine::Collider* other) override { m_onExitEvents.Send(other); }
};

/// Draws the other collider of every contact that lasts through a physics step.
class CollisionRenderer : public Engine::Behaviour, public Engine::CollisionListener {
 public:
  static void Reflect(Engine::TypeBuilder<CollisionRenderer>& t);
  Engine::Color m_color{1, 0, 0, 0.25f};
  Engine::Color m_triggerColor{1, 1, 0, 0.25f};
  void OnCollisionStay(const Engine::Collision& c) override;
};

}  // namespace TQTools
