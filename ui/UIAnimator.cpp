/*
 * Plays listed animator states and reports their end through one pending callback. PlayAnimation
 * checks the request and PlayState records it as incoming; Update makes it active once the
 * animator really reports that state, then watches for its end. LateUpdate afterwards corrects the
 * position the clip wrote, using the start position saved by PlayState. The end can also come from
 * an animation event, and whichever comes first consumes the callback.
 */
#include "ui/UIAnimator.h"

#include <limits>

#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"

namespace TQCore::UI {

int32_t UIAnimState::Hash() {
  // The hash is cached, so code that changes the name must set it back to -1, as ChangeAnimaState
  // does.
  if (animationNameHash == -1) animationNameHash = Engine::Animator::StringToHash(animationName);
  return animationNameHash;
}

void UIAnimState::Reflect(Engine::TypeBuilder<UIAnimState>& t) {
  t.Field("animationName", &UIAnimState::animationName)
      .Field("isPositionRelative", &UIAnimState::isPositionRelative)
      .Field("overrideFirstPosition", &UIAnimState::overrideFirstPosition);
}

void UIAnimator::Awake() {
  if (!m_animator) m_animator = Engine::Ref<Engine::Animator>(GetComponent<Engine::Animator>());
}

void UIAnimator::Start() {
  if (m_useFirstFrameHack && m_animator) m_animator->Evaluate(0.02f);
}

void UIAnimator::OnEnable() {
  Engine::Animator* a = m_animator.get();
  if (!a) return;
  a->SetEnabled(m_turnOnAnimatorOnEnable);
  // Resumes at the clip time last read in Update. The animator has to be enabled by the line above
  // for the state to advance.
  if (m_hasActive && m_continueAnimationOnEnable) a->Play(m_activeUIAnimState.Hash(), m_layer, m_currentClipTime);
}

void UIAnimator::OnDisable() {
  if (Engine::Animator* a = m_animator.get()) a->SetEnabled(false);
}

UIAnimState* UIAnimator::GetAnimStateFromAnimationName(const std::string& animationName) {
  for (UIAnimState& s : m_animStates)
    if (s.animationName == animationName) return &s;
  return nullptr;
}

UIAnimState* UIAnimator::GetAnimStateFromAnimationNameHash(int32_t hash) {
  for (UIAnimState& s : m_animStates)
    if (s.Hash() == hash) return &s;
  return nullptr;
}

bool UIAnimator::HasAnimationStateWithName(const std::string& stateName) const {
  for (const UIAnimState& s : m_animStates)
    if (s.animationName == stateName) return true;
  return false;
}

std::string UIAnimator::GetCurrentAnim() const { return m_hasActive ? m_activeUIAnimState.animationName : std::string(); }

void UIAnimator::AddState(const std::string& name) {
  if (!HasAnimationStateWithName(name)) m_animStates.push_back({name});
}

void UIAnimator::ChangeAnimaState(int index, const std::string& animationName) {
  // at() throws std::out_of_range on a bad index, a negative one included, since the cast makes it
  // huge. The active and incoming states are copies and keep the old name.
  UIAnimState& s = m_animStates.at(static_cast<size_t>(index));
  s.animationName = animationName;
  s.animationNameHash = -1;
}

void UIAnimator::SetAnimatorSpeed(float speed) {
  if (Engine::Animator* a = m_animator.get()) a->SetSpeed(speed);
}

void UIAnimator::StopAnimator() {
  if (Engine::Animator* a = m_animator.get()) a->SetEnabled(false);
}

void UIAnimator::PlayAnimation(const std::string& animationName, Callback onFinished, float startTime, bool checkIsPlayingFirst,
                               float crossFade, int layer) {
  Engine::Animator* a = m_animator.get();
  if (!a || !a->enabled()) return;
  int32_t hash = Engine::Animator::StringToHash(animationName);
  // The check looks at the animator's own current state, not at the active state recorded here, so
  // a request still waiting to begin does not count as playing.
  if (checkIsPlayingFirst && a->GetCurrentAnimatorStateInfo(layer).shortNameHash == hash) return;
  if (!gameObject()->activeInHierarchy()) return;
  UIAnimState* state = GetAnimStateFromAnimationName(animationName);
  if (!state) return;
  PlayState(state, std::move(onFinished), startTime, crossFade, layer);
}

void UIAnimator::PlayState(UIAnimState* state, Callback onFinished, float startTime, float crossFade, int layer) {
  if (!state) {
    if (onFinished) onFinished();
    return;
  }
  // Copied, because the pointer leads into m_animStates, and adding a state may move that vector's
  // elements.
  m_incomingUIAnimState = *state;
  m_hasIncoming = true;
  // A callback still pending from an earlier play is replaced without being called.
  m_animFinishedCallback = std::move(onFinished);
  m_startPosition = transform()->localPosition();
  m_isRelativePosition = state->isPositionRelative;
  m_isOverrideFirstPosition = state->overrideFirstPosition;
  m_layer = layer;
  Engine::Animator* a = m_animator.get();
  // A cross-fade takes no start time, so startTime counts only for a direct Play.
  if (crossFade > 0.0f) a->CrossFade(state->animationName, crossFade, layer);
  else a->Play(state->Hash(), layer, startTime);
  m_currentClipTime = 0.0f;
  // Until the new state is active, the clip time read in Update may belong to the previous state;
  // this flag makes LateUpdate use 0 instead.
  m_animStarted = false;
}

void UIAnimator::MakeActive(const UIAnimState& s) {
  m_activeUIAnimState = s;
  m_hasActive = true;
  m_isRelativePosition = s.isPositionRelative;
  m_isOverrideFirstPosition = s.overrideFirstPosition;
  // Re-arms the end check in Update for the state that has just become active.
  m_activeAnimHasFinished = false;
  m_animStarted = true;
}

void UIAnimator::Update() {
  Engine::Animator* a = m_animator.get();
  if (!a) return;
  Engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(m_layer);
  m_currentClipTime = info.normalizedTime;

  if (m_hasIncoming) {
    // While the animator has not reached the requested state, the end check is skipped; otherwise
    // the old state's time or a differing hash would finish the new request early.
    if (info.shortNameHash == m_incomingUIAnimState.Hash()) {
      MakeActive(m_incomingUIAnimState);
      m_hasIncoming = false;
    }
    return;
  }

  if (!m_activeAnimHasFinished) {
    // A clip of no length counts as finished at once, and so does leaving the active state before
    // its time reaches 1.
    bool finished = info.length <= std::numeric_limits<float>::denorm_min() || info.normalizedTime >= 1.0f ||
                    info.shortNameHash != m_activeUIAnimState.Hash();
    if (finished) {
      m_activeAnimHasFinished = true;
      // Moved out and cleared before the call, so a handler that plays another animation can store
      // its own callback without losing it here.
      Callback cb = std::move(m_animFinishedCallback);
      m_animFinishedCallback = nullptr;
      if (cb) cb();
    }
  }

  // Follows transitions the animator makes by itself. A state that is not in the list is ignored,
  // and the previous one stays recorded as active.
  if (!m_hasActive || info.shortNameHash != m_activeUIAnimState.Hash())
    if (UIAnimState* s = GetAnimStateFromAnimationNameHash(info.shortNameHash)) MakeActive(*s);
}

std::array<bool, 3> UIAnimator::OwnPositionAxesWritten() const {
  std::array<bool, 3> axes{false, false, false};
  Engine::Animator* a = m_animator.get();
  if (!a || !a->isActiveAndEnabled() || !a->machine()) return axes;
  const Engine::AnimatorMachine* m = a->machine();
  for (const Engine::AnimWrite& w : m->Writes()) {
    const Engine::AnimBinding& b = m->Bindings()[static_cast<size_t>(w.binding)];
    // A non-empty path targets another object in the hierarchy, whose position is not corrected
    // here.
    if (!b.path.empty()) continue;
    if (b.property == Engine::AnimProperty::LocalPositionX) axes[0] = true;
    else if (b.property == Engine::AnimProperty::LocalPositionY) axes[1] = true;
    else if (b.property == Engine::AnimProperty::LocalPositionZ) axes[2] = true;
  }
  return axes;
}

void UIAnimator::LateUpdate() {
  if (!m_isRelativePosition && !m_isOverrideFirstPosition) return;
  // Only what the clip wrote this frame is the clip's position: any other axis would be
  // offset again every frame.
  std::array<bool, 3> axes = OwnPositionAxesWritten();
  if (!axes[0] && !axes[1] && !axes[2]) return;
  Engine::Vector3 animated = transform()->localPosition();
  Engine::Vector3 result = animated;
  float t = m_animStarted ? Engine::Mathf::Clamp01(m_currentClipTime) : 0.0f;
  for (int i = 0; i < 3; ++i) {
    if (!axes[static_cast<size_t>(i)]) continue;
    // With a start of 100 and a clip value of 20, relative mode gives 120. Otherwise the value
    // blends from the start to the clip: at t = 0.25 it is 20 + 80 * 0.75 = 80, and at t = 1 it is
    // the clip's 20. Relative mode wins when both flags are set.
    result[i] = m_isRelativePosition ? animated[i] + m_startPosition[i] : animated[i] + (m_startPosition[i] - animated[i]) * (1.0f - t);
  }
  transform()->SetLocalPosition(result);
}

void UIAnimator::AnimationFinished() {
  Callback cb = std::move(m_animFinishedCallback);
  // Clearing it keeps Update from calling it a second time when the clip time reaches 1.
  m_animFinishedCallback = nullptr;
  if (cb) cb();
}

void UIAnimator::OnAnimationEvent(const Engine::AnimationEvent& e) {
  if (e.functionName == ANIMATION_FINISHED_EVENT) AnimationFinished();
}

void UIAnimator::Reflect(Engine::TypeBuilder<UIAnimator>& t) {
  t.Field("m_animStates", &UIAnimator::m_animStates)
      .Field("m_animator", &UIAnimator::m_animator)
      .Field("m_useFirstFrameHack", &UIAnimator::m_useFirstFrameHack)
      .Field("m_continueAnimationOnEnable", &UIAnimator::m_continueAnimationOnEnable)
      .Field("m_turnOnAnimatorOnEnable", &UIAnimator::m_turnOnAnimatorOnEnable);
}

}  // namespace TQCore::UI
