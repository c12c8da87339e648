#pragma once
// Plays named states of the object's animator and says when one has finished: by the
// animator's normalised time reaching 1, by its state changing, or by an "AnimationFinished"
// event at the end of the clip. It follows the states the animator moves to by itself, and
// can make a clip's positions relative to where the object stood when the state was played.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim_components/animator.h"
#include "engine/base/math.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"

namespace TQCore::UI {

struct UIAnimState {
  std::string animationName;
  bool isPositionRelative = false;
  bool overrideFirstPosition = false;
  /// -1 until first needed, then the animator's hash of the name.
  int32_t animationNameHash = -1;

  int32_t Hash();
  static void Reflect(Engine::TypeBuilder<UIAnimState>& t);
};

class UIAnimator : public Engine::Behaviour, public Engine::AnimationEventReceiver {
 public:
  using Callback = std::function<void()>;
  static constexpr const char* ANIMATION_FINISHED_EVENT = "AnimationFinished";

  /// Does nothing (and never calls `onFinished`) when the animator is disabled, when
  /// `checkIsPlayingFirst` and the state already plays, when the object is inactive, or when
  /// no state of that name is listed.
  void PlayAnimation(const std::string& animationName, Callback onFinished = {}, float startTime = 0.0f,
                     bool checkIsPlayingFirst = false, float crossFade = 0.0f, int layer = 0);
  /// The end-of-clip event's handler: calls and clears the pending finished callback.
  void AnimationFinished();

  void AddState(const std::string& name);
  void ChangeAnimaState(int index, const std::string& animationName);
  const std::vector<UIAnimState>& GetAnimationList() const { return m_animStates; }
  /// The active state's name, or "".
  std::string GetCurrentAnim() const;
  bool HasAnimationStateWithName(const std::string& stateName) const;
  UIAnimState* GetAnimStateFromAnimationName(const std::string& animationName);
  UIAnimState* GetAnimStateFromAnimationNameHash(int32_t hash);
  void SetAnimator(Engine::Animator* animator) { m_animator = Engine::Ref<Engine::Animator>(animator); }
  Engine::Animator* GetAnimator() const { return m_animator.get(); }
  void SetAnimatorSpeed(float speed);
  void StopAnimator();
  bool activeAnimHasFinished() const { return m_activeAnimHasFinished; }
  float currentClipTime() const { return m_currentClipTime; }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;
  void OnAnimationEvent(const Engine::AnimationEvent& e) override;

  static void Reflect(Engine::TypeBuilder<UIAnimator>& t);

 private:
  void PlayState(UIAnimState* state, Callback onFinished, float startTime, float crossFade, int layer);
  void MakeActive(const UIAnimState& s);
  /// The axes of its own object's local position that the animator wrote this frame.
  std::array<bool, 3> OwnPositionAxesWritten() const;

  std::vector<UIAnimState> m_animStates;
  Engine::Ref<Engine::Animator> m_animator;
  bool m_useFirstFrameHack = false;
  bool m_continueAnimationOnEnable = true;
  bool m_turnOnAnimatorOnEnable = true;
  Engine::Vector3 m_startPosition;
  bool m_animStarted = false;
  Callback m_animFinishedCallback;
  bool m_hasActive = false;
  UIAnimState m_activeUIAnimState;
  bool m_hasIncoming = false;
  UIAnimState m_incomingUIAnimState;
  bool m_activeAnimHasFinished = true;
  float m_currentClipTime = 0.0f;
  bool m_isOverrideFirstPosition = false;
  bool m_isRelativePosition = false;
  int m_layer = 0;
};

}  // namespace TQCore::UI
