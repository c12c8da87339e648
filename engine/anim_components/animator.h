#pragma once
// The animation state machine of an object, as a component. Its clips drive the local pose,
// colour and active flag of the object and its descendants (bound by path), and its events
// reach every AnimationEventReceiver on the object.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator_machine.h"
#include "engine/object/asset.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"

namespace Engine {

/// A controller loaded from JSON ({"type": "AnimatorController", ...}, see animator_controller.h).
class AnimatorControllerAsset : public Asset {
 public:
  std::shared_ptr<const AnimatorController> controller;
};

class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  virtual void OnAnimationEvent(const AnimationEvent& e) = 0;
};

class Animator : public Behaviour {
 public:
  std::shared_ptr<AnimatorControllerAsset> runtimeAnimatorController;

  static int32_t StringToHash(std::string_view name) { return AnimStringToHash(name); }

  void Play(std::string_view state, int layer = -1, float normalizedTime = AnimatorMachine::KEEP_TIME) {
    Play(StringToHash(state), layer, normalizedTime);
  }
  void Play(int32_t stateHash, int layer = -1, float normalizedTime = AnimatorMachine::KEEP_TIME);
  void CrossFade(std::string_view state, float normalizedDuration, int layer = -1, float normalizedOffset = 0.0f);
  bool HasState(int layer, int32_t stateHash) const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  void SetBool(std::string_view name, bool v);
  void SetInteger(std::string_view name, int32_t v);
  void SetFloat(std::string_view name, float v);
  void SetTrigger(std::string_view name);
  float speed() const;
  void SetSpeed(float s);
  int layerCount() const;
  /// Advances and applies now (the engine does this every frame after the update pass).
  void Evaluate(float deltaTime);
  AnimatorMachine* machine() { return m_machine.get(); }

  void Awake() override;
  void Update() override;
  static void Reflect(TypeBuilder<Animator>& t);

 private:
  bool Ensure() const;
  void Apply();
  struct Target {
    Ref<Transform> transform;
  };
  std::unique_ptr<AnimatorMachine> m_machine;
  std::vector<Target> m_targets;
  float m_pendingSpeed = 1.0f;
};

/// Registers Animator and the JSON reader of controller assets.
void RegisterAnimTypes(TypeRegistry& r);

}  // namespace Engine
