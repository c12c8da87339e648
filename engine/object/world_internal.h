#pragma once
// The world's lifecycle hooks, for the object, scene and loop layers only (engine/object,
// engine/scene, engine/loop). Game code creates, finds and destroys through world.h and
// changes state through GameObject::SetActive, Behaviour::SetEnabled and the scene manager;
// these hooks are how those calls reach the world.

#include <string>

#include "engine/object/world.h"

namespace Engine {

class TypeInfo;

class WorldInternal {
 public:
  // ---- activation (game objects, transforms, behaviours) ----
  /// `go` has just become active in the hierarchy: awakes and enables its tree.
  static void OnBecameActive(GameObject* go);
  /// `go` has just left the hierarchy: stops the routines of it and its active descendants
  /// and disables their behaviours, children first.
  static void OnBecameInactive(GameObject* go);
  /// A behaviour switched on (or off) while its object is active.
  static void EnableBehaviour(Behaviour* b);
  static void DisableBehaviour(Behaviour* b);
  /// Awake once, then OnEnable when enabled and active.
  static void AwakeAndEnable(Behaviour* b);
  /// A component was added: the pass list is rebuilt before the next pass.
  static void MarkBehavioursChanged();

  // ---- loading (scenes, prefabs) ----
  /// Into a given scene, with a transform made by `transformType` when given.
  static GameObject* CreateGameObjectInScene(const std::string& name, Transform* parent, int sceneHandle,
                                             const TypeInfo* transformType);
  static void SetActiveSceneHandle(int h);
  /// Destroys every object of a scene now, children first.
  static void DestroyScene(int sceneHandle);
  /// While suspended, new components are not awoken; the loader wakes the finished tree.
  static void SuspendActivation();
  static void ResumeActivation();
  static bool activationSuspended();
  /// Awakes and enables a freshly loaded tree, parent before children.
  static void ActivateTree(GameObject* root);

  // ---- the frame loop ----
  static void SendPause(bool paused);
  static void SendFocus(bool focused);
  static void SendQuit();
  /// Runs the deferred destructions now (the loop calls it at the end of every frame).
  static void FlushDestroyed();
};

}  // namespace Engine
