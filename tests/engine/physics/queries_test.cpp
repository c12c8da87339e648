/*
 * Checks ray casts, collider bounds and pairwise penetration against geometry worked out by hand.
 * Each test fills the fixture's fresh world with colliders and queries it without taking a step,
 * so whatever was just created, disabled or moved has to show in the very next query. Expected
 * distances run from the ray's origin to the near surface of a shape, which for a box means its
 * centre less half its size.
 */
#include "tests/engine/physics/physics_fixture.h"

using namespace Engine;
using namespace PhysicsTestSupport;

namespace {

constexpr int MILLS = 12;
constexpr int BLADES = 13;

// A wheel-like body whose hub is on one layer and whose blades are on another, as the game's
// wheels are: each query must see only the children its mask selects.
TEST_F(PhysicsTest, RaysFilterTheChildrenOfABodyByTheirOwnLayers) {
  BodySettings s;
  s.useGravity = false;
  s.userData = 77;
  BodyId wheel = Body({0, 0, 0}, s);
  ColliderId hub = Attach(wheel, ColliderShape::Sphere(0.5f), {}, MILLS);
  // Half of 0.2 puts the blade's near face at z = -1.1, which is 3.9 from the ray's start at z =
  // -5. The hub's surface at z = -0.5 is 4.5 away, so an unfiltered ray must stop at the blade.
  ColliderId blade = Attach(wheel, ColliderShape::Box({0.2f, 0.2f, 0.2f}), {0, 0, -1}, BLADES);
  world.SetColliderUserData(hub, 1001);
  Ray ray({0, 0, -5}, {0, 0, 1});

  auto any = world.Raycast(ray, 100, ALL_LAYERS);
  ASSERT_TRUE(any.has_value());
  EXPECT_EQ(any->collider, blade);
  EXPECT_NEAR(any->distance, 3.9f, 1e-4f);

  auto hubOnly = world.Raycast(ray, 100, 1u << MILLS);
  ASSERT_TRUE(hubOnly.has_value());
  EXPECT_EQ(hubOnly->collider, hub);
  EXPECT_EQ(hubOnly->body, wheel);
  EXPECT_EQ(hubOnly->colliderUserData, 1001u);
  EXPECT_EQ(hubOnly->bodyUserData, 77u);
  EXPECT_NEAR(hubOnly->distance, 4.5f, 1e-4f);
  EXPECT_EQ(hubOnly->point, Vector3(0, 0, -0.5f));
  EXPECT_EQ(hubOnly->normal, Vector3(0, 0, -1));

  auto all = world.RaycastAll(ray, 100, 1u << MILLS);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].collider, hub);
  // Neither child is on layer 3, so the body they share gives no hit of its own.
  EXPECT_FALSE(world.Raycast(ray, 100, 1u << 3).has_value());
}

TEST_F(PhysicsTest, DefaultRayMaskSkipsLayerTwo) {
  StaticBox({0, 0, 3}, {1, 1, 1}, 2);
  ColliderId behind = StaticBox({0, 0, 6}, {1, 1, 1}, 0);
  // With the mask left out, the layer 2 box 2.5 ahead is passed over and the one behind it
  // answers.
  auto hit = world.Raycast(Ray({0, 0, 0}, {0, 0, 1}));
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, behind);
  EXPECT_EQ(world.RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), 100, ALL_LAYERS).size(), 2u);
}

TEST_F(PhysicsTest, TriggersAnswerQueriesAsTheFlagSays) {
  ColliderId trigger = StaticBox({0, 0, 3}, {1, 1, 1}, 0, true);
  ColliderId solid = StaticBox({0, 0, 6}, {1, 1, 1});
  Ray ray({0, 0, 0}, {0, 0, 1});
  struct Case {
    bool global;
    QueryTriggers query;
    bool seesTrigger;
  };
  // The world's switch counts only under UseGlobal. The last two cases set it against the query's
  // own flag, so a query that followed the switch there would fail.
  const Case cases[] = {
      {true, QueryTriggers::UseGlobal, true},  {false, QueryTriggers::UseGlobal, false},
      {false, QueryTriggers::Collide, true},   {true, QueryTriggers::Ignore, false},
  };
  for (const Case& c : cases) {
    world.SetQueriesHitTriggers(c.global);
    auto hit = world.Raycast(ray, 100, ALL_LAYERS, c.query);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, c.seesTrigger ? trigger : solid);
    // A trigger does not hide the solid box behind it: both are counted when triggers are seen.
    EXPECT_EQ(world.RaycastAll(ray, 100, ALL_LAYERS, c.query).size(), c.seesTrigger ? 2u : 1u);
  }
}

TEST_F(PhysicsTest, RayLengthLimitsHitsAndAnEndlessRayKeepsItsPrecision) {
  StaticBox({0, 0, 10}, {1, 1, 1});
  StaticBox({0, 0, 2000}, {1, 1, 1});
  Ray ray({0, 0, 0}, {0, 0, 1});
  // The near face is at 9.5, so 9.4 falls short and 9.6 reaches it.
  EXPECT_FALSE(world.Raycast(ray, 9.4f).has_value());
  EXPECT_TRUE(world.Raycast(ray, 9.6f).has_value());
  auto all = world.RaycastAll(ray);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_NEAR(all[1].distance, 1999.5f, 1e-2f);
  EXPECT_FALSE(world.Raycast(Ray({0, 0, 0}, {0, 0, -1})).has_value());
  // A zero length or a zero direction is a plain miss, not an error.
  EXPECT_FALSE(world.Raycast(ray, 0).has_value());
  EXPECT_FALSE(world.Raycast(Ray({0, 0, 0}, {0, 0, 0})).has_value());
}

TEST_F(PhysicsTest, RayStartingInsideAColliderDoesNotHitIt) {
  ColliderId around = StaticBox({0, 0, 0}, {2, 2, 2});
  ColliderId ahead = StaticBox({0, 0, 5}, {1, 1, 1});
  // The far wall of the surrounding box, at z = 1, must not count as a hit either.
  auto all = world.RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), 100, ALL_LAYERS);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].collider, ahead);
  (void)around;
}

TEST_F(PhysicsTest, ShapesAreScaledAndOffsetLikeTheirObject) {
  struct Case {
    const char* name;
    ColliderShape shape;
    Quaternion rotation;
    Vector3 center, extents;
  };
  // Scale applies to size and centre before the turn: half extents (1, 1.5, 0.5) around (2, 0, 0).
  // The quarter turn then swaps x and y, giving (1.5, 1, 0.5) around (0, 2, 0).
  ColliderShape box = ColliderShape::Box({1, 1, 1}, {1, 0, 0});
  box.scale = {2, 3, 1};
  // The radius takes the largest scale, 0.5 x 3 = 1.5, while the centre is scaled axis by axis, 1
  // x 3 = 3.
  ColliderShape sphere = ColliderShape::Sphere(0.5f, {0, 1, 0});
  sphere.scale = {1, 3, 2};
  ColliderShape hull = ColliderShape::ConvexMesh({{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1},
                                                  {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}});
  hull.scale = {0.5f, 1, 2};
  const Case cases[] = {
      {"box turned 90 about z", box, Quaternion::AngleAxis(90, {0, 0, 1}), {0, 2, 0}, {1.5f, 1, 0.5f}},
      {"sphere takes the largest scale", sphere, Quaternion::identity(), {0, 3, 0}, {1.5f, 1.5f, 1.5f}},
      {"hull", hull, Quaternion::identity(), {0, 0, 0}, {0.5f, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColliderSettings cs;
    cs.shape = c.shape;
    cs.rotation = c.rotation;
    ColliderId id = world.CreateCollider(cs);
    Bounds b = world.GetColliderBounds(id);
    EXPECT_NEAR(b.center.x, c.center.x, 2e-3f);
    EXPECT_NEAR(b.center.y, c.center.y, 2e-3f);
    EXPECT_NEAR(b.center.z, c.center.z, 2e-3f);
    EXPECT_NEAR(b.extents.x, c.extents.x, 2e-3f);
    EXPECT_NEAR(b.extents.y, c.extents.y, 2e-3f);
    EXPECT_NEAR(b.extents.z, c.extents.z, 2e-3f);
    // A ray down the middle meets the surface where the bounds say.
    auto hit = world.Raycast(Ray(c.center + Vector3(0, 0, -50), {0, 0, 1}), 100, ALL_LAYERS);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.z, c.center.z - c.extents.z, 2e-3f);
    // Empties the world again, so the next case's ray can meet only its own shape.
    world.RemoveCollider(id);
  }
}

TEST_F(PhysicsTest, DisabledCollidersAreNotThere) {
  ColliderId c = StaticBox({0, 0, 3}, {1, 1, 1});
  Ray ray({0, 0, 0}, {0, 0, 1});
  world.SetColliderEnabled(c, false);
  EXPECT_FALSE(world.Raycast(ray).has_value());
  world.SetColliderEnabled(c, true);
  EXPECT_TRUE(world.Raycast(ray).has_value());
}

TEST_F(PhysicsTest, PenetrationAtGivenPosesUsesTheShapesCentre) {
  ColliderSettings cs;
  cs.shape = ColliderShape::Box({1, 1, 1}, {0, 1, 0});
  ColliderId a = world.CreateCollider(cs);
  cs.shape = ColliderShape::Sphere(0.5f);
  ColliderId b = world.CreateCollider(cs);
  // At their own poses the box sits above the sphere, just touching: no overlap.
  EXPECT_FALSE(world.ComputePenetration(a, b).has_value());
  // The given poses replace the stored ones, but the shape's centre is still added. The box's
  // bottom face comes to -0.2 + 1 - 0.5 = 0.3, under the sphere's top at 0.5, hence 0.2 deep with
  // up as the way out for the box.
  auto p = world.ComputePenetration(a, {0, -0.2f, 0}, Quaternion::identity(), b, {0, 0, 0}, Quaternion::identity());
  ASSERT_TRUE(p.has_value());
  EXPECT_NEAR(p->distance, 0.2f, 1e-3f);
  EXPECT_NEAR(p->direction.y, 1.0f, 1e-3f);
}

}  // namespace
