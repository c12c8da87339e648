#pragma once
// Tweening: move a transform to a position over a time. A tween advances with the scaled
// frame time after the update pass, and its last step lands exactly on the target.

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/math.h"
#include "engine/loop/application.h"
#include "engine/object/transform.h"

namespace Engine {

/// OutBounce falls and bounces twice, lower each time, before it settles.
enum class TweenEase { Linear, OutQuad, InOutQuad, OutCubic, OutBounce };

class TweenHandle;

class Tween {
 public:
  /// Moves the world position from where it is now to `target` in `duration` seconds.
  static TweenHandle Move(Transform* t, Vector3 target, float duration, TweenEase ease = TweenEase::OutQuad,
                          std::function<void()> onComplete = {});
  static TweenHandle MoveLocal(Transform* t, Vector3 target, float duration, TweenEase ease = TweenEase::OutQuad,
                               std::function<void()> onComplete = {});
  /// Stops every tween of `t` (without completing them).
  static void Kill(Transform* t);
  static size_t ActiveCount();
  static float Evaluate(TweenEase ease, float x);
};

struct TweenState {
  Ref<Transform> target;
  Vector3 from, to;
  float duration = 0, elapsed = 0;
  TweenEase ease = TweenEase::OutQuad;
  bool local = false;
  bool killed = false;
  bool started = false;
  std::function<void()> onComplete;
};

class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::shared_ptr<TweenState> s) : m_state(std::move(s)) {}
  bool IsActive() const { return m_state && !m_state->killed && m_state->target; }
  void Kill() {
    if (m_state) m_state->killed = true;
  }

 private:
  std::shared_ptr<TweenState> m_state;
};

}  // namespace Engine
