#pragma once
// The colliders the bubble stream collides with; a collider's list index is its slot.

#include <vector>

#include "core/MonoSingleton.h"
#include "engine/physics_components/physics_components.h"

class ColliderList : public TQCore::Utils::MonoSingleton<ColliderList> {
 public:
  void Init() override {}
  /// Appends every collider on layer "Collider" of the object and its active children.
  void AddCollider(Engine::GameObject* object);
  void RemoveCollider(Engine::GameObject* object);
  /// Pushes the wheel of the collider at `index` when it is a blade.
  void TriggerCollider(int index);
  const std::vector<Engine::Ref<Engine::Collider>>& Colliders() const { return m_allcoliiders; }

 private:
  std::vector<Engine::Ref<Engine::Collider>> m_allcoliiders;
};
