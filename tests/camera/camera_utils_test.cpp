// Framing boxes and objects with a camera, and the tall-screen test.

#include <gtest/gtest.h>

#include <cmath>

#include "camera/CameraUtils.h"
#include "tests/support/engine_fixture.h"

namespace {

using Engine::Vector3;
using TQGameplay::CameraUtils;

// The ratio is height over width and the limit of 1.8 itself is excluded: 1801 / 1000 counts as
// tall, 1800 / 1000 does not. A width of 0 has no ratio and must answer false.
TEST(CameraUtils, TallScreensAreThoseTallerThanEighteenToTen) {
  struct Case { int w, h; bool large; };
  const Case cases[] = {{1000, 1801, true}, {1000, 1800, false}, {1080, 2340, true}, {1080, 1920, false},
                        {1920, 1080, false}, {0, 1000, false}, {0, 0, false}};
  for (const Case& c : cases) EXPECT_EQ(CameraUtils::PlayingOnLargeDevice(c.w, c.h), c.large) << c.w << "x" << c.h;
}

// Each need is half the box side plus the padding, divided by the tangent of that half-angle. With
// 60 degrees, aspect 1 and a 10 x 4 box, the width needs 5 / tan 30 = 8.66 and the height 2 / tan
// 30 = 3.46, so 8.66 wins.
TEST(CameraUtils, FramingDistanceTakesTheLargerOfTheVerticalAndTheHorizontalNeed) {
  const float k = 0.017453292f;
  const float t30 = std::tan(30.0f * k);
  struct Case { float fov, aspect, padding; Vector3 size; float distance; };
  const Case cases[] = {
      {60, 0.5f, 0, {10, 10, 0}, 18.66f},                // horizontal half-angle 60 x 0.5 / 2 = 15 degrees
      {60, 1.0f, 0, {10, 4, 0}, 5.0f / t30},
      {60, 2.0f, 0, {4, 10, 0}, 5.0f / t30},             // vertical need
      {60, 2.9f, 0, {40, 1, 0}, 20.0f / std::tan(87.0f * k)},
      {60, 3.0f, 0, {40, 1, 0}, 20.0f / (t30 * 3.0f)},   // 90 degrees and more: the exact angle
      {60, 4.0f, 0, {10, 10, 0}, 5.0f / t30},
      {60, 1.0f, 1, {0, 0, 0}, 1.0f / t30},             // a point, padded on both sides
      {170, 1.0f, 0, {2, 2, 0}, 1.0f / std::tan(85.0f * 0.017453292f)},
  };
  for (const Case& c : cases) {
    // The result is optional, so it must be tested before it is dereferenced below.
    auto d = CameraUtils::FramingDistance(c.fov, c.aspect, c.padding, c.size);
    ASSERT_TRUE(d) << c.fov << " " << c.aspect;
    // The tolerance is a thousandth of the distance, which also covers the rounding of 18.66 in
    // the table.
    EXPECT_NEAR(*d, c.distance, 1e-3f * c.distance) << c.fov << " " << c.aspect;
    EXPECT_GT(*d, 0.0f);
  }
  // The field of view must lie strictly between 0 and 180 degrees. NaN has its own entry because
  // it compares false with every limit.
  for (float fov : {0.0f, -10.0f, 180.0f, 200.0f, NAN}) EXPECT_FALSE(CameraUtils::FramingDistance(fov, 1.0f, 0, {1, 1, 0})) << fov;
  for (float aspect : {0.0f, -1.0f, INFINITY, NAN}) EXPECT_FALSE(CameraUtils::FramingDistance(60, aspect, 0, {1, 1, 0})) << aspect;
}

class CameraFramingTest : public MillraceTest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Engine::GameObject* go = Engine::GameObject::Create("Cam");
    camera = go->AddComponent<Engine::Camera>();
    camera->SetTargetSize(500, 1000);  // aspect 0.5
    // Turned by 90 degrees, the camera looks along another axis than z, so backing away along a
    // fixed world axis would miss the expected point.
    go->transform()->SetPositionAndRotation({3, 3, 3}, Engine::Quaternion::Euler({0, 90, 0}));
  }
  Engine::Camera* camera = nullptr;
};

TEST_F(CameraFramingTest, TheCameraBacksAwayAlongItsForwardLineFromTheBoxCentre) {
  Vector3 forwardBefore = camera->transform()->forward();
  ASSERT_TRUE(CameraUtils::MoveToPositionToRenderBounds(camera, 0.0f, Engine::Bounds({1, 2, 3}, {10, 10, 4})));
  // The distance comes from the box's own x and y sizes, 10 and 10, although the turned camera
  // sees its z side.
  float d = 5.0f / std::tan(15.0f * 0.017453292f);
  Vector3 expected = Vector3(1, 2, 3) - camera->transform()->forward() * d;
  EXPECT_NEAR(Vector3::Distance(camera->transform()->position(), expected), 0.0f, 1e-3f);
  EXPECT_EQ(camera->transform()->forward(), forwardBefore) << "only the position changes";
}

TEST_F(CameraFramingTest, AViewThatFramesNothingLeavesTheCameraWhereItIs) {
  camera->fieldOfView = 0.0f;
  EXPECT_FALSE(CameraUtils::MoveToPositionToRenderBounds(camera, 1.0f, Engine::Bounds({0, 0, 0}, {10, 10, 10})));
  EXPECT_EQ(camera->transform()->position(), Vector3(3, 3, 3));
  // A null camera is refused with false too.
  EXPECT_FALSE(CameraUtils::MoveToPositionToRenderBounds(nullptr, 1.0f, Engine::Bounds()));
}

TEST_F(CameraFramingTest, ObjectsAreFramedByTheirPositionsTogetherWithTheOrigin) {
  camera->transform()->SetRotation(Engine::Quaternion::identity());
  camera->SetTargetSize(1000, 1000);
  Engine::GameObject* a = Engine::GameObject::Create("a");
  a->transform()->SetPosition({4, 2, 0});
  Engine::GameObject* b = Engine::GameObject::Create("b");
  b->transform()->SetPosition({2, 4, 0});
  // Box from the origin (0, 0, 0) to (4, 4, 0): centre (2, 2, 0), 4 x 4.
  ASSERT_TRUE(CameraUtils::PositionCamera(camera, std::vector<Engine::GameObject*>{a, b}, Vector3::zero(), 1.0f));
  // Half of 4 plus the padding of 1 gives 3, so d is about 5.196.
  float d = 3.0f / std::tan(30.0f * 0.017453292f);
  EXPECT_NEAR(Vector3::Distance(camera->transform()->position(), {2, 2, -d}), 0.0f, 1e-3f);

  // With no boxes, the given origin remains as a box of size zero, and the padding alone sets the
  // distance: 1 / tan 30, about 1.73.
  ASSERT_TRUE(CameraUtils::PositionCamera(camera, std::vector<Engine::Bounds>{}, {5, 5, 5}, 1.0f));
  EXPECT_NEAR(Vector3::Distance(camera->transform()->position(), {5, 5, 5 - 1.0f / std::tan(30.0f * 0.017453292f)}), 0.0f, 1e-3f);
}

}  // namespace
