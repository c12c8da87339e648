#pragma once
// The World owns every game object: it creates, finds and destroys them, and runs the
// behaviour passes of a frame. One per process. The hooks through which game objects, scenes
// and the frame loop drive the lifecycle are in world_internal.h.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"

namespace Engine {

class World {
 public:
  static World& Get();

  GameObject* CreateGameObject(const std::string& name, Transform* parent);

  /// Deferred: the object goes at the end of the frame. Components of a game object too.
  void Destroy(Object* obj);
  void DestroyImmediate(Object* obj);

  /// Scene the new root objects go into.
  int activeSceneHandle() const { return m_activeScene; }
  /// Moves a root object (and its hierarchy) to another scene.
  void MoveToScene(GameObject* root, int sceneHandle);

  /// Live game objects in creation order.
  std::vector<GameObject*> Objects() const;
  std::vector<GameObject*> RootObjects(int sceneHandle) const;
  GameObject* Find(const std::string& name) const;

  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& go : m_objects) {
      if (!go || !go->IsAlive() || go->m_destroyPending) continue;
      if (!includeInactive && !go->activeInHierarchy()) continue;
      if (T* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& go : m_objects) {
      if (!go || !go->IsAlive() || go->m_destroyPending) continue;
      if (!includeInactive && !go->activeInHierarchy()) continue;
      auto v = go->GetComponents<T>();
      out.insert(out.end(), v.begin(), v.end());
    }
    return out;
  }

  /// The behaviour passes of a frame, in the order the frame loop runs them; a benchmark may
  /// time one on its own.
  void RunStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();

  /// Destroys everything (tests; process end).
  void Reset();

 private:
  // The lifecycle hooks of the object, scene and loop layers (world_internal.h).
  friend class WorldInternal;
  World() = default;
  GameObject* CreateInScene(const std::string& name, Transform* parent, int sceneHandle, const class TypeInfo* transformType);
  template <typename F> void ForEachBehaviour(F&& f);
  void DestroyGameObjectNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  /// The living behaviours in order, rebuilt after a change. A pass holds the list it walks,
  /// so a rebuild during the pass (a behaviour created or destroyed) makes a new one.
  std::shared_ptr<const std::vector<Ref<Behaviour>>> Behaviours();

  std::vector<std::unique_ptr<GameObject>> m_objects;
  std::vector<Ref<Object>> m_pendingDestroy;
  std::shared_ptr<const std::vector<Ref<Behaviour>>> m_behaviourSnapshot;
  bool m_behavioursDirty = true;
  int m_activeScene = 1;
  int m_activationSuspended = 0;
};

/// The usual free functions.
inline void Destroy(Object* o) { World::Get().Destroy(o); }
inline void DestroyImmediate(Object* o) { World::Get().DestroyImmediate(o); }
template <typename T> T* FindObjectOfType(bool includeInactive = false) {
  return World::Get().FindObjectOfType<T>(includeInactive);
}

}  // namespace Engine
