#pragma once
// Managers that exist once and are reached from anywhere through Instance().
//
// Whichever comes first, the scene's own component or the first Instance() call, becomes the
// instance; Init() runs exactly once per type for the life of the process; a duplicate
// component removes itself. Once the application quits, Instance() creates nothing.
// A subclass that overrides Awake must call MonoSingleton<T>::Awake() first.

#include <functional>
#include <memory>
#include <vector>

#include "core/BaseBehaviour.h"
#include "core/TypeName.h"
#include "engine/loop/application.h"
#include "engine/object/world.h"
#include "engine/scene/scene_manager.h"

namespace TQCore::Utils {

/// Resets every singleton type's static state (tests start from a clean process state).
class SingletonRegistry {
 public:
  static void Register(std::function<void()> reset) { Resets().push_back(std::move(reset)); }
  static void ResetAll() {
    for (auto& r : Resets()) r();
  }

 private:
  static std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> r;
    return r;
  }
};

template <typename T>
class MonoSingleton : public BaseBehaviour {
 public:
  static T* Instance() {
    if (s_instance) return s_instance.get();
    ApplicationQuitting& q = Quitting();
    if (q.quitting || Engine::Application::isQuitting()) return nullptr;
    T* inst = Engine::World::Get().FindObjectOfType<T>();
    if (!inst) {
      // An abstract manager (a bank) cannot be made here: one of its kinds must be in a scene.
      if constexpr (std::is_abstract_v<T>) {
        return nullptr;
      } else {
        s_isTemporaryInstance = true;
        Engine::GameObject* go = Engine::GameObject::Create(FullTypeName<T>());
        inst = go->AddComponent<T>();
        if (!inst->IsAlive()) return nullptr;
      }
    }
    s_instance = inst;
    if (!s_isInitialized && inst) {
      Engine::SceneManager::DontDestroyOnLoad(inst->gameObject());
      s_isInitialized = true;
      inst->Init();
    }
    return s_instance.get();
  }
  static bool Exist() { return static_cast<bool>(s_instance); }
  static T* GetTypedInstance() { return Instance(); }
  void Touch() {}
  static bool isTemporaryInstance() { return s_isTemporaryInstance; }
  static void SetIsTemporaryInstance(bool v) { s_isTemporaryInstance = v; }
  static bool isInitialized() { return s_isInitialized; }

  virtual bool PerisistBetweenScenes() const { return false; }
  virtual void Init() = 0;

 protected:
  void Awake() override {
    Quitting();
    if (!s_instance) {
      s_instance = static_cast<T*>(this);
    } else if (s_instance.get() != this) {
      Engine::DestroyImmediate(this);
      return;
    }
    if (!s_isInitialized) {
      Engine::SceneManager::DontDestroyOnLoad(gameObject());
      s_isInitialized = true;
      s_instance->Init();
    }
  }
  void OnApplicationQuit() override { Quitting().quitting = true; }

 private:
  static ApplicationQuitting& Quitting() {
    if (!s_isQuitting) {
      s_isQuitting = std::make_unique<ApplicationQuitting>();
      SingletonRegistry::Register([] {
        s_instance.reset();
        s_isInitialized = false;
        s_isTemporaryInstance = false;
        s_isQuitting->quitting = false;
      });
    }
    return *s_isQuitting;
  }

  static inline Engine::Ref<T> s_instance;
  static inline bool s_isInitialized = false;
  static inline bool s_isTemporaryInstance = false;
  static inline std::unique_ptr<ApplicationQuitting> s_isQuitting;
};

}  // namespace TQCore::Utils
