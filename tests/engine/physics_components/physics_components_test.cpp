/*
 * Runs small scenes through the physics world and checks what rigid bodies, colliders, ray queries
 * and trigger callbacks report. The world is a singleton, so the fixture resets it before and
 * after a test. Scenes are built from game objects, moved on with Step, and then read back through
 * transforms, hits or a listener's log. Several tests leave out Step on purpose, to show that
 * queries see a change at once.
 */
#include <gtest/gtest.h>

#include "engine/physics_components/physics_components.h"
#include "tests/support/engine_fixture.h"

using namespace Engine;

namespace {

class PhysicsComponentsTest : public MillraceTest::EngineFixture {
 protected:
  // At 50 frames per second Step(n) runs n fixed steps of 0.02 s, so the durations and resting
  // places below depend on this rate.
  void SetUp() override {
    EngineFixture::SetUp();
    PhysicsSystem::Get().Reset();
    UseFrameRate(50.0);  // one fixed step per frame
  }
  void TearDown() override {
    EngineFixture::TearDown();
    PhysicsSystem::Get().Reset();
  }
  // The collider keeps its default size, a 1-unit cube, so its faces lie 0.5 from `pos`; the
  // distances expected below rely on that.
  static GameObject* Box(const std::string& name, Vector3 pos, int layer = 0) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(layer);
    go->transform()->SetPosition(pos);
    go->AddComponent<BoxCollider>();
    return go;
  }
};

TEST_F(PhysicsComponentsTest, AWheelTurnsOnlyAboutZAndKeepsItsSpeedLimit) {
  GameObject* wheel = GameObject::Create("wheel");
  auto* body = wheel->AddComponent<Rigidbody>();
  body->useGravity = false;
  body->angularDrag = 0;
  body->maxAngularVelocity = 10;
  // Leaves rotation about Z as the only free movement.
  body->constraints = BodyConstraints::FreezePosition | BodyConstraints::FreezeRotationX | BodyConstraints::FreezeRotationY;
  body->OnDisable();
  body->OnEnable();  // pick up the settings written after AddComponent
  GameObject* blade = GameObject::Create("blade", wheel->transform());
  blade->transform()->SetLocalPosition({1, 0, 0});
  blade->AddComponent<BoxCollider>()->size = {0.2f, 0.2f, 0.2f};

  body->AddTorque({0, 0, 3}, ForceMode::VelocityChange);
  EXPECT_NEAR(body->angularVelocity().z, 3.0f, 1e-4f) << "velocity change: mass and inertia play no part";
  // Z would become 3 + 20 = 23 and is cut to 10. The pushes of 5 on X and Y must vanish, or they
  // would share in the magnitude.
  body->AddTorque({5, 5, 20}, ForceMode::VelocityChange);
  EXPECT_NEAR(body->angularVelocity().magnitude(), 10.0f, 1e-3f) << "clamped to the limit";
  EXPECT_NEAR(body->angularVelocity().x, 0.0f, 1e-6f) << "frozen axes take no push";
  Step(25);  // half a second
  EXPECT_TRUE(wheel->transform()->position() == Vector3(0, 0, 0));
  float turned = wheel->transform()->eulerAngles().z;
  // A loose bound: it shows that the wheel turned, not how far.
  EXPECT_GT(turned, 1.0f);
  EXPECT_NEAR(blade->transform()->position().magnitude(), 1.0f, 1e-3f) << "the child turns with its body";
}

TEST_F(PhysicsComponentsTest, RaysSeeTransformsMovedSinceTheLastStep) {
  GameObject* a = Box("a", {0, 0, 5}, 12);
  Step();
  // No Step follows the move. At its old place the box spans x from -0.5 to 0.5, so a ray at x = 3
  // would miss it.
  a->transform()->SetPosition({3, 0, 5});
  Ray ray({3, 0, 0}, {0, 0, 1});
  auto hit = Physics::Raycast(ray, 100, 1 << 12);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->gameObject(), a);
  // The near face is at 5 - 0.5 = 4.5.
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_FALSE(Physics::Raycast(ray, 100, 1 << 13)) << "masks leave other layers out";
}

TEST_F(PhysicsComponentsTest, AllHitsComeNearestFirstAndHitsNameTheBody) {
  // Created before the nearer box, so hits in creation order would fail the test.
  Box("far", {0, 0, 9});
  Box("near", {0, 0, 3});
  GameObject* parent = GameObject::Create("body");
  parent->transform()->SetPosition({0, 0, 6});
  auto* rb = parent->AddComponent<Rigidbody>();
  rb->useGravity = false;
  GameObject* child = Box("child", {0, 0, 6});
  // The child must keep its world position here. Were (0, 0, 6) kept as a local position, it would
  // land at z = 12, behind "far".
  child->transform()->SetParent(parent->transform());
  Step();
  auto hits = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), 100);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider->name(), "near");
  EXPECT_EQ(hits[1].collider->name(), "child");
  EXPECT_EQ(hits[1].rigidbody, rb);
  // With a body above the collider, the hit's transform is the body's, not that of the child that
  // was struck.
  EXPECT_EQ(hits[1].transform(), parent->transform());
  EXPECT_EQ(hits[2].collider->name(), "far");
}

TEST_F(PhysicsComponentsTest, DisabledCollidersLeaveTheWorld) {
  GameObject* a = Box("a", {0, 0, 5});
  Ray ray({0, 0, 0}, {0, 0, 1});
  EXPECT_TRUE(Physics::Raycast(ray));
  a->SetActive(false);
  EXPECT_FALSE(Physics::Raycast(ray));
  a->SetActive(true);
  EXPECT_TRUE(Physics::Raycast(ray));
  DestroyImmediate(a);
  EXPECT_FALSE(Physics::Raycast(ray));
}

// Logs events in order, so one comparison of the whole log also catches repeated or unexpected
// ones.
struct Recorder : Behaviour, CollisionListener {
  std::vector<std::string> log;
  void OnTriggerEnter(Collider* other) override { log.push_back("enter " + other->name()); }
  void OnTriggerExit(Collider* other) override { log.push_back("exit " + other->name()); }
};

TEST_F(PhysicsComponentsTest, TriggersReportEnterAndExit) {
  GameObject* zone = Box("zone", {0, 0, 0});
  zone->GetComponent<BoxCollider>()->isTrigger = true;
  auto* rec = zone->AddComponent<Recorder>();
  GameObject* mover = Box("mover", {5, 0, 0});
  auto* rb = mover->AddComponent<Rigidbody>();
  // Kinematic, so that only the positions set below move it, not gravity.
  rb->SetKinematic(true);
  Step();
  mover->transform()->SetPosition({0.2f, 0, 0});
  Step(2);
  mover->transform()->SetPosition({5, 0, 0});
  Step(2);
  EXPECT_EQ(rec->log, (std::vector<std::string>{"enter mover", "exit mover"}));
}

TEST_F(PhysicsComponentsTest, ShapeAndTriggerChangedAfterEnableReachTheBody) {
  GameObject* floor = Box("floor", {0, 0, 0});
  auto* box = floor->GetComponent<BoxCollider>();
  auto* rec = floor->AddComponent<Recorder>();
  GameObject* ball = GameObject::Create("ball");
  ball->transform()->SetPosition({0, 3, 0});
  ball->AddComponent<SphereCollider>()->radius = 0.25f;
  ball->AddComponent<Rigidbody>();
  Step(100);
  // The box top at 0.5 plus the radius 0.25 gives 0.75.
  EXPECT_NEAR(ball->transform()->position().y, 0.75f, 0.02f) << "rests on the 1-unit solid box";

  box->size = {4, 4, 4};
  // Lifts the ball clear of the grown box, whose top is now at y = 2.
  ball->transform()->SetPosition({0, 4, 0});
  EXPECT_NEAR(box->bounds().size().y, 4.0f, 1e-4f);
  Step(100);
  EXPECT_NEAR(ball->transform()->position().y, 2.25f, 0.02f) << "rests on the 4-unit box";

  box->isTrigger = true;
  Step(60);
  EXPECT_LT(ball->transform()->position().y, -2.0f) << "falls through the trigger";
  // The recorder was there from the start, so the log also shows that the two solid landings
  // raised no trigger events.
  EXPECT_EQ(rec->log, (std::vector<std::string>{"enter ball", "exit ball"}));
}

}  // namespace
