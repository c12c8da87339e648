#pragma once
// The World owns every game object and runs the lifecycle passes. One per process.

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
  /// For loaders: into a given scene, with a transform made by `transformType` when given.
  GameObject* CreateGameObjectInScene(const std::string& name, Transform* parent, int sceneHandle,
                                      const class TypeInfo* transformType);

  /// Deferred: the object goes at the end of the frame. Components of a game object too.
  void Destroy(Object* obj);
  void DestroyImmediate(Object* obj);
  /// Runs the deferred destructions now (the loop calls it at the end of every frame).
  void FlushDestroyed();

  /// Scene the new root objects go into.
  int activeSceneHandle() const { return m_activeScene; }
  void SetActiveSceneHandle(int h) { m_activeScene = h; }
  /// Moves a root object (and its hierarchy) to another scene.
  void MoveToScene(GameObject* root, int sceneHandle);
  /// Destroys every object of a scene now, children first.
  void DestroyScene(int sceneHandle);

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

  // Passes, called by the frame loop.
  void RunStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void SendPause(bool paused);
  void SendFocus(bool focused);
  void SendQuit();

  /// While suspended, new components are not awoken; the loader wakes the finished tree.
  void SuspendActivation() { ++m_activationSuspended; }
  void ResumeActivation() { --m_activationSuspended; }
  bool activationSuspended() const { return m_activationSuspended > 0; }
  /// Awakes and enables a freshly loaded tree, parent before children.
  void ActivateTree(GameObject* root);

  /// Destroys everything (tests; process end).
  void Reset();

  // Lifecycle hooks used by GameObject and Behaviour.
  void OnBecameActive(GameObject* go);
  void OnBecameInactive(GameObject* go);
  void EnableBehaviour(Behaviour* b);
  void DisableBehaviour(Behaviour* b);
  void AwakeAndEnable(Behaviour* b);
  void MarkBehavioursChanged() { m_behavioursDirty = true; }

 private:
  World() = default;
  template <typename F> void ForEachBehaviour(F&& f);
  void DestroyGameObjectNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  const std::vector<Ref<Behaviour>>& Behaviours();

  std::vector<std::unique_ptr<GameObject>> m_objects;
  std::vector<Ref<Object>> m_pendingDestroy;
  std::vector<Ref<Behaviour>> m_behaviourSnapshot;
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
