/*
 * Checks the seeded random generator and the shared stream built on it. Raw draws are compared
 * with fixed numbers, ranges and unit shapes with their bounds and with loose statistics. The
 * seeds are fixed, so the statistical checks give the same result on each run. An Rng owns its
 * state; Random works on one shared stream, which its test reseeds before relying on it.
 */
#include "engine/base/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using Engine::Random;
using Engine::Rng;

TEST(Rng, MatchesTheXoshiro128StarStarReference) {
  Rng rng;
  // The first output can be followed by hand: word 1 is 2, times 5 is 10, rotated left by 7 is
  // 1280, times 9 is 11520. The step then turns that word into 0, hence the second output.
  rng.SetState({1, 2, 3, 4});
  const uint32_t expected[] = {11520u, 0u, 5927040u, 70819200u, 2031721883u, 1637235492u};
  for (uint32_t e : expected) EXPECT_EQ(e, rng.NextUInt());
}

// Pinned outputs: a change here breaks recorded runs and seeded levels on every platform.
TEST(Rng, SeedingIsPinned) {
  Rng a(42);
  for (uint32_t e : {1776835114u, 4165204688u, 17111135u, 2317295270u, 2792088233u}) EXPECT_EQ(e, a.NextUInt());
  Rng b(-1);
  for (uint32_t e : {331202089u, 2303545133u, 2732085799u}) EXPECT_EQ(e, b.NextUInt());
  Rng c(42);
  // These follow from the raw draws above scaled to the range: 1776835114 * 100 / 2^32 is 41.4,
  // giving 41. Taking a remainder instead would change the sequence.
  for (int e : {41, 96, 0, 53, 65, 59, 68, 52}) EXPECT_EQ(e, c.Range(0, 100));
}

TEST(Rng, SameSeedSameSequenceAndStateResumes) {
  Rng a(7), b(7), other(8);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const uint32_t x = a.NextUInt();
    EXPECT_EQ(x, b.NextUInt());
    differs |= x != other.NextUInt();
  }
  EXPECT_TRUE(differs);

  const Rng::State saved = a.state();
  std::vector<float> first;
  for (int i = 0; i < 10; ++i) first.push_back(a.value());
  a.SetState(saved);
  for (float f : first) EXPECT_EQ(f, a.value());

  a.InitState(7);
  Rng fresh(7);
  EXPECT_EQ(fresh.NextUInt(), a.NextUInt());

  Rng zero;
  // An all-zero state would make this generator return zeros forever, so SetState replaces it with
  // the state of seed 0.
  zero.SetState({});
  EXPECT_NE(Rng::State{}, zero.state());
  EXPECT_EQ(Rng(0).state(), zero.state());
}

TEST(Rng, IntRange) {
  Rng rng(3);
  EXPECT_EQ(5, rng.Range(5, 5));
  // An empty or reversed range returns the lower argument; the upper bound is exclusive, so (-2,
  // -1) can only give -2.
  EXPECT_EQ(5, rng.Range(5, 3));
  EXPECT_EQ(-2, rng.Range(-2, -1));

  std::array<int, 10> counts{};
  const int draws = 100000;
  for (int i = 0; i < draws; ++i) {
    const int v = rng.Range(-3, 7);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 7);
    ++counts[static_cast<size_t>(v + 3)];
  }
  for (int c : counts) EXPECT_NEAR(draws / 10, c, draws / 100);  // ~10 standard deviations of slack

  // The width of this range is 2^32 - 1, which overflows a signed 32-bit subtraction.
  const int32_t lo = std::numeric_limits<int32_t>::min();
  const int32_t hi = std::numeric_limits<int32_t>::max();
  bool negative = false, positive = false;
  for (int i = 0; i < 1000; ++i) {
    const int32_t v = rng.Range(lo, hi);
    ASSERT_LT(v, hi);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(Rng, FloatRangeIncludesBothBounds) {
  Rng rng(11);
  double sum = 0;
  for (int i = 0; i < 20000; ++i) {
    const float v = rng.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    sum += v;
    const float r = rng.Range(-2.0f, 3.0f);
    ASSERT_GE(r, -2.0f);
    ASSERT_LE(r, 3.0f);
    const float back = rng.Range(3.0f, -2.0f);  // bounds in either order
    ASSERT_GE(back, -2.0f);
    ASSERT_LE(back, 3.0f);
  }
  EXPECT_NEAR(0.5, sum / 20000, 0.01);
  EXPECT_EQ(4.5f, rng.Range(4.5f, 4.5f));
  // The distance between these bounds exceeds the largest float, so computing max - min directly
  // would give infinity.
  const float big = std::numeric_limits<float>::max();
  for (int i = 0; i < 100; ++i) {
    const float v = rng.Range(-big, big);
    ASSERT_TRUE(std::isfinite(v));
  }
}

TEST(Rng, PointsInAndOnTheUnitShapes) {
  Rng rng(5);
  Engine::Vector3 sum;
  float farthest = 0;
  for (int i = 0; i < 5000; ++i) {
    const Engine::Vector2 c = rng.insideUnitCircle();
    ASSERT_LE(c.sqrMagnitude(), 1.0f);
    const Engine::Vector3 b = rng.insideUnitSphere();
    ASSERT_LE(b.sqrMagnitude(), 1.0f);
    farthest = std::max(farthest, b.magnitude());
    const Engine::Vector3 s = rng.onUnitSphere();
    ASSERT_NEAR(1.0f, s.magnitude(), 1e-6f);
    sum = sum + s;
  }
  EXPECT_GT(farthest, 0.95f);
  // Evenly spread directions nearly cancel; the mean of 5000 has a typical length near 0.014, so
  // 0.05 catches a bias without being tight.
  EXPECT_LT((sum / 5000.0f).magnitude(), 0.05f);
}

TEST(Random, SharedStreamIsSeededAndSeparateFromOwnedStreams) {
  Random::InitState(99);
  const int a = Random::Range(0, 1000);
  const float f = Random::value();
  Random::InitState(99);
  Rng owned(1);
  owned.NextUInt();  // an owned stream does not disturb the shared one
  EXPECT_EQ(a, Random::Range(0, 1000));
  EXPECT_EQ(f, Random::value());
  EXPECT_EQ(Rng(99).NextUInt(), [] { Random::InitState(99); return Random::Shared().NextUInt(); }());
}

}  // namespace
