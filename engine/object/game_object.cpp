/*
 * Creates game objects through the World and turns changes of their active flag or component list
 * into lifecycle calls on WorldInternal.
 */
#include "engine/object/game_object.h"

#include "engine/object/behaviour.h"
#include "engine/object/world_internal.h"

namespace Engine {

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
  return World::Get().CreateGameObject(name, parent);
}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = m_transform; t; t = t->parent())
    if (!t->gameObject()->m_activeSelf) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (m_activeSelf == active) return;
  bool was = activeInHierarchy();
  m_activeSelf = active;
  bool now = activeInHierarchy();
  // Under an inactive parent the flag changes, but was and now are both false, so no lifecycle
  // call is made.
  if (was == now) return;
  if (now) WorldInternal::OnBecameActive(this);
  else WorldInternal::OnBecameInactive(this);
}

Component* GameObject::AddComponentOwned(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // Set before the awake step below, so that the component's callbacks can already reach their
  // object.
  raw->m_gameObject = this;
  m_components.push_back(std::move(c));
  WorldInternal::MarkBehavioursChanged();
  if (auto* b = dynamic_cast<Behaviour*>(raw); b && activeInHierarchy() && !WorldInternal::activationSuspended())
    WorldInternal::AwakeAndEnable(b);
  return raw;
}

void GameObject::AttachComponent(Component* c) { c->m_gameObject = this; }

}  // namespace Engine
