// Spawn overlap tests and random points inside colliders.

#include <gtest/gtest.h>

#include "engine/physics_components/physics_components.h"
#include "motion/ObjectExtensions.h"
#include "tests/support/engine_fixture.h"

namespace {

using Engine::GameObject;
using Engine::Vector3;

// Resets the physics system on both sides of a test, so colliders from one test cannot turn up in
// another's overlap checks. On the way out the world goes first, then the physics state.
class CollisionHelperTest : public MillraceTest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Engine::PhysicsSystem::Get().Reset();
  }
  void TearDown() override {
    Engine::World::Get().Reset();
    EngineFixture::TearDown();
    Engine::PhysicsSystem::Get().Reset();
  }
  static GameObject* Box(const std::string& name, Vector3 at) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    go->AddComponent<Engine::BoxCollider>();
    return go;
  }
};

TEST_F(CollisionHelperTest, OverlapsOnlyWithNearbyCollidersOtherThanItself) {
  GameObject* target = Box("Target", {0, 0, 0});
  GameObject* touching = Box("Touching", {0.5f, 0, 0});
  GameObject* apart = Box("Apart", {5, 0, 0});
  GameObject* bare = GameObject::Create("Bare");
  // No frame is stepped here, so the positions just set have to be pushed to the physics system by
  // hand.
  Engine::PhysicsSystem::Get().SyncTransforms();
  using TQGameplay::CollisionHelper::DoesIntersectWithOtherSpawnedObjects;
  EXPECT_TRUE(DoesIntersectWithOtherSpawnedObjects(target, {apart, touching}));
  EXPECT_FALSE(DoesIntersectWithOtherSpawnedObjects(target, {target, apart, bare, nullptr}));
  EXPECT_FALSE(DoesIntersectWithOtherSpawnedObjects(target, {touching}, 0.4f)) << "farther than the distance";
  EXPECT_TRUE(DoesIntersectWithOtherSpawnedObjects(bare, {apart})) << "no collider of its own";
}

// The points are random, hence 200 draws. With radius 0.5 and x scale 2 the limit is 1, measured
// from the ball's position at x = 10.
TEST_F(CollisionHelperTest, RandomPointsStayInsideTheSphereAndTheBox) {
  GameObject* ball = GameObject::Create("Ball");
  ball->transform()->SetPosition({10, 0, 0});
  ball->transform()->SetLocalScale({2, 1, 1});
  auto* sphere = ball->AddComponent<Engine::SphereCollider>();
  sphere->radius = 0.5f;
  Engine::Bounds box({0, 0, 0}, {2, 4, 6});
  for (int i = 0; i < 200; ++i) {
    Vector3 p = TQGameplay::ColliderExtension::RandomPointInSphere(*sphere);
    ASSERT_LE(Vector3::Distance(p, {10, 0, 0}), 1.0f + 1e-5f) << "radius times the x scale";
    Vector3 q = TQGameplay::ColliderExtension::RandomPointInBounds(box);
    ASSERT_TRUE(box.Contains(q));
  }
}

}  // namespace
