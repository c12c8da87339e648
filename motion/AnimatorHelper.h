/*
 * Keeps one list of named states for the whole object and, in a map keyed by layer number, a
 * separate playback record per layer. A record pairs the active state with the one due next, and
 * carries the start time, the started and finished flags and the callback for the end. Requests
 * come in by state name, on layer 0 without cross-fade unless the caller says otherwise, and
 * lookups by name or hash give a pointer to a state.
 */
#pragma once
// Plays named states of an object's animation state machine and says when they end: a state
// is finished once it played through, when its clip has no length, or when the machine left it.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/anim_components/animator.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"

class AnimatorHelper : public Engine::Behaviour {
 public:
  using Callback = std::function<void()>;

  struct AnimationHelperState {
    std::string animationName;
    int32_t animationNameHash = -1;
    int32_t GetAnimNameHash();
    static void Reflect(Engine::TypeBuilder<AnimationHelperState>& t);
  };

  struct LayerData {
    AnimationHelperState* activeAnimationState = nullptr;
    Callback animationCompleteCallback;
    float currentlClipTime = 0.0f;
    float startTime = 0.0f;
    AnimationHelperState* nextAnimationState = nullptr;
    bool animationFinished = false;
    bool animationStarted = false;
    LayerData() = default;
    // The requested state is stored as the next one while the active one stays null, so a new
    // record is neither started nor finished. The pointer is borrowed: the record never frees it.
    LayerData(AnimationHelperState* state, Callback callback, float start)
        : animationCompleteCallback(std::move(callback)), startTime(start), nextAnimationState(state) {}
    void SetupNewActiveState(AnimationHelperState* state);
  };

  bool m_continueAnimationOnEnable = true;
  bool m_turnOnAnimatorOnEnable = true;
  Engine::Ref<Engine::Animator> m_animator;

  void Play(const std::string& animationName, Callback onFinished = {}, float startTime = 0.0f, bool checkIsPlayingFirst = false,
            float crossFade = 0.0f, int layer = 0);
  void PlayAnimationInternal(AnimationHelperState* state, Callback onFinished, float startTime, float crossfade, int layer);
  void AnimationFinished(int layer);
  void SetStates(const std::vector<std::string>& allStates);
  void ChangeAnimaState(int index, const std::string& animationName);
  AnimationHelperState* GetAnimStateFromAnimationName(const std::string& name);
  AnimationHelperState* GetAnimStateFromAnimationNameHash(int32_t hash);
  // A null result from the lookup is what stands for an unknown name.
  bool HasAnimationStateWithName(const std::string& name) { return GetAnimStateFromAnimationName(name) != nullptr; }
  std::string GetCurrentStateName(int layer) const;
  float GetCurrentStateNormalisedTime(int layer) const;
  // Hands out the list itself, not a copy. Adding or removing elements can invalidate pointers to
  // states taken earlier.
  std::vector<AnimationHelperState>& AnimStates() { return m_animStates; }
  std::vector<AnimationHelperState>& GetAnimationList() { return m_animStates; }
  // Swaps the reference only; the states and the layer records stay as they were.
  void SetAnimator(Engine::Animator* a) { m_animator = Engine::Ref<Engine::Animator>(a); }
  Engine::Animator* GetAnimator() const { return m_animator.get(); }
  void SetAnimatorSpeed(float speed);
  void StopAnimator();
  void SetBool(const std::string& key, bool value);
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetTrigger(const std::string& key);
  /// Always none: the machine's parameters are not exposed.
  const void* GetAnimatorParameters() const { return nullptr; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void Reflect(Engine::TypeBuilder<AnimatorHelper>& t);
  // Read-only view. The map is const, so look layers up with find or at, as operator[] will not
  // compile.
  const std::map<int, LayerData>& layerDatas() const { return m_animatorLayerDatas; }

 private:
  bool FinishTest(int layer, LayerData& data, const Engine::AnimatorStateInfo& info);

  // A deque-like vector whose elements never move would be needed for pointers; indices are safer.
  std::vector<AnimationHelperState> m_animStates;
  std::map<int, LayerData> m_animatorLayerDatas;
  std::vector<int> m_activeKeys;
};
