/*
 * Checks which contact events the physics world raises, in what order, and when a pair begins or
 * ends. The fixture collects events in `recorded`, and PhasesOf turns those of one pair into a
 * string of E, S and X, such as "ESSX". Tests set up colliders, advance steps and compare that
 * string, clearing `recorded` first when just the following steps matter. Clearing it does not
 * touch the world's own pairs, so a contact that goes on continues with S and not a new E.
 */
#include "tests/engine/physics/physics_fixture.h"

using namespace Engine;
using namespace PhysicsTestSupport;

namespace {

/// True when `phases` is one enter followed only by stays.
bool EnterThenStays(const std::string& phases) {
  // The empty check comes first so that phases[0] is valid. "E" and "ESS" pass, while "", "ESX"
  // and "ESES" fail.
  return !phases.empty() && phases[0] == 'E' && Count(phases, 'E') == 1 && Count(phases, 'X') == 0;
}

TEST_F(PhysicsTest, RestingContactEntersOnceStaysThroughSleepAndExitsWhenLifted) {
  ColliderId ground = Ground();
  world.SetColliderUserData(ground, 5);
  BodyId box = BoxBody({0, 1, 0});
  ColliderId boxCollider = world.GetBodyColliders(box)[0];
  world.SetColliderUserData(boxCollider, 6);
  Simulate(4.0f);
  ASSERT_TRUE(world.IsSleeping(box));

  std::string phases = PhasesOf(ground, boxCollider);
  EXPECT_TRUE(EnterThenStays(phases)) << phases;
  // Once touching, every step reports the pair: no flicker.
  size_t enterAt = 0;
  while (recorded[enterAt].phase != ContactPhase::Enter) ++enterAt;
  // One event per step from the enter onwards, the enter included: a pair that enters in the last
  // step has steps - recordedStep equal to 1 and a string of length 1.
  EXPECT_EQ(static_cast<int>(phases.size()), steps - recordedStep[enterAt]);
  EXPECT_GT(Count(phases, 'S'), 150);

  const ContactEvent& enter = recorded[enterAt];
  EXPECT_FALSE(enter.isTrigger);
  // Which collider comes as `a` is left open here, so the sum 5 + 6 is compared and not each side.
  EXPECT_EQ(enter.userDataA + enter.userDataB, 11u);
  // The normal points from `b` towards `a`, so the dot product is positive whichever way round the
  // pair is reported.
  Vector3 fromBToA = world.GetColliderWorldPosition(enter.a) - world.GetColliderWorldPosition(enter.b);
  EXPECT_GT(Vector3::Dot(enter.normal, fromBToA), 0.0f);
  EXPECT_NEAR(std::fabs(enter.normal.y), 1.0f, 1e-3f);
  EXPECT_GT(enter.impulse, 0.0f);

  world.SetPosition(box, {0, 5, 0});
  // Cleared after the teleport but before the step, so the exit is the one event left to see.
  recorded.clear();
  Step();
  EXPECT_EQ(PhasesOf(ground, boxCollider), "X");
}

TEST_F(PhysicsTest, TriggerReportsEnterStayExitAndDoesNotStopTheBody) {
  ColliderId trigger = StaticBox({0, 5, 0}, {2, 2, 2}, 0, true);
  BodyId ball = Body({0, 8, 0});
  ColliderId ballCollider = Attach(ball, ColliderShape::Sphere(0.25f));
  // In 1.5 seconds free fall covers about 11, taking the ball from 8 to about -3. It would not get
  // below 0 if the trigger held it up.
  Simulate(1.5f);
  EXPECT_LT(world.GetPosition(ball).y, 0.0f);

  std::string phases = PhasesOf(trigger, ballCollider);
  ASSERT_FALSE(phases.empty());
  EXPECT_EQ(phases.front(), 'E');
  EXPECT_EQ(phases.back(), 'X');
  EXPECT_EQ(Count(phases, 'E'), 1);
  EXPECT_EQ(Count(phases, 'X'), 1);
  EXPECT_GT(Count(phases, 'S'), 2);
  for (const auto& e : recorded) {
    EXPECT_TRUE(e.isTrigger);
    EXPECT_EQ(e.a, trigger);  // the trigger comes first
    EXPECT_EQ(e.bodyB, ball);
  }
}

TEST_F(PhysicsTest, TriggerCarriedByABodyFollowsIt) {
  ColliderId zone = StaticBox({10, 0, 0}, {2, 2, 2});
  BodySettings s;
  s.isKinematic = true;
  BodyId carrier = Body({0, 0, 0}, s);
  ColliderId sensor = Attach(carrier, ColliderShape::Sphere(0.5f), {0, 0, 0}, 0, true);
  Step();
  EXPECT_EQ(PhasesOf(sensor, zone), "");
  world.MovePose(carrier, {10, 0, 0}, Quaternion::identity());
  // The attached collider reports its new place at once, before any step has run. Events for the
  // pair follow with the next two steps, one each.
  EXPECT_EQ(world.GetColliderWorldPosition(sensor), Vector3(10, 0, 0));
  Step();
  Step();
  EXPECT_EQ(PhasesOf(sensor, zone), "ES");
  // The body's own solid colliders never meet its trigger.
  Attach(carrier, ColliderShape::Box({1, 1, 1}));
  Step();
  // The solid box added above surrounds the sensor on the same body, so an event would appear here
  // if a body could trigger itself.
  for (const auto& e : recorded) EXPECT_FALSE(e.a == sensor && e.bodyB == carrier);
}

TEST_F(PhysicsTest, KinematicAgainstStaticRaisesOnlyTriggerEvents) {
  ColliderId wall = StaticBox({2, 0, 0}, {1, 1, 1});
  ColliderId zone = StaticBox({-2, 0, 0}, {1, 1, 1}, 0, true);
  BodySettings s;
  s.isKinematic = true;
  BodyId k = BoxBody({0, 0, 0}, s);
  ColliderId kc = world.GetBodyColliders(k)[0];
  // At 1.8 the unit cube clearly overlaps the wall at 2, yet no event comes, because neither side
  // is dynamic. The zone below is a trigger, so there the overlap is reported.
  world.MovePose(k, {1.8f, 0, 0}, Quaternion::identity());
  Simulate(0.1f);
  EXPECT_EQ(PhasesOf(kc, wall), "");
  world.MovePose(k, {-1.8f, 0, 0}, Quaternion::identity());
  Simulate(0.1f);
  // Compares the first two phases, since the number of stays depends on how many steps 0.1 seconds
  // takes.
  EXPECT_EQ(PhasesOf(zone, kc).substr(0, 2), "ES");
}

TEST_F(PhysicsTest, EventsOfAStepComeEntersFirstThenStaysThenExits) {
  ColliderId left = StaticBox({-5, 0, 0}, {2, 2, 2}, 0, true);
  ColliderId right = StaticBox({5, 0, 0}, {2, 2, 2}, 0, true);
  ColliderId still = StaticBox({0, 20, 0}, {2, 2, 2}, 0, true);
  BodySettings s;
  s.isKinematic = true;
  BodyId mover = BoxBody({-5, 0, 0}, s);
  BodyId sitter = BoxBody({0, 20, 0}, s);
  // Sets up the pairs mover with left and sitter with still. After the teleport, the next step has
  // one event of each phase: an enter at right, a stay at still and an exit at left.
  Step();
  world.SetPosition(mover, {5, 0, 0});
  recorded.clear();
  Step();
  ASSERT_EQ(recorded.size(), 3u);
  EXPECT_EQ(recorded[0].phase, ContactPhase::Enter);
  EXPECT_EQ(recorded[0].a, right);
  EXPECT_EQ(recorded[1].phase, ContactPhase::Stay);
  EXPECT_EQ(recorded[1].a, still);
  EXPECT_EQ(recorded[2].phase, ContactPhase::Exit);
  EXPECT_EQ(recorded[2].a, left);
  EXPECT_EQ(recorded[2].bodyB, mover);
  (void)sitter;
}

TEST_F(PhysicsTest, RemovedOrDisabledColliderEndsItsPairsWithoutExit) {
  ColliderId ground = Ground();
  BodyId a = BoxBody({-3, 0.5f, 0});
  BodyId b = BoxBody({3, 0.5f, 0});
  ColliderId ca = world.GetBodyColliders(a)[0];
  ColliderId cb = world.GetBodyColliders(b)[0];
  Simulate(0.2f);
  ASSERT_TRUE(EnterThenStays(PhasesOf(ground, ca)));
  // Both ways of taking a collider out are tried in the same run, and neither may leave an X
  // behind. Code that counts enters against exits has to allow for this.
  world.RemoveCollider(ca);
  world.SetColliderEnabled(cb, false);
  recorded.clear();
  Simulate(0.2f);
  EXPECT_TRUE(recorded.empty());
  // Enabled again, it starts a fresh contact.
  world.SetColliderEnabled(cb, true);
  Simulate(0.2f);
  EXPECT_EQ(PhasesOf(ground, cb).substr(0, 1), "E");
}

TEST_F(PhysicsTest, MovingAColliderToALayerThatIgnoresTheOtherEndsTheContact) {
  // Set up before the contact exists, while the box is still on a layer that meets the ground.
  // Later just the collider's layer changes.
  world.SetLayerCollision(4, 0, false);
  ColliderId ground = Ground();
  BodyId box = BoxBody({0, 0.5f, 0});
  ColliderId c = world.GetBodyColliders(box)[0];
  Simulate(0.2f);
  world.SetColliderLayer(c, 4);
  recorded.clear();
  Simulate(0.5f);
  // Unlike removal or disabling, a layer change does report the exit. The box then falls about
  // 1.23 from 0.5 and ends below 0.
  EXPECT_EQ(PhasesOf(ground, c), "X");
  EXPECT_LT(world.GetPosition(box).y, 0.0f);
}

TEST_F(PhysicsTest, ChildrenOfOneBodyCollideByTheirOwnLayers) {
  world.SetLayerCollision(9, 10, false);
  ColliderId ground = Ground(10);
  BodySettings s;
  // The body is held up at x = -1 alone, so without frozen rotation it would tip over.
  s.constraints = BodyConstraints::FreezeRotation;
  BodyId body = Body({0, 0.5f, 0}, s);
  ColliderId holds = Attach(body, ColliderShape::Box({1, 1, 1}), {-1, 0, 0}, 8);
  // Half a unit lower than its sibling, this cube spans y from -0.5 to 0.5 and so reaches 0.5 into
  // the ground. ComputePenetration below measures that depth even though the two layers ignore
  // each other.
  ColliderId sinks = Attach(body, ColliderShape::Box({1, 1, 1}), {1, -0.5f, 0}, 9);
  Simulate(1.0f);
  EXPECT_NEAR(world.GetPosition(body).y, 0.5f, 0.02f);
  EXPECT_TRUE(EnterThenStays(PhasesOf(ground, holds)));
  EXPECT_EQ(PhasesOf(ground, sinks), "");
  auto p = world.ComputePenetration(sinks, ground);
  ASSERT_TRUE(p.has_value());
  EXPECT_NEAR(p->distance, 0.5f, 0.03f);
}

TEST_F(PhysicsTest, TwoDynamicBodiesStackAndReportTheirContact) {
  Ground();
  BodyId bottom = BoxBody({0, 0.5f, 0});
  // Starts 0.1 above its resting height of 1.5, so the pair begins apart and the enter comes from
  // the top box landing.
  BodyId top = BoxBody({0, 1.6f, 0});
  Simulate(2.0f);
  EXPECT_NEAR(world.GetPosition(top).y, 1.5f, 0.02f);
  EXPECT_TRUE(EnterThenStays(PhasesOf(world.GetBodyColliders(bottom)[0], world.GetBodyColliders(top)[0])));
}

}  // namespace
