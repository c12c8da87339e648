/*
 * Finds components by type on one object, below it or above it, and builds objects with their
 * transform. Lookups test each component with dynamic_cast, so asking for a base class also finds
 * derived components, and those no longer alive are skipped. The searches over children and
 * parents use the single-object lookups and follow the transform links. The component list owns
 * its entries while m_transform only points at one of them, so the two have to change together.
 */
#pragma once
// Game objects: a name, a layer, a tag, an active flag, a transform and components.
// The World owns game objects; game objects own their components.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/transform.h"

namespace Engine {

class Behaviour;

class GameObject : public Object {
 public:
  /// Creates an active object in the active scene (or under `parent`).
  static GameObject* Create(const std::string& name, Transform* parent = nullptr);
  /// Same, with a transform of a derived type (the UI's rectangle transform).
  template <typename TTransform>
  static GameObject* CreateWith(const std::string& name, Transform* parent = nullptr);

  ~GameObject() override;

  Transform* transform() const { return m_transform; }
  int layer() const { return m_layer; }
  void SetLayer(int layer) { m_layer = layer; }
  const std::string& tag() const { return m_tag; }
  void SetTag(std::string t) { m_tag = std::move(t); }
  bool CompareTag(const std::string& t) const { return m_tag == t; }
  int sceneHandle() const { return m_sceneHandle; }

  bool activeSelf() const { return m_activeSelf; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  template <typename T, typename... Args> T* AddComponent(Args&&... args);
  Component* AddComponentOwned(std::unique_ptr<Component> c);
  template <typename T> T* GetComponent() const;
  template <typename T> std::vector<T*> GetComponents() const;
  template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <typename T> T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

  /// Walks this object and every descendant, parent before children.
  template <typename F> void ForEachInHierarchy(F&& f, bool includeInactive = true);

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  GameObject() = default;
  void AttachComponent(Component* c);
  void SetActiveInternal(bool wasActiveInHierarchy);

  // Not owning: the transform itself is held by m_components, in the first slot.
  Transform* m_transform = nullptr;
  std::vector<std::unique_ptr<Component>> m_components;
  std::string m_tag = "Untagged";
  int m_layer = 0;
  int m_sceneHandle = 0;
  bool m_activeSelf = true;
  bool m_destroyPending = false;
};

// ---- templates ----

template <typename TTransform>
GameObject* GameObject::CreateWith(const std::string& name, Transform* parent) {
  static_assert(std::is_base_of_v<Transform, TTransform>);
  // The parent is withheld until the derived transform is in place, so that it is never linked to
  // the plain one about to be freed.
  GameObject* go = Create(name, nullptr);
  // Inactive during the swap, so the SetActive(true) at the end announces the object only once its
  // transform and parent are final. Under an inactive parent that last call just sets the flag.
  go->SetActive(false);
  // Replace the plain transform by the derived one, keeping its place first in the list.
  auto t = std::make_unique<TTransform>();
  t->m_gameObject = go;
  go->m_transform = t.get();
  // This assignment destroys the plain transform, so m_transform is redirected first; a pointer to
  // the old transform must not be kept across it.
  go->m_components[0] = std::move(t);
  if (parent) go->m_transform->SetParent(parent, false);
  go->SetActive(true);
  return go;
}

template <typename T, typename... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  // The constructor runs before the component is attached, so gameObject() is still null there. On
  // an active object the component is awoken and enabled before this returns, unless activation is
  // suspended; values the caller sets afterwards come too late for Awake and OnEnable.
  return static_cast<T*>(AddComponentOwned(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <typename T>
T* GameObject::GetComponent() const {
  // Returns the first match in list order. A component marked dead may still be in the list, hence
  // the IsAlive test.
  for (const auto& c : m_components)
    if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive()) return t;
  return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : m_components)
    if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive()) out.push_back(t);
  return out;
}

template <typename F>
void GameObject::ForEachInHierarchy(F&& f, bool includeInactive) {
  // Tests this object's own flag only: started on an active object under an inactive parent, the
  // walk still runs.
  if (!includeInactive && !m_activeSelf) return;
  f(this);
  // Copy: the callback may re-parent.
  auto kids = m_transform->children();
  // The list was taken after f ran on this object, so children that f added here are visited too.
  // Passing f by name hands the same callable down, and state it gathers is kept across the walk.
  for (Transform* k : kids) k->gameObject()->ForEachInHierarchy(f, includeInactive);
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  // The starting object needs the full check up its parents; below it each child's own flag is
  // enough, because the path down to it is already known to be active.
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* k : m_transform->children()) {
    GameObject* g = k->gameObject();
    if (!includeInactive && !g->m_activeSelf) continue;
    // Depth first: with children B and C, a match deep under B is returned before one on C itself.
    if (T* t = g->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  auto self = GetComponents<T>();
  out.insert(out.end(), self.begin(), self.end());
  for (Transform* k : m_transform->children()) {
    GameObject* g = k->gameObject();
    if (!includeInactive && !g->m_activeSelf) continue;
    auto sub = g->GetComponentsInChildren<T>(includeInactive);
    // Keeps the order of the single lookup: this object, then the first child's whole subtree,
    // then the next child's.
    out.insert(out.end(), sub.begin(), sub.end());
  }
  return out;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
  // Starts at this object itself and ignores active flags, so a component on an inactive ancestor
  // is found as well.
  for (const Transform* t = m_transform; t; t = t->parent())
    if (T* c = t->gameObject()->GetComponent<T>()) return c;
  return nullptr;
}

// The component forwards stand here because they need the full GameObject type. They use
// m_gameObject directly, so the component has to be attached.
template <typename T> T* Component::GetComponent() const { return m_gameObject->GetComponent<T>(); }
template <typename T> std::vector<T*> Component::GetComponents() const { return m_gameObject->GetComponents<T>(); }
template <typename T> T* Component::GetComponentInChildren(bool inc) const { return m_gameObject->GetComponentInChildren<T>(inc); }
template <typename T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
  return m_gameObject->GetComponentsInChildren<T>(inc);
}
template <typename T> T* Component::GetComponentInParent() const { return m_gameObject->GetComponentInParent<T>(); }

}  // namespace Engine
