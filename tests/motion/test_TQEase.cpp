/*
 * Checks the easing curves of TQEase in two ways: within a tolerance against closed forms worked
 * out in double precision, and to the bit where a single-precision result is fixed. A shared table
 * ties each enum value to its curve function, so the same loop can drive the reference formula,
 * the function itself and the lookup through GetEase. The remaining tests cover input outside 0 to
 * 1, the joins of the bounce, unknown type numbers, and easing read from an animation curve. The
 * tests share only that constant table, so they can run in any order.
 */
#include "motion/TQEase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/bit_cast.h"
#include "engine/base/curve.h"

namespace {

using TQGameplay::TQEase;
using Type = TQEase::Type;
using Fn = float (*)(float);

// Comparing bit patterns is stricter than == on floats, since it tells 0.0 from -0.0. It also lets
// two NaNs with the same bits match, which == never does.
uint32_t Bits(float f) { return Engine::BitCast<uint32_t>(f); }

// The message prints the floats because EXPECT_EQ alone would show only the integer patterns. A
// failing check evaluates both arguments a second time for that message, so pass expressions
// without side effects.
#define EXPECT_BITS_EQ(expected, actual) \
  EXPECT_EQ(Bits(expected), Bits(actual)) << "expected " << (expected) << ", got " << (actual)

// Keeping the enum value beside the function pointer lets a test reach one curve by two routes and
// compare the results; the name only labels failures.
struct Named {
  Type type;
  Fn fn;
  const char* name;
};

// The closed-form, extrapolation and GetEase tests all loop over this table, so a new curve gets
// that coverage only once it has a row here. It is built on the first call and shared by reference
// afterwards.
const std::vector<Named>& AllCurves() {
  static const std::vector<Named> all = {
      {Type::LINEAR, &TQEase::Linear, "Linear"},
      {Type::IN_SINE, &TQEase::EaseInSine, "EaseInSine"},
      {Type::OUT_SINE, &TQEase::EaseOutSine, "EaseOutSine"},
      {Type::IN_OUT_SINE, &TQEase::EaseInOutSine, "EaseInOutSine"},
      {Type::IN_BACK, &TQEase::EaseInBack, "EaseInBack"},
      {Type::OUT_BACK, &TQEase::EaseOutBack, "EaseOutBack"},
      {Type::IN_OUT_BACK, &TQEase::EaseInOutBack, "EaseInOutBack"},
      {Type::IN_QUAD, &TQEase::EaseInQuad, "EaseInQuad"},
      {Type::OUT_QUAD, &TQEase::EaseOutQuad, "EaseOutQuad"},
      {Type::IN_OUT_QUAD, &TQEase::EaseInOutQuad, "EaseInOutQuad"},
      {Type::IN_CUBIC, &TQEase::EaseInCubic, "EaseInCubic"},
      {Type::OUT_CUBIC, &TQEase::EaseOutCubic, "EaseOutCubic"},
      {Type::IN_OUT_CUBIC, &TQEase::EaseInOutCubic, "EaseInOutCubic"},
      {Type::IN_QUART, &TQEase::EaseInQuart, "EaseInQuart"},
      {Type::OUT_QUART, &TQEase::EaseOutQuart, "EaseOutQuart"},
      {Type::IN_OUT_QUART, &TQEase::EaseInOutQuart, "EaseInOutQuart"},
      {Type::IN_QUINT, &TQEase::EaseInQuint, "EaseInQuint"},
      {Type::OUT_QUINT, &TQEase::EaseOutQuint, "EaseOutQuint"},
      {Type::IN_OUT_QUINT, &TQEase::EaseInOutQuint, "EaseInOutQuint"},
      {Type::IN_EXPO, &TQEase::EaseInExpo, "EaseInExpo"},
      {Type::OUT_EXPO, &TQEase::EaseOutExpo, "EaseOutExpo"},
      {Type::IN_OUT_EXPO, &TQEase::EaseInOutExpo, "EaseInOutExpo"},
      {Type::IN_CIRC, &TQEase::EaseInCirc, "EaseInCirc"},
      {Type::OUT_CIRC, &TQEase::EaseOutCirc, "EaseOutCirc"},
      {Type::IN_OUT_CIRC, &TQEase::EaseInOutCirc, "EaseInOutCirc"},
      {Type::IN_ELASTIC, &TQEase::EaseInElastic, "EaseInElastic"},
      {Type::OUT_ELASTIC, &TQEase::EaseOutElastic, "EaseOutElastic"},
      {Type::IN_OUT_ELASTIC, &TQEase::EaseInOutElastic, "EaseInOutElastic"},
      {Type::IN_BOUNCE, &TQEase::EaseInBounce, "EaseInBounce"},
      {Type::OUT_BOUNCE, &TQEase::EaseOutBounce, "EaseOutBounce"},
      {Type::IN_OUT_BOUNCE, &TQEase::EaseInOutBounce, "EaseInOutBounce"},
  };
  return all;
}

// The same formulas in double precision, written from the closed forms independently of the
// float code, to catch a wrong formula or branch (not the last bit).
double Reference(Type type, double x) {
  const double pi = 3.14159265358979323846;
  // c3 = c1 + 1 makes the back curves end on 1: IN_BACK at x = 1 is c3 - c1 = 1. The in-out form
  // uses the larger c2, about 2.59491.
  const double c1 = 1.70158, c3 = c1 + 1, c2 = c1 * 1.525;
  // These turn a period into radians. With x scaled by 10, c4 gives one sine wave per 0.3 of x;
  // with x scaled by 20, c5 gives one per 0.225.
  const double c4 = 2 * pi / 3, c5 = 2 * pi / 4.5;
  // Four parabolas that meet at height 1, because n equals d * d. At v = 2 / d the second gives
  // 7.5625 * (0.5 / 2.75)^2 + 0.75 = 0.25 + 0.75 = 1, and the last one gives 0.015625 + 0.984375 =
  // 1 at v = 1.
  auto outBounce = [](double v) {
    const double n = 7.5625, d = 2.75;
    if (v < 1 / d) return n * v * v;
    if (v < 2 / d) return n * (v - 1.5 / d) * (v - 1.5 / d) + 0.75;
    if (v < 2.5 / d) return n * (v - 2.25 / d) * (v - 2.25 / d) + 0.9375;
    return n * (v - 2.625 / d) * (v - 2.625 / d) + 0.984375;
  };
  switch (type) {
    case Type::LINEAR: return x;
    case Type::IN_SINE: return 1 - std::cos(x * pi / 2);
    case Type::OUT_SINE: return std::sin(x * pi / 2);
    case Type::IN_OUT_SINE: return -(std::cos(pi * x) - 1) / 2;
    case Type::IN_BACK: return c3 * x * x * x - c1 * x * x;
    case Type::OUT_BACK: return 1 + c3 * std::pow(x - 1, 3) + c1 * std::pow(x - 1, 2);
    case Type::IN_OUT_BACK:
      // Both halves give 0.5 at x = 0.5: the first is ((c2 + 1) - c2) / 2, the second (-(c2 + 1) +
      // c2 + 2) / 2.
      return x < 0.5 ? std::pow(2 * x, 2) * ((c2 + 1) * 2 * x - c2) / 2
                     : (std::pow(2 * x - 2, 2) * ((c2 + 1) * (2 * x - 2) + c2) + 2) / 2;
    case Type::IN_QUAD: return x * x;
    case Type::OUT_QUAD: return 1 - (1 - x) * (1 - x);
    case Type::IN_OUT_QUAD: return x < 0.5 ? 2 * x * x : 1 - std::pow(2 - 2 * x, 2) / 2;
    case Type::IN_CUBIC: return std::pow(x, 3);
    case Type::OUT_CUBIC: return 1 - std::pow(1 - x, 3);
    case Type::IN_OUT_CUBIC: return x < 0.5 ? 4 * std::pow(x, 3) : 1 - std::pow(2 - 2 * x, 3) / 2;
    case Type::IN_QUART: return std::pow(x, 4);
    case Type::OUT_QUART: return 1 - std::pow(1 - x, 4);
    case Type::IN_OUT_QUART: return x < 0.5 ? 8 * std::pow(x, 4) : 1 - std::pow(2 - 2 * x, 4) / 2;
    case Type::IN_QUINT: return std::pow(x, 5);
    case Type::OUT_QUINT: return 1 - std::pow(1 - x, 5);
    case Type::IN_OUT_QUINT: return x < 0.5 ? 16 * std::pow(x, 5) : 1 - std::pow(2 - 2 * x, 5) / 2;
    // The power alone would start at 2^-10, about 0.00098, instead of 0. The end needs no such
    // case, since 2^0 is already 1.
    case Type::IN_EXPO: return x == 0 ? 0 : std::pow(2, 10 * x - 10);
    case Type::OUT_EXPO: return x == 1 ? 1 : 1 - std::pow(2, -10 * x);
    case Type::IN_OUT_EXPO:
      // Without this the curve would start at 2^-10 / 2, about 0.00049, and stop the same distance
      // short of 1.
      if (x == 0 || x == 1) return x;
      return x < 0.5 ? std::pow(2, 20 * x - 10) / 2 : (2 - std::pow(2, 10 - 20 * x)) / 2;
    case Type::IN_CIRC: return 1 - std::sqrt(1 - x * x);
    case Type::OUT_CIRC: return std::sqrt(1 - (x - 1) * (x - 1));
    case Type::IN_OUT_CIRC:
      return x < 0.5 ? (1 - std::sqrt(1 - 4 * x * x)) / 2 : (std::sqrt(1 - std::pow(2 - 2 * x, 2)) + 1) / 2;
    case Type::IN_ELASTIC:
      // Only the start depends on this: the formula gives about -0.00049 at 0, but -sin(-pi / 2) =
      // 1 at 1.
      if (x == 0 || x == 1) return x;
      return -std::pow(2, 10 * x - 10) * std::sin((10 * x - 10.75) * c4);
    case Type::OUT_ELASTIC:
      if (x == 0 || x == 1) return x;
      return std::pow(2, -10 * x) * std::sin((10 * x - 0.75) * c4) + 1;
    case Type::IN_OUT_ELASTIC:
      if (x == 0 || x == 1) return x;
      return x < 0.5 ? -(std::pow(2, 20 * x - 10) * std::sin((20 * x - 11.125) * c5)) / 2
                     : std::pow(2, 10 - 20 * x) * std::sin((20 * x - 11.125) * c5) / 2 + 1;
    case Type::IN_BOUNCE: return 1 - outBounce(1 - x);
    case Type::OUT_BOUNCE: return outBounce(x);
    // Each half is a bounce squeezed into half the range. At x = 0.25 the first half is (1 -
    // outBounce(0.5)) / 2 = (1 - 0.765625) / 2 = 0.1171875.
    case Type::IN_OUT_BOUNCE: return x < 0.5 ? (1 - outBounce(1 - 2 * x)) / 2 : (1 + outBounce(2 * x - 1)) / 2;
    case Type::NONE: break;
  }
  // Reached for NONE and for numbers outside the enum, which gives the same identity that
  // UnknownTypesAreLinear expects of GetEase.
  return x;
}

TEST(TQEase, ConstantsAreTheSinglePrecisionValues) {
  EXPECT_BITS_EQ(1.70158f, TQEase::IN_BACK_C1);
  EXPECT_BITS_EQ(2.70158f, TQEase::IN_BACK_C3);
  EXPECT_BITS_EQ(1.70158f, TQEase::OUT_BACK_C1);
  EXPECT_BITS_EQ(2.70158f, TQEase::OUT_BACK_C3);
  EXPECT_BITS_EQ(1.70158f, TQEase::IN_OUT_BACK_C1);
  EXPECT_BITS_EQ(2.5949094f, TQEase::IN_OUT_BACK_C2);
  // The sum and the product below are done in float, so their rounding is pinned along with the
  // constant; ExactValues relies on 7.189819f for EaseInOutBack.
  EXPECT_BITS_EQ(3.5949094f, TQEase::IN_OUT_BACK_C2 + 1.0f);
  EXPECT_BITS_EQ(7.189819f, (TQEase::IN_OUT_BACK_C2 + 1.0f) * 2.0f);
  EXPECT_BITS_EQ(7.5625f, TQEase::OUT_BOUNCE_N1);
  EXPECT_BITS_EQ(2.75f, TQEase::OUT_BOUNCE_D1);
  static_assert(sizeof(Type) == 4 && std::is_signed_v<std::underlying_type_t<Type>>);
  // Type numbers are also passed as plain int32_t, so this value matters to callers;
  // UnknownTypesAreLinear uses 31 directly.
  EXPECT_EQ(31, static_cast<int32_t>(Type::NONE));
}

// Values the closed forms fix to the bit in single precision.
TEST(TQEase, ExactValues) {
  struct Case {
    Fn fn;
    float x;
    float expected;
    const char* what;
  };
  // OutBack at 0.5 is 1 - 2.70158 * 0.125 + 1.70158 * 0.25 = 1.0876975. The bounce rows spell out
  // the float arithmetic instead of a decimal result, because another order of operations or
  // offset could change the last bit.
  const Case cases[] = {
      {&TQEase::EaseOutBack, 0.5f, 1.0876975f, "overshoot of OutBack at 0.5"},
      {&TQEase::EaseOutExpo, 0.1f, 0.5f, "1 - 2^-1"},
      {&TQEase::EaseInQuad, 1.2f, 1.44f, "inputs above 1 are not cut"},
      {&TQEase::EaseInOutQuad, 0.5f, 0.5f, "second branch at 0.5"},
      {&TQEase::EaseInExpo, 0.0f, 0.0f, "exact start, not 2^-10"},
      {&TQEase::EaseInExpo, 1.0f, 1.0f, ""},
      {&TQEase::EaseOutExpo, 0.0f, 0.0f, ""},
      {&TQEase::EaseOutExpo, 1.0f, 1.0f, "exact end"},
      {&TQEase::EaseInOutExpo, 0.0f, 0.0f, ""},
      {&TQEase::EaseInOutExpo, 1.0f, 1.0f, ""},
      {&TQEase::EaseInOutExpo, 0.5f, 0.5f, ""},
      {&TQEase::EaseInElastic, 0.0f, 0.0f, ""},
      {&TQEase::EaseInElastic, 1.0f, 1.0f, ""},
      {&TQEase::EaseOutElastic, 0.0f, 0.0f, ""},
      {&TQEase::EaseOutElastic, 1.0f, 1.0f, ""},
      {&TQEase::EaseInOutElastic, 0.0f, 0.0f, ""},
      {&TQEase::EaseInOutElastic, 1.0f, 1.0f, ""},
      {&TQEase::EaseOutBounce, 1.0f, 1.0f, "bounce lands exactly"},
      {&TQEase::EaseOutBounce, 0.0f, 0.0f, ""},
      {&TQEase::EaseInBounce, 0.0f, 0.0f, ""},
      {&TQEase::EaseInBounce, 1.0f, 1.0f, ""},
      {&TQEase::EaseInOutBounce, 0.5f, 0.5f, ""},
      {&TQEase::EaseOutBounce, 0.5f, 7.5625f * (0.5f - 0.54545456f) * (0.5f - 0.54545456f) + 0.75f,
       "second segment with the float offset 0.54545456"},
      {&TQEase::EaseOutBounce, 0.8f, 7.5625f * (0.8f - 0.8181818f) * (0.8f - 0.8181818f) + 0.9375f,
       "third segment with the float offset 0.8181818"},
      {&TQEase::EaseOutBounce, 0.95f, 7.5625f * (0.95f - 0.95454544f) * (0.95f - 0.95454544f) + 0.984375f,
       "last segment with the float offset 0.95454544"},
      {&TQEase::EaseInOutBack, 0.25f, (0.5f * 0.5f) * (7.189819f * 0.25f - 2.5949094f) / 2.0f,
       "first branch uses the constant 7.189819"},
      {&TQEase::EaseInQuad, -0.5f, 0.25f, "inputs below 0 are not cut"},
      {&TQEase::Linear, 1.7f, 1.7f, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " x=" + std::to_string(c.x));
    EXPECT_BITS_EQ(c.expected, c.fn(c.x));
  }
}

TEST(TQEase, EveryCurveFollowsItsClosedForm) {
  // The points sit close to both sides of the branch changes: 0.4999 and 0.5 for the in-out
  // curves, and 0.36/0.37, 0.72/0.73 and 0.9/0.91 for the bounce, which switches near 0.3636,
  // 0.7273 and 0.9091.
  const float xs[] = {0.0f, 0.05f, 0.1f, 0.2f, 0.25f, 0.3f, 0.36f, 0.37f, 0.45f, 0.4999f, 0.5f,
                      0.55f, 0.7f, 0.72f, 0.73f, 0.8f, 0.9f, 0.91f, 0.95f, 0.99f, 1.0f};
  for (const Named& c : AllCurves()) {
    for (float x : xs) {
      SCOPED_TRACE(std::string(c.name) + " x=" + std::to_string(x));
      // Widening the float is exact, so the reference gets the very input the curve gets; a double
      // literal such as 0.05 would be a slightly different number.
      const double expected = Reference(c.type, static_cast<double>(x));
      EXPECT_NEAR(expected, static_cast<double>(c.fn(x)), 2e-6);
    }
  }
}

TEST(TQEase, ExtrapolatesOutsideZeroToOne) {
  // No clamping: the formulas run on, and some overshoot inside the range as designed.
  EXPECT_LT(TQEase::EaseInBack(0.1f), 0.0f);
  EXPECT_GT(TQEase::EaseOutBack(0.5f), 1.0f);
  // 2^-1 * sin(pi / 6) + 1 = 1.25, well past the end value.
  EXPECT_GT(TQEase::EaseOutElastic(0.1f), 1.0f);
  for (const Named& c : AllCurves()) {
    // IN_CIRC at 1.25 would need sqrt(1 - 1.5625), and OUT_CIRC at -0.25 the same root. The result
    // is NaN, which EXPECT_NEAR rejects.
    if (c.type == Type::IN_CIRC || c.type == Type::OUT_CIRC || c.type == Type::IN_OUT_CIRC) continue;  // sqrt of < 0
    for (float x : {-0.25f, 1.25f}) {
      SCOPED_TRACE(std::string(c.name) + " x=" + std::to_string(x));
      // The tolerance is wider than inside the range because results grow, and float rounding with
      // them: IN_EXPO at 1.25 is 2^2.5, about 5.66.
      EXPECT_NEAR(Reference(c.type, static_cast<double>(x)), static_cast<double>(c.fn(x)), 1e-5);
    }
  }
}

TEST(TQEase, BounceIsContinuousAtItsThresholds) {
  const float thresholds[] = {1.0f / 2.75f, 2.0f / 2.75f, 0.90909094f};
  for (float t : thresholds) {
    SCOPED_TRACE(t);
    const float below = std::nextafter(t, 0.0f);
    EXPECT_NEAR(TQEase::EaseOutBounce(below), TQEase::EaseOutBounce(t), 1e-5f);
  }
  EXPECT_NEAR(1.0f, TQEase::EaseOutBounce(1.0f / 2.75f), 1e-6f);
  // Either side of 2.5/2.75 (0.9090909090909091): the float below is in the third segment,
  // the float above in the last one.
  const float third = 0.90909087f;
  const float last = 0.90909094f;
  // Fatal checks, since the bit comparisons below mean nothing if either literal falls on the
  // wrong side of the threshold.
  ASSERT_LT(static_cast<double>(third), 2.5 / 2.75);
  ASSERT_GT(static_cast<double>(last), 2.5 / 2.75);
  EXPECT_BITS_EQ(7.5625f * (third - 0.8181818f) * (third - 0.8181818f) + 0.9375f, TQEase::EaseOutBounce(third));
  EXPECT_BITS_EQ(7.5625f * (last - 0.95454544f) * (last - 0.95454544f) + 0.984375f, TQEase::EaseOutBounce(last));
}

TEST(TQEase, InAndOutCurvesMirror) {
  for (float x : {0.1f, 0.3f, 0.6f, 0.85f}) {
    // EXPECT_FLOAT_EQ allows 4 ULPs, about 4e-9 for the result 0.011875 at x = 0.1. One rounding
    // step of the value near 1 being subtracted is already 6e-8, so the two sides must round
    // alike.
    EXPECT_FLOAT_EQ(1.0f - TQEase::EaseOutBounce(1.0f - x), TQEase::EaseInBounce(x));
    EXPECT_NEAR(1.0f - TQEase::EaseInQuad(1.0f - x), TQEase::EaseOutQuad(x), 1e-6f);
    EXPECT_NEAR(1.0f - TQEase::EaseInCubic(1.0f - x), TQEase::EaseOutCubic(x), 1e-6f);
  }
}

TEST(TQEase, GetEaseMapsEachTypeToItsCurve) {
  for (const Named& c : AllCurves()) {
    const TQEase::EaseFunction byType = TQEase::GetEase(c.type);
    const TQEase::EaseFunction byNumber = TQEase::GetEase(static_cast<int32_t>(c.type));
    for (float x : {0.0f, 0.2f, 0.5f, 0.77f, 1.0f, 1.3f}) {
      SCOPED_TRACE(std::string(c.name) + " x=" + std::to_string(x));
      // Comparing bits matters at 1.3, where a circular curve can yield NaN.
      EXPECT_BITS_EQ(c.fn(x), byType(x));
      EXPECT_BITS_EQ(c.fn(x), byNumber(x));
    }
  }
}

TEST(TQEase, UnknownTypesAreLinear) {
  const TQEase::EaseFunction cases[] = {
      TQEase::GetEase(Type::NONE), TQEase::GetEase(-1), TQEase::GetEase(32), TQEase::GetEase(31),
      TQEase::GetEase(std::numeric_limits<int32_t>::min()), TQEase::GetEase(std::numeric_limits<int32_t>::max()),
      TQEase::GetEase(static_cast<Type>(1000)),
  };
  for (const auto& f : cases) {
    for (float x : {-0.5f, 0.0f, 0.3f, 1.0f, 1.7f}) EXPECT_BITS_EQ(x, f(x));
  }
}

TEST(TQEase, CurveEaseReadsTheCurveOnEveryCall) {
  // The cast picks the curve overload explicitly, while the next line shows that a bare nullptr
  // resolves too. Both give back the input unchanged.
  EXPECT_BITS_EQ(0.37f, TQEase::GetEase(static_cast<const Engine::AnimationCurve*>(nullptr))(0.37f));
  EXPECT_BITS_EQ(1.5f, TQEase::GetEase(nullptr)(1.5f));

  Engine::AnimationCurve curve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f);
  // The function reads the curve when called, so the curve must outlive it.
  const TQEase::EaseFunction f = TQEase::GetEase(&curve);
  EXPECT_FLOAT_EQ(1.0f, f(0.5f));
  EXPECT_FLOAT_EQ(2.0f, f(3.0f));  // the curve holds its last value
  // Replaces the end key after f was made. A function holding a copy of the old keys would still
  // return 2 at x = 1, not 10.
  curve.RemoveKey(1);
  curve.AddKey(1.0f, 10.0f);
  EXPECT_FLOAT_EQ(10.0f, f(1.0f));
}

}  // namespace
