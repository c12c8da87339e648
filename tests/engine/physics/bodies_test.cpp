/*
 * Checks how single bodies behave in the physics world: gravity, drag, forces, kinematic movement,
 * sleep, removal, stale handles and refused input. Tests create bodies through fixture helpers,
 * change them through `world` by id, advance time with Step or Simulate, and compare the state
 * read back. Where an exact velocity is expected, the body starts from Floating, so that gravity
 * and damping do not blur the result.
 */
#include <cmath>

#include "tests/engine/physics/physics_fixture.h"

using namespace Engine;
using namespace PhysicsTestSupport;

namespace {

// Turns off gravity and both drags, so velocity changes come from what the test applies. The
// angular cap of 100 lies far above the spins used here, at most 4, so it does not clip them.
BodySettings Floating(float mass = 1.0f) {
  BodySettings s;
  s.mass = mass;
  s.useGravity = false;
  s.drag = 0;
  s.angularDrag = 0;
  s.maxAngularVelocity = 100;
  return s;
}

TEST_F(PhysicsTest, FreeFallFollowsGravityAndCanBeSwitchedOff) {
  BodySettings s;
  BodyId falling = BoxBody({0, 100, 0}, s);
  // Changing `s` now does not affect `falling`, which still falls below; `s` serves just as a
  // template for the next body.
  s.useGravity = false;
  BodyId floating = BoxBody({5, 100, 0}, s);
  Simulate(1.0f);
  EXPECT_NEAR(world.GetVelocity(falling).y, -9.81f, 1e-3f);
  // Exact free fall gives 100 - 4.905 = 95.095. The wide tolerance allows for integrating in
  // steps, while the velocity above can be checked closely.
  EXPECT_NEAR(world.GetPosition(falling).y, 100.0f - 0.5f * 9.81f, 0.15f);
  EXPECT_EQ(world.GetPosition(floating), Vector3(5, 100, 0));

  world.SetUseGravity(floating, true);
  world.SetUseGravity(falling, false);
  // Taken after gravity is switched off, so the body must keep exactly this velocity. The other
  // body now falls about 1.23 in half a second, enough to pass below 99.
  Vector3 v = world.GetVelocity(falling);
  Simulate(0.5f);
  EXPECT_LT(world.GetPosition(floating).y, 99.0f);
  EXPECT_EQ(world.GetVelocity(falling), v);
}

TEST_F(PhysicsTest, GravityChangeReachesSleepingBodies) {
  Ground();
  BodyId b = BoxBody({0, 0.5f, 0});
  Simulate(4.0f);
  ASSERT_TRUE(world.IsSleeping(b));
  // Half a second at 9.81 upwards lifts the body by about 1.23, from 0.5 to roughly 1.7. The
  // assert before this matters, because an awake body would prove nothing about sleeping ones.
  world.SetGravity({0, 9.81f, 0});
  world.WakeUp(b);
  Simulate(0.5f);
  EXPECT_GT(world.GetPosition(b).y, 1.0f);
}

TEST_F(PhysicsTest, DragSlowsLinearAndAngularVelocityPerStep) {
  BodySettings s = Floating();
  s.drag = 2;
  s.angularDrag = 5;
  BodyId b = BoxBody({0, 0, 0}, s);
  world.SetVelocity(b, {10, 0, 0});
  world.SetAngularVelocity(b, {0, 4, 0});
  Simulate(10 * DT);
  // Each step multiplies the velocity by 1 - DT * drag, so ten steps give the tenth power. An
  // exponential decay would differ slightly.
  EXPECT_NEAR(world.GetVelocity(b).x, 10.0f * std::pow(1.0f - DT * 2, 10.0f), 1e-4f);
  EXPECT_NEAR(world.GetAngularVelocity(b).y, 4.0f * std::pow(1.0f - DT * 5, 10.0f), 1e-4f);

  world.SetDrag(b, 100);  // more than one step can remove: stops, never reverses
  Step();
  EXPECT_EQ(world.GetVelocity(b), Vector3(0, 0, 0));
}

TEST_F(PhysicsTest, ForceModesScaleByMassAndTimeAsDocumented) {
  // Mass 2 and a unit cube collider: box inertia 2/12 * (1 + 1) = 1/3 about every axis.
  struct Case {
    ForceMode mode;
    float linearAtOnce, linearAfterStep;    // for a push of 4 along x
    float angularAtOnce, angularAfterStep;  // for a push of 1 about y
  };
  // A torque of 1 therefore gives an angular change of 3. Force and Impulse divide by mass or
  // inertia, while Acceleration and VelocityChange skip that.
  const float I = 1.0f / 3.0f;
  const Case cases[] = {
      {ForceMode::Force, 0, 4.0f / 2 * DT, 0, 1.0f / I * DT},
      {ForceMode::Acceleration, 0, 4.0f * DT, 0, 1.0f * DT},
      {ForceMode::Impulse, 2, 2, 1.0f / I, 1.0f / I},
      {ForceMode::VelocityChange, 4, 4, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    BodyId b = BoxBody({0, 0, 0}, Floating(2));
    world.AddForce(b, {4, 0, 0}, c.mode);
    world.AddTorque(b, {0, 1, 0}, c.mode);
    // Read before any step: Impulse and VelocityChange already show, while Force and Acceleration
    // wait for the step and are scaled by DT.
    EXPECT_NEAR(world.GetVelocity(b).x, c.linearAtOnce, 1e-4f);
    EXPECT_NEAR(world.GetAngularVelocity(b).y, c.angularAtOnce, 1e-4f);
    Step();
    EXPECT_NEAR(world.GetVelocity(b).x, c.linearAfterStep, 1e-4f);
    EXPECT_NEAR(world.GetAngularVelocity(b).y, c.angularAfterStep, 1e-4f);
    Step();  // forces last one step only
    EXPECT_NEAR(world.GetVelocity(b).x, c.linearAfterStep, 1e-4f);
    // The next case puts its body at the same place, so this one has to go or the two would
    // overlap.
    Destroy(b);
  }
}

TEST_F(PhysicsTest, KinematicBodyIgnoresGravityAndForcesAndMovesByPose) {
  BodySettings s;
  s.isKinematic = true;
  BodyId k = BoxBody({0, 5, 0}, s);
  world.AddForce(k, {0, 100, 0}, ForceMode::VelocityChange);
  world.SetVelocity(k, {3, 0, 0});
  // Had the body accepted the velocity of 3, it would have moved 1.5 along x in this time.
  Simulate(0.5f);
  EXPECT_EQ(world.GetPosition(k), Vector3(0, 5, 0));

  // MovePose treats the change as motion during the next step, so the velocity is distance over
  // DT. SetPose below jumps without one.
  world.MovePose(k, {0.1f, 5, 0}, Quaternion::identity());
  Step();
  EXPECT_NEAR(world.GetVelocity(k).x, 0.1f / DT, 1e-3f);  // what it pushes sees this
  world.SetPose(k, {3, 5, 0}, Quaternion::identity());
  Step();
  EXPECT_EQ(world.GetVelocity(k), Vector3(0, 0, 0));  // a teleport carries no velocity
}

TEST_F(PhysicsTest, KinematicPusherShovesADynamicBox) {
  Ground();
  BodySettings s;
  s.isKinematic = true;
  BodyId pusher = BoxBody({-2, 0.5f, 0}, s);
  BodyId box = BoxBody({0, 0.5f, 0});
  for (int i = 0; i < 50; ++i) {
    // The pusher advances 0.05 a step, from -2 to 0.5. Both are unit cubes, so they touch when
    // their centres are 1 apart, and the box should end near 1.5. The 0.95 below tolerates a
    // slight overlap.
    world.MovePose(pusher, {-2.0f + 0.05f * static_cast<float>(i + 1), 0.5f, 0}, Quaternion::identity());
    Step();
  }
  EXPECT_GT(world.GetPosition(box).x, 0.9f);
  EXPECT_GE(world.GetPosition(box).x - world.GetPosition(pusher).x, 0.95f);
}

TEST_F(PhysicsTest, SwitchingKinematicKeepsThePoseAndRestoresDynamics) {
  BodyId b = BoxBody({0, 10, 0});
  world.SetKinematic(b, true);
  Simulate(0.5f);
  EXPECT_EQ(world.GetPosition(b), Vector3(0, 10, 0));
  // Falling must resume without a further wake-up: half a second drops the body by about 1.23,
  // from 10 to below 9.
  world.SetKinematic(b, false);
  Simulate(0.5f);
  EXPECT_LT(world.GetPosition(b).y, 9.0f);
}

TEST_F(PhysicsTest, SettingTheSamePoseNeitherTeleportsNorWakes) {
  Ground();
  BodyId b = BoxBody({0, 0.5f, 0});
  Simulate(4.0f);
  ASSERT_TRUE(world.IsSleeping(b));
  // A pose read back and written again, as a transform sync does every frame.
  world.SetPose(b, world.GetPosition(b), world.GetRotation(b));
  EXPECT_TRUE(world.IsSleeping(b));
  // Even a move of 0.001 counts as a change and wakes the body.
  world.SetPosition(b, world.GetPosition(b) + Vector3(0, 0.001f, 0));
  EXPECT_FALSE(world.IsSleeping(b));
}

TEST_F(PhysicsTest, RemovedBodyLeavesItsCollidersStaticWhereTheyWere) {
  BodySettings s = Floating();
  s.rotation = Quaternion::AngleAxis(90, {0, 0, 1});
  BodyId b = Body({3, 0, 0}, s);
  ColliderId c = Attach(b, ColliderShape::Box({0.5f, 0.5f, 0.5f}), {1, 0, 0});
  // A quarter turn about z takes the local offset (1, 0, 0) to (0, 1, 0), which added to the body
  // at (3, 0, 0) gives (3, 1, 0).
  EXPECT_EQ(world.GetColliderWorldPosition(c), Vector3(3, 1, 0));
  world.RemoveBody(b);

  EXPECT_FALSE(world.IsAlive(b));
  ASSERT_TRUE(world.IsAlive(c));
  EXPECT_FALSE(world.GetColliderSettings(c).body);
  // With no body left, the collider's settings hold the world position in place of the local
  // offset, and queries still find it there.
  EXPECT_EQ(world.GetColliderSettings(c).position, Vector3(3, 1, 0));
  auto hit = world.Raycast(Ray({3, 1, -5}, {0, 0, 1}));
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, c);
  EXPECT_FALSE(hit->body);
}

TEST_F(PhysicsTest, HandlesDieWithTheirObjectAndSlotsComeBackWithNewGenerations) {
  EXPECT_FALSE(world.IsAlive(BodyId{}));
  BodyId a = BoxBody({0, 0, 0});
  ColliderId ca = world.GetBodyColliders(a)[0];
  // The collider is removed explicitly, because removing its body would leave it alive as a static
  // one.
  world.RemoveCollider(ca);
  world.RemoveBody(a);
  BodyId b = BoxBody({0, 0, 0});
  ColliderId cb = world.GetBodyColliders(b)[0];
  // The slot index is reused, so the ids differ by generation alone. That is how the old handle is
  // told apart from the new body.
  EXPECT_EQ(a.index, b.index);
  EXPECT_NE(a, b);
  EXPECT_FALSE(world.IsAlive(a));
  EXPECT_FALSE(world.IsAlive(ca));
  EXPECT_TRUE(world.IsAlive(cb));
  EXPECT_THROW(world.GetPosition(a), PhysicsError);
  EXPECT_THROW(world.SetColliderLayer(ca, 1), PhysicsError);
  EXPECT_EQ(world.BodyCount(), 1u);
  EXPECT_EQ(world.ColliderCount(), 1u);
}

TEST_F(PhysicsTest, BadInputIsRefusedWithAMessageNamingIt) {
  // Returns the error's text, or "no error" when nothing is thrown. That fallback contains none of
  // the words searched for below, so a missing exception fails the check.
  auto message = [](auto&& f) {
    try {
      f();
    } catch (const PhysicsError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  BodyId b = BoxBody({0, 0, 0});
  EXPECT_NE(message([&] { world.SetLayerCollision(3, 32, false); }).find("layer 32"), std::string::npos);
  EXPECT_NE(message([&] { StaticBox({0, 0, 0}, {1, 1, 1}, -1); }).find("layer -1"), std::string::npos);
  EXPECT_NE(message([&] { world.SetMass(b, 0); }).find("mass"), std::string::npos);
  EXPECT_NE(message([&] {
              ColliderSettings c;
              c.shape = ColliderShape::ConvexMesh({{0, 0, 0}, {1, 0, 0}});
              world.CreateCollider(c);
            }).find("convex mesh"),
            std::string::npos);
  EXPECT_NE(message([&] { world.SetPosition(b, {NAN, 0, 0}); }).find("not finite"), std::string::npos);
  EXPECT_NE(message([&] { world.Simulate(0); }).find("step"), std::string::npos);
  EXPECT_NE(message([&] { world.SetDrag(b, -1); }).find("drag"), std::string::npos);
  // Nothing was half-made.
  EXPECT_EQ(world.BodyCount(), 1u);
  EXPECT_EQ(world.ColliderCount(), 1u);
  // The refused mass of 0 has not replaced the default of 1.
  EXPECT_EQ(world.GetMass(b), 1.0f);
}

}  // namespace
