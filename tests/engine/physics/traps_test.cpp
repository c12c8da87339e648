// Behaviours that plain Bullet gets wrong for the game, each pinned down.

#include <algorithm>
#include <random>

#include "tests/engine/physics/physics_fixture.h"

using namespace Engine;
using namespace PhysicsTestSupport;

namespace {

TEST_F(PhysicsTest, AngularVelocityWritesRespectFrozenAxes) {
  BodySettings s;
  s.useGravity = false;
  // Far above the 9 rad/s reached below, so clamping cannot affect the results.
  s.maxAngularVelocity = 100;
  s.constraints = BodyConstraints::FreezeRotationX | BodyConstraints::FreezeRotationY;
  BodyId b = Body({0, 0, 0}, s);
  Attach(b, ColliderShape::Box({1, 2, 3}));

  world.SetAngularVelocity(b, {1, 2, 3});
  EXPECT_EQ(world.GetAngularVelocity(b), Vector3(0, 0, 3));
  // Only the z part gets through and adds to what is there: 3 + 6 = 9.
  world.AddTorque(b, {4, 5, 6}, ForceMode::VelocityChange);
  EXPECT_EQ(world.GetAngularVelocity(b), Vector3(0, 0, 9));
  // An impulse goes through the inertia of a box with unequal sides, and with no z part it must
  // change nothing at all.
  world.AddTorque(b, {4, 5, 0}, ForceMode::Impulse);
  EXPECT_EQ(world.GetAngularVelocity(b), Vector3(0, 0, 9));

  Simulate(1.0f);
  Vector3 e = world.GetRotation(b).eulerAngles();
  EXPECT_NEAR(e.x, 0.0f, 1e-3f);
  EXPECT_NEAR(e.y, 0.0f, 1e-3f);
  // A loose bound, because angular drag is left at its default and may slow the spin a little.
  EXPECT_GT(std::fabs(world.GetAngularVelocity(b).z), 8.0f);
}

TEST_F(PhysicsTest, LinearVelocityWritesRespectFrozenAxes) {
  BodySettings s;
  s.constraints = BodyConstraints::FreezePositionY;
  BodyId b = BoxBody({0, 5, 0}, s);
  world.SetVelocity(b, {1, 7, 2});
  EXPECT_EQ(world.GetVelocity(b), Vector3(1, 0, 2));
  world.AddForce(b, {0, 3, 0}, ForceMode::VelocityChange);
  Simulate(0.5f);  // gravity too is held off the frozen axis
  EXPECT_FLOAT_EQ(world.GetPosition(b).y, 5.0f);
  // 25 steps of 0.02 s at 1 m/s; the free axes carry on undisturbed by the frozen one.
  EXPECT_NEAR(world.GetPosition(b).x, 0.5f, 1e-4f);
}

// Without a wake-up, Bullet zeroes the velocity of a sleeping body at its next step.
TEST_F(PhysicsTest, SleepingBodyTakesEveryKindOfPush) {
  Ground();
  struct Push {
    const char* name;
    void (*apply)(PhysicsWorld&, BodyId);
  };
  // Force mode gets 500 because it acts over a step: 500 x 0.02 s is an impulse of 10, while the
  // Impulse entry gives its 3 at once.
  const Push pushes[] = {
      {"SetVelocity", [](PhysicsWorld& w, BodyId b) { w.SetVelocity(b, {3, 0, 0}); }},
      {"AddForce velocity change", [](PhysicsWorld& w, BodyId b) { w.AddForce(b, {3, 0, 0}, ForceMode::VelocityChange); }},
      {"AddForce impulse", [](PhysicsWorld& w, BodyId b) { w.AddForce(b, {3, 0, 0}, ForceMode::Impulse); }},
      {"AddForce force", [](PhysicsWorld& w, BodyId b) { w.AddForce(b, {500, 0, 0}, ForceMode::Force); }},
      {"SetAngularVelocity", [](PhysicsWorld& w, BodyId b) { w.SetAngularVelocity(b, {0, 3, 0}); }},
      {"AddTorque velocity change", [](PhysicsWorld& w, BodyId b) { w.AddTorque(b, {0, 3, 0}, ForceMode::VelocityChange); }},
  };
  for (const Push& push : pushes) {
    SCOPED_TRACE(push.name);
    BodyId b = BoxBody({0, 0.5f, 0});
    // Allows up to 400 steps, or 8 s, for the box to settle and stops as soon as it sleeps. The
    // assertion after it keeps a body that never slept from passing the test by accident.
    for (int i = 0; i < 400 && !world.IsSleeping(b); ++i) Step();
    ASSERT_TRUE(world.IsSleeping(b));
    Vector3 p0 = world.GetPosition(b);
    Quaternion r0 = world.GetRotation(b);

    push.apply(world, b);
    // The wake-up has to happen in the call itself, before any step.
    EXPECT_FALSE(world.IsSleeping(b));
    Step();
    Step();
    // Some pushes shift the box and others only turn it, so either change counts. At 3 rad/s two
    // steps turn it by up to about 7 degrees, well over the 0.1 asked for.
    bool moved = Vector3::Distance(world.GetPosition(b), p0) > 1e-3f ||
                 Quaternion::Angle(world.GetRotation(b), r0) > 0.1f;
    EXPECT_TRUE(moved);
    // The next case builds its box at the same spot and must not start inside this one.
    Destroy(b);
  }
}

TEST_F(PhysicsTest, BodyThatMayNotSleepStaysAwake) {
  Ground();
  BodySettings s;
  s.canSleep = false;
  BodyId awake = BoxBody({-3, 0.5f, 0}, s);
  // The control: it shows that 5 s is long enough for such a box to fall asleep, so the other
  // stays awake because of its setting and not because it is still settling.
  BodyId sleeper = BoxBody({3, 0.5f, 0});
  Simulate(5.0f);
  EXPECT_FALSE(world.IsSleeping(awake));
  EXPECT_TRUE(world.IsSleeping(sleeper));
}

// Bullet's ray test walks the broad phase, whose boxes only move in a step.
TEST_F(PhysicsTest, RaysSeePosesSetSinceTheLastStep) {
  BodySettings s;
  s.useGravity = false;
  BodyId b = BoxBody({0, 0, 0}, s);
  ColliderId wall = StaticBox({0, 0, 20}, {1, 1, 1});
  // Settles both objects at their first poses, so that the moves below really leave the broad
  // phase out of date.
  Step();

  world.SetPosition(b, {10, 0, 0});
  world.SetColliderPose(wall, {-10, 0, 0}, Quaternion::identity());
  Ray down({10, 5, 0}, {0, -1, 0});
  auto hit = world.Raycast(down);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->body, b);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
  // The old place must be empty as well; finding the body at its new pose is only half of the
  // rule.
  EXPECT_FALSE(world.Raycast(Ray({0, 5, 0}, {0, -1, 0})).has_value());

  auto wallHit = world.Raycast(Ray({-10, 5, 0}, {0, -1, 0}));
  ASSERT_TRUE(wallHit.has_value());
  EXPECT_EQ(wallHit->collider, wall);
  EXPECT_FALSE(world.Raycast(Ray({0, 5, 20}, {0, -1, 0})).has_value());
}

// contactPairTest reports points a little apart; only overlap is penetration.
TEST_F(PhysicsTest, PenetrationCountsOnlyTrueOverlap) {
  struct Case {
    const char* name;
    ColliderShape shapeB;
    // Both half widths are 1, so B's centre goes to x = 2 + gap, and a negative gap is the depth
    // of the overlap.
    float gap;  // between A's right face (x = 1) and B's left side
  };
  const Case cases[] = {
      {"box 0.01 apart", ColliderShape::Box({2, 2, 2}), 0.01f},
      {"box 0.03 apart", ColliderShape::Box({2, 2, 2}), 0.03f},
      {"box touching", ColliderShape::Box({2, 2, 2}), 0.0f},
      {"sphere 0.01 apart", ColliderShape::Sphere(1), 0.01f},
      {"box 0.1 deep", ColliderShape::Box({2, 2, 2}), -0.1f},
      {"sphere 0.25 deep", ColliderShape::Sphere(1), -0.25f},
  };
  ColliderId a = StaticBox({0, 0, 0}, {2, 2, 2});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColliderSettings cs;
    cs.shape = c.shapeB;
    // The 0.3 in y takes the centres out of line. The sphere still meets A's flat right face, so
    // the depth stays along x and equals -gap.
    cs.position = {2.0f + c.gap, 0.3f, 0};
    ColliderId b = world.CreateCollider(cs);
    auto p = world.ComputePenetration(a, b);
    // Exact touching, a gap of 0, counts as apart.
    if (c.gap >= 0.0f) {
      EXPECT_FALSE(p.has_value());
    } else {
      ASSERT_TRUE(p.has_value());
      EXPECT_NEAR(p->distance, -c.gap, 2e-3f);
      EXPECT_NEAR(p->direction.x, -1.0f, 1e-3f);  // A separates by moving left
      // The direction is the way out for the first collider named, so swapping the two turns it
      // round.
      auto back = world.ComputePenetration(b, a);
      ASSERT_TRUE(back.has_value());
      EXPECT_NEAR(back->direction.x, 1.0f, 1e-3f);
    }
    world.RemoveCollider(b);
  }
}

TEST_F(PhysicsTest, PenetrationIgnoresLayersButSteppingHonoursThem) {
  world.SetLayerCollision(8, 9, false);
  ColliderId ground = Ground(9);
  BodyId box = BoxBody({0, 0.45f, 0}, {}, 8);  // sunk 0.05 into the ground
  ColliderId boxCollider = world.GetBodyColliders(box)[0];

  // Asks about the two shapes directly, so the pair switched off above still reports its overlap:
  // the box's bottom is at 0.45 - 0.5 = -0.05.
  auto p = world.ComputePenetration(boxCollider, ground);
  ASSERT_TRUE(p.has_value());
  EXPECT_NEAR(p->distance, 0.05f, 1e-3f);
  EXPECT_NEAR(p->direction.y, 1.0f, 1e-3f);

  Simulate(0.5f);
  EXPECT_LT(world.GetPosition(box).y, -0.5f);  // fell through: the layers do not meet
  EXPECT_EQ(PhasesOf(boxCollider, ground), "");
}

TEST_F(PhysicsTest, AllHitsComeNearestFirstOnePerCollider) {
  std::vector<float> zs{3, 17, 5, 11, 7, 13, 2, 19};
  std::mt19937 rng(7);
  // Shuffled so that creation order cannot pass for distance order; the fixed seed repeats the
  // same order on each run.
  std::shuffle(zs.begin(), zs.end(), rng);
  for (float z : zs) StaticBox({0, 0, z}, {1, 1, 0.5f});
  // A body with two children on the ray: one hit each.
  BodySettings s;
  s.useGravity = false;
  // The box child spans z = 8.75 to 9.25 and the sphere 9.65 to 10.15. Both fit between the static
  // boxes at 7 and 11, with four boxes nearer, so they must be hits 4 and 5.
  BodyId b = Body({0, 0, 9}, s);
  Attach(b, ColliderShape::Box({1, 1, 0.5f}), {0, 0, 0});
  Attach(b, ColliderShape::Sphere(0.25f), {0, 0, 0.9f});

  auto hits = world.RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), 100);
  ASSERT_EQ(hits.size(), zs.size() + 2);
  for (size_t i = 1; i < hits.size(); ++i) EXPECT_LE(hits[i - 1].distance, hits[i].distance);
  EXPECT_NEAR(hits.front().distance, 2.0f - 0.25f, 1e-4f);
  EXPECT_EQ(hits[4].body, b);
  EXPECT_EQ(hits[5].body, b);
  EXPECT_NEAR(hits[5].distance, 9.9f - 0.25f, 1e-4f);
  EXPECT_NE(hits[4].collider, hits[5].collider);
}

// A wheel: held in place, free to turn about z only, pushed by velocity changes up to a limit.
TEST_F(PhysicsTest, WheelTurnsAboutZUnderVelocityChangesUpToItsLimit) {
  BodySettings s;
  s.position = {1, 2, 3};
  s.mass = 40;
  s.useGravity = false;
  s.angularDrag = 0;
  s.maxAngularVelocity = 10;
  s.constraints = BodyConstraints::FreezePosition | BodyConstraints::FreezeRotationX | BodyConstraints::FreezeRotationY;
  BodyId wheel = world.CreateBody(s);
  Attach(wheel, ColliderShape::Box({4, 0.2f, 1}));
  Attach(wheel, ColliderShape::Box({0.2f, 4, 1}));

  // The size of one push does not depend on mass or inertia.
  world.AddTorque(wheel, {0.3f, -0.2f, 2.5f}, ForceMode::VelocityChange);
  EXPECT_EQ(world.GetAngularVelocity(wheel), Vector3(0, 0, 2.5f));
  // From 40 down to 0.5: the same push must still add exactly 2.5, making 5.
  world.SetMass(wheel, 0.5f);
  world.AddTorque(wheel, {0, 0, 2.5f}, ForceMode::VelocityChange);
  EXPECT_NEAR(world.GetAngularVelocity(wheel).z, 5.0f, 1e-5f);

  // Pushes beyond the limit are clamped, now and after a step.
  for (int i = 0; i < 5; ++i) world.AddTorque(wheel, {0, 0, 2.5f}, ForceMode::VelocityChange);
  // Unclamped this would be 5 + 5 x 2.5 = 17.5.
  EXPECT_NEAR(world.GetAngularVelocity(wheel).z, 10.0f, 1e-5f);
  world.AddTorque(wheel, {0, 0, 100}, ForceMode::VelocityChange);
  Step();
  EXPECT_NEAR(world.GetAngularVelocity(wheel).z, 10.0f, 1e-4f);

  // One second at 10 rad/s, only about z, without moving.
  Quaternion start = world.GetRotation(wheel);
  // Summed step by step, because the angle between two rotations never exceeds 180 degrees while a
  // second at 10 rad/s is about 573. One step turns only about 11.5.
  float turned = 0.0f;
  for (int i = 0; i < 50; ++i) {
    Quaternion before = world.GetRotation(wheel);
    Step();
    turned += Quaternion::Angle(before, world.GetRotation(wheel));
  }
  EXPECT_NEAR(turned, 10.0f * Mathf::Rad2Deg, 1.0f);
  // The rotation from start to end leaves the z axis where it was only if the wheel did not tilt.
  Vector3 axisCheck = (world.GetRotation(wheel) * start.Inverse()) * Vector3::forward();
  EXPECT_NEAR(axisCheck.z, 1.0f, 1e-4f);
  EXPECT_EQ(world.GetPosition(wheel), Vector3(1, 2, 3));

  // Pushing backwards slows it and reverses it.
  world.AddTorque(wheel, {0, 0, -15}, ForceMode::VelocityChange);
  // 10 - 15 = -5: what was clamped off earlier is gone and is not held back to soak up this push.
  EXPECT_NEAR(world.GetAngularVelocity(wheel).z, -5.0f, 1e-4f);
}

TEST_F(PhysicsTest, LoweringTheLimitClampsASpinningBody) {
  BodySettings s;
  s.useGravity = false;
  s.angularDrag = 0;
  BodyId b = BoxBody({0, 0, 0}, s);
  world.SetAngularVelocity(b, {0, 0, 6});
  // Takes effect on the present spin at once, without waiting for a step or the next write.
  world.SetMaxAngularVelocity(b, 2);
  EXPECT_NEAR(world.GetAngularVelocity(b).z, 2.0f, 1e-5f);
  // Scaled as a whole by 2 / 5, giving (1.2, 0, 1.6); clamping each axis alone would give (2, 0,
  // 2) and bend the axis of spin.
  world.SetAngularVelocity(b, {3, 0, 4});  // magnitude 5, direction kept
  EXPECT_NEAR(world.GetAngularVelocity(b).x, 1.2f, 1e-5f);
  EXPECT_NEAR(world.GetAngularVelocity(b).z, 1.6f, 1e-5f);
}

}  // namespace
