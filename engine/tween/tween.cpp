/*
 * Moves transforms over time with one system that steps the shared list of tween states after each
 * update pass. Start creates a state, owned jointly by that list and the returned handle, and
 * AfterUpdate reads the start pose, advances the state and calls onComplete. Ending a tween
 * anywhere only sets killed; the sweep at the end of AfterUpdate removes it.
 */
#include "engine/tween/tween.h"

#include <algorithm>

#include "engine/base/time.h"

namespace Engine {

namespace {

class TweenSystem : public EngineSystem {
 public:
  std::vector<std::shared_ptr<TweenState>> tweens;

  void AfterUpdate() override {
    float dt = Time::deltaTime();
    // Tweens started by a callback go into the real list and take their first step in the next
    // pass.
    auto active = tweens;  // callbacks may start tweens
    for (auto& s : active) {
      if (s->killed) continue;
      if (!s->target) {
        // The target is gone, so the tween ends without calling onComplete.
        s->killed = true;
        continue;
      }
      if (!s->started) {
        // The first step is the frame after the tween was made, as the start pose is read now.
        s->started = true;
        s->from = s->local ? s->target->localPosition() : s->target->position();
        // Elapsed time starts with the next pass: at 0.25 s frames a 1 s tween reads its start in
        // pass 1 and lands in pass 5. A zero duration goes on and lands right now.
        if (s->duration > 0.0f) continue;
      }
      s->elapsed += dt;
      // Written as a negation so that a NaN duration also counts as done instead of running
      // forever.
      bool done = !(s->elapsed < s->duration);
      Vector3 p = done ? s->to : Vector3::LerpUnclamped(s->from, s->to, Tween::Evaluate(s->ease, s->elapsed / s->duration));
      if (s->local) s->target->SetLocalPosition(p);
      else s->target->SetPosition(p);
      if (done) {
        // Set before the callback, which therefore sees this tween as inactive.
        s->killed = true;
        if (s->onComplete) s->onComplete();
      }
    }
    std::erase_if(tweens, [](const auto& s) { return s->killed; });
  }
};

TweenSystem& System() {
  static TweenSystem s;
  Application::Get().AddSystem(&s);
  return s;
}

TweenHandle Start(Transform* t, Vector3 target, float duration, TweenEase ease, std::function<void()> done, bool local) {
  auto s = std::make_shared<TweenState>();
  s->target = Ref<Transform>(t);
  s->to = target;
  s->duration = duration;
  s->ease = ease;
  s->local = local;
  s->onComplete = std::move(done);
  System().tweens.push_back(s);
  return TweenHandle(s);
}

}  // namespace

float Tween::Evaluate(TweenEase ease, float x) {
  x = Mathf::Clamp01(x);
  switch (ease) {
    case TweenEase::Linear: return x;
    case TweenEase::OutQuad: return 1.0f - (1.0f - x) * (1.0f - x);
    // Both halves meet at 0.5 for x = 0.5; x = 0.75 gives 1 - 0.5 * 0.5 / 2 = 0.875.
    case TweenEase::InOutQuad: return x < 0.5f ? 2.0f * x * x : 1.0f - (2.0f - 2.0f * x) * (2.0f - 2.0f * x) / 2.0f;
    case TweenEase::OutCubic: return 1.0f - (1.0f - x) * (1.0f - x) * (1.0f - x);
    case TweenEase::OutBounce: {
      // A fall that lands at 4/11 of the time, then bounces of a quarter and a sixteenth.
      constexpr float n = 7.5625f, d = 2.75f;
      // lift is the arc's lowest value, reached at t = 0: x = 6/11 gives 0.75. The last arc ends
      // at exactly 1 for x = 1.
      auto arc = [n](float t, float lift) { return n * t * t + lift; };
      if (x < 1.0f / d) return arc(x, 0.0f);
      if (x < 2.0f / d) return arc(x - 1.5f / d, 0.75f);
      if (x < 2.5f / d) return arc(x - 2.25f / d, 0.9375f);
      return arc(x - 2.625f / d, 0.984375f);
    }
  }
  return x;
}

TweenHandle Tween::Move(Transform* t, Vector3 target, float duration, TweenEase ease, std::function<void()> onComplete) {
  return Start(t, target, duration, ease, std::move(onComplete), false);
}

TweenHandle Tween::MoveLocal(Transform* t, Vector3 target, float duration, TweenEase ease, std::function<void()> onComplete) {
  return Start(t, target, duration, ease, std::move(onComplete), true);
}

void Tween::Kill(Transform* t) {
  for (auto& s : System().tweens)
    if (s->target.get() == t) s->killed = true;
}

size_t Tween::ActiveCount() {
  auto& v = System().tweens;
  // Leaves out tweens that have ended or lost their target but are not yet swept.
  return static_cast<size_t>(std::count_if(v.begin(), v.end(), [](const auto& s) { return !s->killed && s->target; }));
}

}  // namespace Engine
