/*
 * Plays named animation states on an animator's layers and calls back when a playback ends. Play
 * looks the name up in the state list and stores a record for the layer; Update then polls the
 * active layers, waits until the animator reports the requested state, and tests that state for
 * its end. A finished layer leaves the active keys but keeps its record, which GetCurrentStateName
 * still reads. The records point into the state list, so both must be dropped together.
 */
#include "motion/AnimatorHelper.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"

using Engine::Animator;

// -1 marks a hash not worked out yet; it is computed on first use and then kept until reset.
int32_t AnimatorHelper::AnimationHelperState::GetAnimNameHash() {
  if (animationNameHash == -1) animationNameHash = Animator::StringToHash(animationName);
  return animationNameHash;
}

void AnimatorHelper::LayerData::SetupNewActiveState(AnimationHelperState* state) {
  activeAnimationState = state;
  nextAnimationState = nullptr;
  currentlClipTime = startTime;
  animationFinished = false;
  animationStarted = true;
}

void AnimatorHelper::Awake() {
  if (!m_animator) m_animator = Engine::Ref<Animator>(GetComponent<Animator>());
}

void AnimatorHelper::OnEnable() {
  if (!m_animator) return;
  m_animator->SetEnabled(m_turnOnAnimatorOnEnable);
  if (!m_continueAnimationOnEnable) return;
  // The stored time is the one last seen by Update, so a layer disabled at 0.4 goes on from 0.4. A
  // state still waiting to start is used when none is active.
  for (auto& [layer, data] : m_animatorLayerDatas) {
    AnimationHelperState* s = data.activeAnimationState ? data.activeAnimationState : data.nextAnimationState;
    if (s) m_animator->Play(s->animationName, layer, data.currentlClipTime);
  }
}

void AnimatorHelper::OnDisable() {
  if (m_animator) m_animator->SetEnabled(false);
}

// A missing animator throws. The other refusals (disabled animator, already playing, inactive
// object, unknown name, state missing on the layer) return without calling onFinished, so callers
// must not count on it.
void AnimatorHelper::Play(const std::string& animationName, Callback onFinished, float startTime, bool checkIsPlayingFirst,
                          float crossFade, int layer) {
  if (!m_animator) throw std::runtime_error("AnimatorHelper on '" + name() + "' has no animation state machine");
  if (!m_animator->enabled()) return;
  // Asks the state machine, not the last request: once it has moved on, a replay is wanted.
  if (checkIsPlayingFirst && m_animator->GetCurrentAnimatorStateInfo(layer).shortNameHash == Animator::StringToHash(animationName))
    return;
  if (!gameObject()->activeSelf() || !gameObject()->activeInHierarchy()) return;
  AnimationHelperState* state = GetAnimStateFromAnimationName(animationName);
  if (!state) return;
  if (!m_animator->HasState(layer, state->GetAnimNameHash())) return;
  PlayAnimationInternal(state, std::move(onFinished), startTime, crossFade, layer);
}

void AnimatorHelper::PlayAnimationInternal(AnimationHelperState* state, Callback onFinished, float startTime, float crossfade,
                                           int layer) {
  if (!state) {
    if (onFinished) onFinished();
    return;
  }
  // Replaces the layer's record: a callback still waiting from an earlier Play on this layer is
  // dropped uncalled.
  m_animatorLayerDatas[layer] = LayerData(state, std::move(onFinished), startTime);
  if (std::find(m_activeKeys.begin(), m_activeKeys.end(), layer) == m_activeKeys.end()) m_activeKeys.push_back(layer);
  if (crossfade > 0.0f) m_animator->CrossFade(state->animationName, crossfade, layer, 0.0f);
  else m_animator->Play(state->animationName, layer, startTime);
}

bool AnimatorHelper::FinishTest(int layer, LayerData& data, const Engine::AnimatorStateInfo& info) {
  if (data.animationFinished) return false;
  int32_t activeHash = data.activeAnimationState ? data.activeAnimationState->GetAnimNameHash() : -1;
  // Three ways to end: a clip of no length, one full pass (1.0 or more, so 0.98 is still running),
  // or the animator having moved to another state. Without the last, an interrupted animation
  // would be judged by the time of the state that replaced it.
  bool finished = info.length <= std::numeric_limits<float>::denorm_min() || info.normalizedTime >= 1.0f ||
                  info.shortNameHash != activeHash;
  if (!finished) return false;
  // Set before the callback runs: the callback may call Play on this layer, and setting it
  // afterwards would mark the new animation as finished.
  data.animationFinished = true;
  AnimationFinished(layer);
  return true;
}

void AnimatorHelper::Update() {
  if (!m_animator) return;
  // Fixed up front so that animations started by callbacks cannot prolong this pass.
  const size_t count = m_activeKeys.size();
  for (size_t i = 0; i < count; ++i) {
    if (i >= m_activeKeys.size()) continue;  // layers removed during this pass
    int layer = m_activeKeys[i];
    LayerData& data = m_animatorLayerDatas[layer];
    Engine::AnimatorStateInfo info = m_animator->GetCurrentAnimatorStateInfo(layer);
    data.currentlClipTime = info.normalizedTime;
    // The finish test waits until the animator reports the requested state; otherwise the state
    // still showing from before would count as a mismatch and end the request at once.
    if (data.nextAnimationState) {
      if (info.shortNameHash == data.nextAnimationState->GetAnimNameHash()) data.SetupNewActiveState(data.nextAnimationState);
      continue;
    }
    if (FinishTest(layer, data, info)) continue;
    int32_t activeHash = data.activeAnimationState ? data.activeAnimationState->GetAnimNameHash() : -1;
    if (info.shortNameHash != activeHash)
      if (AnimationHelperState* s = GetAnimStateFromAnimationNameHash(info.shortNameHash)) data.SetupNewActiveState(s);
  }
}

void AnimatorHelper::AnimationFinished(int layer) {
  auto it = m_animatorLayerDatas.find(layer);
  if (it == m_animatorLayerDatas.end()) return;
  auto key = std::find(m_activeKeys.begin(), m_activeKeys.end(), layer);
  // Removed before the callback, so that a Play inside it can add the layer again.
  if (key != m_activeKeys.end()) m_activeKeys.erase(key);
  if (it->second.animationCompleteCallback) {
    // Moved to a local because a Play inside the callback overwrites the record that held it.
    Callback cb = std::move(it->second.animationCompleteCallback);
    it->second.animationCompleteCallback = nullptr;
    cb();
  }
}

void AnimatorHelper::SetStates(const std::vector<std::string>& allStates) {
  // Tracked layers point into the list: they are dropped with it.
  m_animatorLayerDatas.clear();
  m_activeKeys.clear();
  m_animStates.clear();
  for (const auto& n : allStates) {
    AnimationHelperState s{n, -1};
    s.GetAnimNameHash();
    m_animStates.push_back(s);
  }
}

// Renames in place, so pointers held by the layers stay valid; -1 makes the next lookup hash the
// new name. An index outside the list is ignored.
void AnimatorHelper::ChangeAnimaState(int index, const std::string& animationName) {
  if (index < 0 || static_cast<size_t>(index) >= m_animStates.size()) return;
  m_animStates[static_cast<size_t>(index)].animationName = animationName;
  m_animStates[static_cast<size_t>(index)].animationNameHash = -1;
}

// The first match wins when a name occurs twice. The pointer is valid until the state list is
// rebuilt.
AnimatorHelper::AnimationHelperState* AnimatorHelper::GetAnimStateFromAnimationName(const std::string& n) {
  for (auto& s : m_animStates)
    if (s.animationName == n) return &s;
  return nullptr;
}

AnimatorHelper::AnimationHelperState* AnimatorHelper::GetAnimStateFromAnimationNameHash(int32_t hash) {
  for (auto& s : m_animStates)
    if (s.GetAnimNameHash() == hash) return &s;
  return nullptr;
}

std::string AnimatorHelper::GetCurrentStateName(int layer) const {
  auto it = m_animatorLayerDatas.find(layer);
  if (it == m_animatorLayerDatas.end() || !it->second.activeAnimationState) return "";
  return it->second.activeAnimationState->animationName;
}

float AnimatorHelper::GetCurrentStateNormalisedTime(int layer) const {
  return m_animator ? m_animator->GetCurrentAnimatorStateInfo(layer).normalizedTime : 0.0f;
}

// Without an animator this and the setters below do nothing, while Play throws.
void AnimatorHelper::SetAnimatorSpeed(float speed) {
  if (m_animator) m_animator->SetSpeed(speed);
}
void AnimatorHelper::StopAnimator() {
  if (m_animator) m_animator->SetEnabled(false);
}
void AnimatorHelper::SetBool(const std::string& key, bool value) {
  if (m_animator) m_animator->SetBool(key, value);
}
void AnimatorHelper::SetInt(const std::string& key, int value) {
  if (m_animator) m_animator->SetInteger(key, value);
}
void AnimatorHelper::SetFloat(const std::string& key, float value) {
  if (m_animator) m_animator->SetFloat(key, value);
}
void AnimatorHelper::SetTrigger(const std::string& key) {
  if (m_animator) m_animator->SetTrigger(key);
}

void AnimatorHelper::Reflect(Engine::TypeBuilder<AnimatorHelper>& t) {
  t.Field("m_continueAnimationOnEnable", &AnimatorHelper::m_continueAnimationOnEnable)
      .Field("m_turnOnAnimatorOnEnable", &AnimatorHelper::m_turnOnAnimatorOnEnable)
      .Field("m_animator", &AnimatorHelper::m_animator)
      .Field("m_animStates", &AnimatorHelper::m_animStates);
}

void AnimatorHelper::AnimationHelperState::Reflect(Engine::TypeBuilder<AnimationHelperState>& t) {
  // The hash is left out because it follows from the name.
  t.Field("animationName", &AnimationHelperState::animationName);
}
