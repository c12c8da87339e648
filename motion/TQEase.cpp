/*
 * Easing curves that map progress from 0 to 1 onto an eased fraction, with lookups that turn a
 * type number or an animation curve into a callable. Numbers go through a table laid out in the
 * order of the Type enum, and those outside it give the straight line. The curves keep no state
 * and do not clamp: x has to be in range already, and elastic results go past 0 and 1 on the way.
 */
#include "motion/TQEase.h"

#include <cmath>
#include <iterator>

#include "engine/base/curve.h"

namespace TQGameplay {

namespace {

constexpr float PI = 3.1415927f;
// One full turn per 3 units of 10 * x, so an elastic swing takes 0.3 of the progress.
constexpr float C4 = (2.0f * PI) / 3.0f;
constexpr float C5 = (2.0f * PI) / 4.5f;

// Transcendentals are taken in double and rounded once to float, so the results do not
// depend on the quality of the platform's float routines.
float Pow(float x, float p) { return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(p))); }
float Sin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
float Cos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
float Sqrt(float x) { return static_cast<float>(std::sqrt(static_cast<double>(x))); }

using CurveFn = float (*)(float);

// Indexed by the numeric value of Type, so a new curve needs the same place here as in the enum.
// The assert below catches a missing or extra entry, but not two that are swapped.
constexpr CurveFn CURVES[] = {
    &TQEase::Linear,         &TQEase::EaseInSine,      &TQEase::EaseOutSine,      &TQEase::EaseInOutSine,
    &TQEase::EaseInBack,     &TQEase::EaseOutBack,     &TQEase::EaseInOutBack,    &TQEase::EaseInQuad,
    &TQEase::EaseOutQuad,    &TQEase::EaseInOutQuad,   &TQEase::EaseInCubic,      &TQEase::EaseOutCubic,
    &TQEase::EaseInOutCubic, &TQEase::EaseInQuart,     &TQEase::EaseOutQuart,     &TQEase::EaseInOutQuart,
    &TQEase::EaseInQuint,    &TQEase::EaseOutQuint,    &TQEase::EaseInOutQuint,   &TQEase::EaseInExpo,
    &TQEase::EaseOutExpo,    &TQEase::EaseInOutExpo,   &TQEase::EaseInCirc,       &TQEase::EaseOutCirc,
    &TQEase::EaseInOutCirc,  &TQEase::EaseInElastic,   &TQEase::EaseOutElastic,   &TQEase::EaseInOutElastic,
    &TQEase::EaseInBounce,   &TQEase::EaseOutBounce,   &TQEase::EaseInOutBounce,
};
static_assert(std::size(CURVES) == static_cast<size_t>(TQEase::Type::NONE));

}  // namespace

TQEase::EaseFunction TQEase::GetEase(Type type) { return GetEase(static_cast<int32_t>(type)); }

TQEase::EaseFunction TQEase::GetEase(int32_t type) {
  // NONE equals the table size, so it ends here too.
  if (type < 0 || type >= static_cast<int32_t>(std::size(CURVES))) return &Linear;
  return CURVES[type];
}

TQEase::EaseFunction TQEase::GetEase(const Engine::AnimationCurve* curve) {
  if (curve == nullptr) return &Linear;
  // The lambda holds the bare pointer, so the curve has to outlive the returned function.
  return [curve](float x) { return curve->Evaluate(x); };
}

float TQEase::Linear(float x) { return x; }

float TQEase::EaseInSine(float x) { return 1.0f - Cos((x * PI) / 2.0f); }
float TQEase::EaseOutSine(float x) { return Sin((x * PI) / 2.0f); }
float TQEase::EaseInOutSine(float x) { return -(Cos(PI * x) - 1.0f) / 2.0f; }

float TQEase::EaseInBack(float x) { return IN_BACK_C3 * x * x * x - IN_BACK_C1 * x * x; }
float TQEase::EaseOutBack(float x) {
  // At x = 0 this is 1 - OUT_BACK_C3 + OUT_BACK_C1, so the curve starts at 0 only while C3 is C1 +
  // 1.
  return 1.0f + OUT_BACK_C3 * Pow(x - 1.0f, 3.0f) + OUT_BACK_C1 * Pow(x - 1.0f, 2.0f);
}
float TQEase::EaseInOutBack(float x) {
  constexpr float C2 = IN_OUT_BACK_C2;
  // The halves meet whatever C2 is: at x = 0.5 the second gives (1 * (-(C2 + 1) + C2) + 2) / 2 =
  // 0.5.
  return x < 0.5f ? (Pow(2.0f * x, 2.0f) * ((C2 + 1.0f) * 2.0f * x - C2)) / 2.0f
                  : (Pow(2.0f * x - 2.0f, 2.0f) * ((C2 + 1.0f) * (x * 2.0f - 2.0f) + C2) + 2.0f) / 2.0f;
}

float TQEase::EaseInQuad(float x) { return x * x; }
float TQEase::EaseOutQuad(float x) { return 1.0f - (1.0f - x) * (1.0f - x); }
float TQEase::EaseInOutQuad(float x) {
  // The second half mirrors the first: 0.25 gives 2 * 0.0625 = 0.125 and 0.75 gives 1 - 0.25 / 2 =
  // 0.875. The higher powers below use 4, 8 and 16 as the factor so that they also meet at 0.5.
  return x < 0.5f ? 2.0f * x * x : 1.0f - Pow(-2.0f * x + 2.0f, 2.0f) / 2.0f;
}

float TQEase::EaseInCubic(float x) { return x * x * x; }
float TQEase::EaseOutCubic(float x) { return 1.0f - Pow(1.0f - x, 3.0f); }
float TQEase::EaseInOutCubic(float x) {
  return x < 0.5f ? 4.0f * x * x * x : 1.0f - Pow(-2.0f * x + 2.0f, 3.0f) / 2.0f;
}

float TQEase::EaseInQuart(float x) { return x * x * x * x; }
float TQEase::EaseOutQuart(float x) { return 1.0f - Pow(1.0f - x, 4.0f); }
float TQEase::EaseInOutQuart(float x) {
  return x < 0.5f ? 8.0f * x * x * x * x : 1.0f - Pow(-2.0f * x + 2.0f, 4.0f) / 2.0f;
}

float TQEase::EaseInQuint(float x) { return x * x * x * x * x; }
float TQEase::EaseOutQuint(float x) { return 1.0f - Pow(1.0f - x, 5.0f); }
float TQEase::EaseInOutQuint(float x) {
  return x < 0.5f ? 16.0f * x * x * x * x * x : 1.0f - Pow(-2.0f * x + 2.0f, 5.0f) / 2.0f;
}

// The power alone would give 2^-10, about 0.001, at x = 0, so the start is pinned to 0;
// EaseOutExpo pins its end for the same reason.
float TQEase::EaseInExpo(float x) { return x == 0.0f ? 0.0f : Pow(2.0f, 10.0f * x - 10.0f); }
float TQEase::EaseOutExpo(float x) { return x == 1.0f ? 1.0f : 1.0f - Pow(2.0f, -10.0f * x); }
float TQEase::EaseInOutExpo(float x) {
  if (x == 0.0f) return 0.0f;
  if (x == 1.0f) return 1.0f;
  return x < 0.5f ? Pow(2.0f, 20.0f * x - 10.0f) / 2.0f : (2.0f - Pow(2.0f, -20.0f * x + 10.0f)) / 2.0f;
}

// Beyond 1 in size, x makes the root's argument negative and the result NaN.
float TQEase::EaseInCirc(float x) { return 1.0f - Sqrt(1.0f - Pow(x, 2.0f)); }
float TQEase::EaseOutCirc(float x) { return Sqrt(1.0f - Pow(x - 1.0f, 2.0f)); }
float TQEase::EaseInOutCirc(float x) {
  return x < 0.5f ? (1.0f - Sqrt(1.0f - Pow(2.0f * x, 2.0f))) / 2.0f
                  : (Sqrt(1.0f - Pow(-2.0f * x + 2.0f, 2.0f)) + 1.0f) / 2.0f;
}

float TQEase::EaseInElastic(float x) {
  if (x == 0.0f) return 0.0f;
  if (x == 1.0f) return 1.0f;
  return -Pow(2.0f, 10.0f * x - 10.0f) * Sin((x * 10.0f - 10.75f) * C4);
}
float TQEase::EaseOutElastic(float x) {
  if (x == 0.0f) return 0.0f;
  if (x == 1.0f) return 1.0f;
  // At x = 0.15 the power is about 0.354 and the sine is sin(pi / 2) = 1, so the value overshoots
  // to about 1.354.
  return Pow(2.0f, -10.0f * x) * Sin((x * 10.0f - 0.75f) * C4) + 1.0f;
}
float TQEase::EaseInOutElastic(float x) {
  if (x == 0.0f) return 0.0f;
  if (x == 1.0f) return 1.0f;
  // The offset 11.125 makes the sine -1 at x = 0.5, as (10 - 11.125) * C5 = -pi / 2, so both
  // halves meet at 0.5.
  return x < 0.5f ? -(Pow(2.0f, 20.0f * x - 10.0f) * Sin((20.0f * x - 11.125f) * C5)) / 2.0f
                  : (Pow(2.0f, -20.0f * x + 10.0f) * Sin((20.0f * x - 11.125f) * C5)) / 2.0f + 1.0f;
}

// Arcs of one parabola, each later one shifted and lifted so that its rebound is a quarter as
// deep: 0.25, 0.0625, then 0.015625 below 1. They join at height 1 only while N equals D * D.
float TQEase::EaseOutBounce(float x) {
  constexpr float N = OUT_BOUNCE_N1;
  constexpr float D = OUT_BOUNCE_D1;
  if (x < 1.0f / D) return N * x * x;
  if (x < 2.0f / D) {
    x -= 1.5f / D;
    return N * x * x + 0.75f;
  }
  // Compared as double; no float lies between this and the float threshold, so the branch
  // taken is the same either way.
  if (static_cast<double>(x) < 2.5 / static_cast<double>(D)) {
    x -= 2.25f / D;
    return N * x * x + 0.9375f;
  }
  x -= 2.625f / D;
  return N * x * x + 0.984375f;
}
float TQEase::EaseInBounce(float x) { return 1.0f - EaseOutBounce(1.0f - x); }
float TQEase::EaseInOutBounce(float x) {
  // Each half holds a whole bounce at double speed; EaseOutBounce(0) is 0, so they meet at 0.5.
  return x < 0.5f ? (1.0f - EaseOutBounce(1.0f - 2.0f * x)) / 2.0f : (1.0f + EaseOutBounce(2.0f * x - 1.0f)) / 2.0f;
}

}  // namespace TQGameplay
