#pragma once
// Easing curves: progress x (0 at the start of a transition, 1 at its end) to eased progress.
// Single precision throughout; inputs and outputs are never clamped.

#include <cstdint>
#include <functional>

namespace Engine {
class AnimationCurve;
}

namespace TQGameplay {

class TQEase {
 public:
  enum class Type : int32_t {
    LINEAR = 0,
    IN_SINE = 1,
    OUT_SINE = 2,
    IN_OUT_SINE = 3,
    IN_BACK = 4,
    OUT_BACK = 5,
    IN_OUT_BACK = 6,
    IN_QUAD = 7,
    OUT_QUAD = 8,
    IN_OUT_QUAD = 9,
    IN_CUBIC = 10,
    OUT_CUBIC = 11,
    IN_OUT_CUBIC = 12,
    IN_QUART = 13,
    OUT_QUART = 14,
    IN_OUT_QUART = 15,
    IN_QUINT = 16,
    OUT_QUINT = 17,
    IN_OUT_QUINT = 18,
    IN_EXPO = 19,
    OUT_EXPO = 20,
    IN_OUT_EXPO = 21,
    IN_CIRC = 22,
    OUT_CIRC = 23,
    IN_OUT_CIRC = 24,
    IN_ELASTIC = 25,
    OUT_ELASTIC = 26,
    IN_OUT_ELASTIC = 27,
    IN_BOUNCE = 28,
    OUT_BOUNCE = 29,
    IN_OUT_BOUNCE = 30,
    /// No curve chosen: callers with a default of their own use it; lookups give LINEAR.
    NONE = 31,
  };

  using EaseFunction = std::function<float(float)>;

  static constexpr float IN_BACK_C1 = 1.70158f;
  static constexpr float IN_BACK_C3 = IN_BACK_C1 + 1.0f;
  static constexpr float OUT_BACK_C1 = 1.70158f;
  static constexpr float OUT_BACK_C3 = OUT_BACK_C1 + 1.0f;
  static constexpr float IN_OUT_BACK_C1 = 1.70158f;
  static constexpr float IN_OUT_BACK_C2 = IN_OUT_BACK_C1 * 1.525f;
  static constexpr float OUT_BOUNCE_N1 = 7.5625f;
  static constexpr float OUT_BOUNCE_D1 = 2.75f;

  TQEase() = delete;

  /// Anything outside 0..30 (NONE included) gives Linear.
  static EaseFunction GetEase(Type type);
  static EaseFunction GetEase(int32_t type);
  /// The curve's value at time x, read on every call, so later edits to the curve show.
  /// The curve must outlive the function. Null gives Linear.
  static EaseFunction GetEase(const Engine::AnimationCurve* curve);

  static float Linear(float x);
  static float EaseInSine(float x);
  static float EaseOutSine(float x);
  static float EaseInOutSine(float x);
  static float EaseInBack(float x);
  static float EaseOutBack(float x);
  static float EaseInOutBack(float x);
  static float EaseInQuad(float x);
  static float EaseOutQuad(float x);
  static float EaseInOutQuad(float x);
  static float EaseInCubic(float x);
  static float EaseOutCubic(float x);
  static float EaseInOutCubic(float x);
  static float EaseInQuart(float x);
  static float EaseOutQuart(float x);
  static float EaseInOutQuart(float x);
  static float EaseInQuint(float x);
  static float EaseOutQuint(float x);
  static float EaseInOutQuint(float x);
  static float EaseInExpo(float x);
  static float EaseOutExpo(float x);
  static float EaseInOutExpo(float x);
  static float EaseInCirc(float x);
  static float EaseOutCirc(float x);
  static float EaseInOutCirc(float x);
  static float EaseInElastic(float x);
  static float EaseOutElastic(float x);
  static float EaseInOutElastic(float x);
  static float EaseInBounce(float x);
  static float EaseOutBounce(float x);
  static float EaseInOutBounce(float x);
};

}  // namespace TQGameplay
