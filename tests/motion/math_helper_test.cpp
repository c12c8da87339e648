// The framework's math helpers: the documented edge cases, and the divisions and overflows
// that must not happen.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/object/world.h"
#include "motion/MathHelper.h"
#include "motion/StringUtils.h"
#include "tests/support/engine_fixture.h"

namespace {

using Engine::Quaternion;
using Engine::Vector2;
using Engine::Vector3;
using TQGameplay::MathHelper;

TEST(MathHelperAngles, NormalizeClampAndBetween) {
  struct Norm { float in, out; };
  // A negative angle gains a turn (-30 becomes 330), while whole turns such as 720 and -360 must
  // land on 0, not 360.
  for (Norm c : {Norm{-30, 330}, Norm{720, 0}, Norm{359.5f, 359.5f}, Norm{-360, 0}})
    EXPECT_FLOAT_EQ(MathHelper::NormalizeAngle(c.in), c.out) << c.in;
  // 350 is the same direction as -10, so it lies within the limits and comes back unchanged, not
  // rewritten as -10.
  EXPECT_FLOAT_EQ(MathHelper::ClampAngle(350, -10, 10), 350);
  EXPECT_FLOAT_EQ(MathHelper::ClampAngle(30, -10, 10), 10);
  EXPECT_FLOAT_EQ(MathHelper::ClampAngle(-40, -10, 10), -10);
  EXPECT_NEAR(MathHelper::AngleBetween({0, 0}, {0, -1}), -90.0f, 1e-4f);
  // Pointing along negative x gives +180, not -180.
  EXPECT_NEAR(MathHelper::AngleBetween({0, 0}, {-1, 0}), 180.0f, 1e-4f);
  EXPECT_NEAR(MathHelper::AngleBetween({1, 1}, {2, 2}), 45.0f, 1e-4f);
  EXPECT_EQ(MathHelper::AngleBetween({3, 3}, {3, 3}), 0.0f) << "coinciding points";
  // The result fits atan2(z, x) = atan2(-1, 0), with the height y left out; the x-y plane would
  // give +90.
  EXPECT_NEAR(MathHelper::AngleBetween3D({0, 0, 0}, {0, 1, -1}), -90.0f, 1e-4f);
}

TEST(MathHelperAngles, RoundRotation2DGoesToTheNearerMultipleAndSurvivesAPrecisionOfZero) {
  struct Case { float z, precision, want; };
  // 45 by 90 is a tie and goes up. 350 / 90 is about 3.9, so it rounds to 4 steps, or 360, which
  // normalizing folds to 0. A precision of 0 leaves the angle alone instead of dividing by it.
  for (Case c : {Case{45, 90, 90}, Case{44, 90, 0}, Case{100, 45, 90}, Case{350, 90, 0}, Case{33, 0, 33}})
    EXPECT_NEAR(MathHelper::NormalizeAngle(MathHelper::RoundRotation2D(Quaternion::Euler(0, 0, c.z), c.precision).eulerAngles().z),
                c.want == 360 ? 0 : c.want, 1e-3f)
        << c.z << " by " << c.precision;
  // NaN compares false with everything, so a plain test for zero or less would let it through to
  // the division.
  Quaternion q = MathHelper::RoundRotation2D(Quaternion::Euler(0, 0, 20), std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(std::isfinite(q.w));
}

TEST(MathHelperMaps, EmptyInputRangesGiveTheRangeStart) {
  EXPECT_FLOAT_EQ(MathHelper::MapFloatUnclamped(5, 0, 10, 0, 100), 50);
  EXPECT_FLOAT_EQ(MathHelper::MapFloatClamped(20, 0, 10, 0, 100), 100);
  EXPECT_FLOAT_EQ(MathHelper::MapFloatClamped(-5, 0, 10, 0, 100), 0);
  EXPECT_FLOAT_EQ(MathHelper::Remap(2, 0, 4, 10, 20), 15);
  // The fraction 7 / 4 = 1.75 is cut to 1 and gives 3; uncut it would give 4.5.
  EXPECT_FLOAT_EQ(MathHelper::KeyInterpolate(7, 0, 4, 1, 3), 3) << "key clamped";
  // A range of 3..3 has no width, so the usual division would be by zero. The expected answer is
  // the output start 7, even though 5 lies beyond the range.
  EXPECT_FLOAT_EQ(MathHelper::MapFloatUnclamped(5, 3, 3, 7, 9), 7);
  EXPECT_FLOAT_EQ(MathHelper::MapFloatClamped(5, 3, 3, 7, 9), 7);
  EXPECT_FLOAT_EQ(MathHelper::Remap(5, 3, 3, 7, 9), 7);
  EXPECT_FLOAT_EQ(MathHelper::KeyInterpolate(5, 3, 3, 7, 9), 7);
}

TEST(MathHelperPower, LongPowerWrapsInsteadOfOverflowing) {
  EXPECT_EQ(MathHelper::LongPower(7, 0), 1);
  EXPECT_EQ(MathHelper::LongPower(-3, 3), -27);
  EXPECT_EQ(MathHelper::LongPower(10, 18), 1000000000000000000LL);
  EXPECT_EQ(MathHelper::LongPower(2, 63), std::numeric_limits<int64_t>::min()) << "wraps to the sign bit";
  EXPECT_EQ(MathHelper::LongPower(2, 64), 0);
  for (int64_t a : {3LL, -7LL, 1234567LL}) {
    uint64_t slow = 1;
    // The product is unsigned because signed overflow is undefined. It is multiplied after the
    // body, so slow holds a^n modulo 2^64 at the check; for 3, the signed result first wraps at n
    // = 40.
    for (uint64_t n = 0; n < 90; ++n, slow *= static_cast<uint64_t>(a))
      ASSERT_EQ(MathHelper::LongPower(a, n), static_cast<int64_t>(slow)) << a << "^" << n << " wraps as unsigned";
  }
  // The exponent has 40 binary digits, so squaring needs about 40 rounds where a plain loop would
  // need 10^12.
  EXPECT_EQ(MathHelper::LongPower(-1, 1000000000000ULL), 1) << "square-and-multiply takes a huge exponent at once";
}

TEST(MathHelperVectors, DirectionsCirclesAndLimits) {
  EXPECT_EQ(MathHelper::DirectionTo({1, 1, 1}, {1, 1, 1}), Vector3::zero()) << "equal points";
  EXPECT_NEAR((MathHelper::DirectionTo({0, 0, 0}, {0, 3, 4}) - Vector3(0, 0.6f, 0.8f)).magnitude(), 0.0f, 1e-6f);
  EXPECT_EQ(MathHelper::PerpendicularVector2D({1, 2, 0}), Vector3(2, -1, 0));
  EXPECT_EQ(MathHelper::PerpendicularVector2D({1, 2, 0}, false), Vector3(-2, 1, 0));
  EXPECT_NEAR((MathHelper::RotateDirectionByAngle({1, 0, 0}, 90) - Vector3(0, 1, 0)).magnitude(), 0.0f, 1e-5f);
  // The circle has radius 1 and lies in the x-z plane at height 0, so the centre's y of 5 is
  // dropped. The angle is in radians.
  EXPECT_NEAR((MathHelper::PointOnCircle3D({1, 5, 1}, Engine::Mathf::PI / 2) - Vector3(1, 0, 2)).magnitude(), 0.0f, 1e-5f);
  // This one takes radians, unlike the 90 degrees above, and returns unit length: the input's
  // length of 10 is lost.
  EXPECT_NEAR((MathHelper::RotateByAngle({10, 0, 0}, Engine::Mathf::PI) - Vector3(-1, 0, 0)).magnitude(), 0.0f, 1e-5f);
  EXPECT_EQ(MathHelper::LimitMagnitude({3, 4, 0}, 10), Vector3(3, 4, 0));
  EXPECT_NEAR(MathHelper::LimitMagnitude({3, 4, 0}, 1).magnitude(), 1.0f, 1e-6f);
  EXPECT_EQ(MathHelper::Abs(Vector3(-1, 2, -3)), Vector3(1, 2, 3));
}

TEST(MathHelperClosest, PointsFirstOfEqualsAndEmpty) {
  // Two points are 2 away; the earlier one must win.
  EXPECT_EQ(MathHelper::GetClosest({0, 0, 0}, std::vector<Vector3>{{2, 0, 0}, {-2, 0, 0}, {5, 0, 0}}), Vector3(2, 0, 0));
  // With no points there is no answer to give, so callers must check for negative infinity in x
  // before using the result.
  Vector3 none = MathHelper::GetClosest({0, 0, 0}, std::vector<Vector3>{});
  EXPECT_TRUE(std::isinf(none.x) && none.x < 0);
}

class MathHelperTransforms : public MillraceTest::EngineFixture {
 protected:
  void TearDown() override {
    // The world is emptied before the base teardown runs.
    Engine::World::Get().Reset();
    EngineFixture::TearDown();
  }
  Engine::Transform* At(Vector3 p) {
    Engine::GameObject* go = Engine::GameObject::Create("T");
    go->transform()->SetPosition(p);
    return go->transform();
  }
};

TEST_F(MathHelperTransforms, GetClosestHonoursTheLimit) {
  // The null entry must be skipped, not dereferenced.
  std::vector<Engine::Transform*> ts{At({5, 0, 0}), At({0, 6, 0}), nullptr};
  // The limit is exclusive: the nearest transform is exactly 5 away and is refused.
  EXPECT_EQ(MathHelper::GetClosest({0, 0, 0}, ts, 5.0f), nullptr) << "5 or more away";
  EXPECT_EQ(MathHelper::GetClosest({0, 0, 0}, ts), ts[0]);
  EXPECT_EQ(MathHelper::GetClosest({0, 0, 0}, std::vector<Engine::Transform*>{}), nullptr);
}

TEST(MathHelperColours, HexRoundTripAndTolerance) {
  Engine::Color c = MathHelper::HexToColor("FF800040");
  EXPECT_EQ(MathHelper::ColorToHex(c), "FF800040");
  EXPECT_EQ(MathHelper::HexToColor("nothex"), Engine::Color(0, 0, 0, 0));
  // These are valid hex digits, so the length alone must cause the rejection.
  EXPECT_EQ(MathHelper::HexToColor(std::string(100000, 'A')), Engine::Color(0, 0, 0, 0));
  EXPECT_TRUE(MathHelper::AreColoursEqual({0.5f, 0.5f, 0.5f, 1}, {0.51f, 0.49f, 0.5f, 1}));
  EXPECT_FALSE(MathHelper::AreColoursEqual({0.5f, 0.5f, 0.5f, 1}, {0.53f, 0.5f, 0.5f, 1}));
  for (int i = 0; i < 50; ++i) {
    Engine::Color r = MathHelper::MakeRandomColour();
    // The highest channel is the HSV value and (hi - lo) / hi the saturation. The first assertion
    // also keeps hi above zero before it is used as a divisor.
    float hi = std::max({r.r, r.g, r.b}), lo = std::min({r.r, r.g, r.b});
    ASSERT_GE(hi, 0.8f - 1e-5f) << "value 0.8..1";
    ASSERT_GE((hi - lo) / hi, 0.5f - 1e-4f) << "saturation 0.5..0.8";
    ASSERT_LE((hi - lo) / hi, 0.8f + 1e-4f);
    ASSERT_EQ(r.a, 1.0f);
  }
}

TEST(StringUtilsTest, ConvertToConstCase) {
  struct Case { const char* in; const char* out; };
  // Underscores come from a capital that does not follow another capital, while spaces are just
  // dropped. So "XMLValue" stays in one piece, " a b " gets no separator, and the underscore
  // already in "already_CONST" is doubled.
  for (Case c : {Case{"myFieldName", "MY_FIELD_NAME"}, Case{"Max Value", "MAX_VALUE"}, Case{"XMLValue", "XMLVALUE"},
                 Case{"already_CONST", "ALREADY__CONST"}, Case{"", ""}, Case{" a b ", "AB"}})
    EXPECT_EQ(TQGameplay::StringUtils::ConvertToConstCase(c.in), c.out) << c.in;
}

}  // namespace
