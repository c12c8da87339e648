// Critically damped smoothing: reaches the target without passing it, turns the short way
// round for angles, and survives a smoothing time or a step of 0.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/smooth_damp.h"

namespace {

using Engine::Vector3;
namespace Mathf = Engine::Mathf;

constexpr float DT = 1.0f / 60.0f;

TEST(SmoothDamp, ApproachesWithoutPassingAndSettles) {
  for (float target : {10.0f, -4.0f}) {
    // SmoothDamp updates v through a reference, so the same variable must be handed back on every
    // step of one motion.
    float v = 0.0f, x = 0.0f, previousGap = std::fabs(target);
    for (int i = 0; i < 180; ++i) {
      x = Mathf::SmoothDamp(x, target, v, 0.3f, DT);
      float gap = std::fabs(target - x);
      ASSERT_LE(gap, previousGap + 1e-6f) << "step " << i << " moved away";
      ASSERT_TRUE(target > 0 ? x <= target : x >= target) << "step " << i << " passed the target: " << x;
      previousGap = gap;
    }
    // 180 steps of 1/60 s make 3 s, and 3 / 0.3 = 10.
    EXPECT_NEAR(x, target, 0.01f) << "three seconds are ten smoothing times";
  }
}

TEST(SmoothDamp, LongerTimesLagMore) {
  float vFast = 0, vSlow = 0, fast = 0, slow = 0;
  for (int i = 0; i < 20; ++i) {
    fast = Mathf::SmoothDamp(fast, 1.0f, vFast, 0.1f, DT);
    slow = Mathf::SmoothDamp(slow, 1.0f, vSlow, 1.0f, DT);
  }
  EXPECT_GT(fast, slow);
  EXPECT_GT(slow, 0.0f);
}

TEST(SmoothDamp, ASmoothingTimeOfZeroIsTheMinimumAndStaysFinite) {
  // Zero, negative and tiny times must all be raised to a small minimum; dividing by them as they
  // are would give infinite or reversed motion.
  for (float time : {0.0f, -1.0f, 1e-9f}) {
    float v = 0.0f;
    float x = Mathf::SmoothDamp(0.0f, 5.0f, v, time, DT);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(v)) << "time " << time;
    EXPECT_NEAR(x, 5.0f, 1e-3f) << "a spring of 0.1 ms settles within one frame";
    Vector3 vv;
    Vector3 p = Mathf::SmoothDamp(Vector3::zero(), Vector3(1, 2, 3), vv, time, DT);
    EXPECT_NEAR((p - Vector3(1, 2, 3)).magnitude(), 0.0f, 1e-3f);
  }
}

// With a step of 0, a velocity worked out as distance over time would be 0 / 0, so value and
// velocity must come back exactly as they were.
TEST(SmoothDamp, AStepOfNoTimeChangesNothing) {
  float v = 2.0f;
  EXPECT_EQ(Mathf::SmoothDamp(1.0f, 9.0f, v, 0.3f, 0.0f), 1.0f);
  EXPECT_EQ(v, 2.0f);
  Vector3 vv(1, 0, 0);
  EXPECT_EQ(Mathf::SmoothDamp(Vector3::zero(), Vector3::one(), vv, 0.3f, 0.0f), Vector3::zero());
  EXPECT_EQ(vv, Vector3(1, 0, 0));
}

TEST(SmoothDamp, MaxSpeedCapsTheStep) {
  float v = 0.0f, x = 0.0f;
  for (int i = 0; i < 60; ++i) x = Mathf::SmoothDamp(x, 100.0f, v, 0.1f, DT, 2.0f);
  // Sixty steps are one second, so the cap of 2 allows 2 units; the 0.05 is slack.
  EXPECT_LE(x, 2.0f + 0.05f) << "one second at two units a second at most";
}

TEST(SmoothDampAngle, TurnsTheShortWayRound) {
  struct Case { float from, to, delta; };
  // Half a turn comes out as +180, not -180, and whole turns drop out: 720 to 30 is 30.
  for (Case c : {Case{350, 10, 20}, Case{10, 350, -20}, Case{0, 180, 180}, Case{90, -270, 0}, Case{720, 30, 30}})
    EXPECT_NEAR(Mathf::DeltaAngle(c.from, c.to), c.delta, 1e-4f) << c.from << " -> " << c.to;
  float v = 0.0f, a = 350.0f;
  for (int i = 0; i < 240; ++i) {
    float next = Mathf::SmoothDampAngle(a, 10.0f, v, 0.2f, DT);
    // The angle is not wrapped at 360: from 350 it climbs through 360 to 370, the equivalent of
    // 10, so it must not fall.
    ASSERT_GE(next, a - 1e-4f) << "turned back at step " << i;
    a = next;
  }
  EXPECT_NEAR(a, 370.0f, 0.01f) << "ends on the target's nearest equivalent";
}

TEST(SmoothDampVector, NeverPassesTheTargetAlongAnyAxis) {
  Vector3 v, p(5, -5, 2), target(-1, 3, 0);
  for (int i = 0; i < 240; ++i) {
    Vector3 next = Mathf::SmoothDamp(p, target, v, 0.25f, DT);
    ASSERT_LE((target - next).magnitude(), (target - p).magnitude() + 1e-5f);
    // The dot product compares the remaining offset with the first one, (-6, 8, -2). It would turn
    // negative once the point had gone beyond the target.
    ASSERT_GE(Vector3::Dot(target - next, target - Vector3(5, -5, 2)), -1e-5f) << "passed at step " << i;
    p = next;
  }
  EXPECT_NEAR((p - target).magnitude(), 0.0f, 1e-3f);
}

}  // namespace
