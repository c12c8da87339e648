/*
 * Base type that ties a component to its game object through one back pointer, by which its
 * transform, name, tag and component lookups are reached.
 */
#pragma once
// Components live on a game object, which owns them.

#include <string>
#include <vector>

#include "engine/object/object.h"

namespace Engine {

class GameObject;
class Transform;

class Component : public Object {
 public:
  ~Component() override;
  GameObject* gameObject() const { return m_gameObject; }
  Transform* transform() const;
  const std::string& name() const override;
  void SetName(std::string n) override;
  const std::string& tag() const;
  bool CompareTag(const std::string& t) const { return tag() == t; }

  // These templates are defined in game_object.h, so code that calls them has to include that
  // header.
  template <typename T> T* GetComponent() const;
  template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T> T* GetComponentInParent() const;
  template <typename T> std::vector<T*> GetComponents() const;
  template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class World;
  // Not owning; null until the game object takes the component in, so also null during
  // construction.
  GameObject* m_gameObject = nullptr;
  bool m_destroyPending = false;
};

}  // namespace Engine
