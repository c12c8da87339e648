/*
 * Drives tweens and a camera rig frame by frame through the fixture's Step and Simulate, then
 * compares positions. The tween tests watch a transform while it moves, after its tween was killed
 * and after its object was destroyed, with ActiveCount telling whether anything is left running.
 * The rig tests put a CameraBrain on one object and VirtualCameras on others, and read the outcome
 * from the transform of the brain's object.
 */
#include <gtest/gtest.h>

#include "engine/rig/rig.h"
#include "engine/tween/tween.h"
#include "tests/support/engine_fixture.h"

using namespace Engine;

namespace {

class TweenRigTest : public MillraceTest::EngineFixture {};

// At 60 frames a second 6 steps are 0.1 s and 13 are about 0.217 s, just past the 0.2 s the move
// takes. Exact equality calls for setting the target itself at the end; a sum of rounded steps
// could miss it.
TEST_F(TweenRigTest, MoveEndsExactlyOnTheTargetInItsTime) {
  Transform* t = GameObject::Create("t")->transform();
  t->SetPosition({1, 1, 1});
  bool done = false;
  Tween::Move(t, {4.1f, -2.3f, 0.7f}, 0.2f, TweenEase::OutQuad, [&] { done = true; });
  UseFrameRate(60.0);
  Step(6);  // 0.1 s after it started
  EXPECT_FALSE(done);
  EXPECT_FALSE(t->position() == Vector3(4.1f, -2.3f, 0.7f));
  Step(7);
  EXPECT_TRUE(done);
  Vector3 p = t->position();
  EXPECT_EQ(p.x, 4.1f);
  EXPECT_EQ(p.y, -2.3f);
  EXPECT_EQ(p.z, 0.7f);
  EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(TweenRigTest, KilledOrOrphanedTweensStop) {
  Transform* t = GameObject::Create("t")->transform();
  auto h = Tween::Move(t, {5, 0, 0}, 1.0f);
  Step(3);
  h.Kill();
  Vector3 at = t->position();
  Step(100);
  EXPECT_TRUE(t->position() == at);
  GameObject* g = GameObject::Create("g");
  Tween::Move(g->transform(), {5, 0, 0}, 1.0f);
  // The tween's target dies midway, so the tween has to drop out by itself.
  DestroyImmediate(g);
  Step(3);
  EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(TweenRigTest, BrainFollowsTheHighestPriorityAndBlends) {
  GameObject* camObj = GameObject::Create("Main Camera");
  auto* brain = camObj->AddComponent<CameraBrain>();
  brain->defaultBlendTime = 1.0f;
  GameObject* a = GameObject::Create("A");
  a->transform()->SetPosition({0, 0, -10});
  auto* va = a->AddComponent<VirtualCamera>();
  va->SetPriority(10);
  GameObject* b = GameObject::Create("B");
  b->transform()->SetPosition({10, 0, -10});
  auto* vb = b->AddComponent<VirtualCamera>();
  vb->SetPriority(5);
  Step(2);
  EXPECT_EQ(brain->ActiveVirtualCamera(), va);
  EXPECT_FALSE(brain->IsBlending()) << "the first shot is taken at once";
  EXPECT_TRUE(camObj->transform()->position() == Vector3(0, 0, -10));
  vb->SetPriority(20);
  Step(1);
  EXPECT_TRUE(brain->IsBlending());
  // About half of the 1 s blend: the limits are wide because the exact curve isn't under test.
  // Another 0.6 s takes it past the end.
  Simulate(0.5);
  float x = camObj->transform()->position().x;
  EXPECT_GT(x, 0.5f);
  EXPECT_LT(x, 9.5f);
  Simulate(0.6);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_TRUE(camObj->transform()->position() == Vector3(10, 0, -10));
}

TEST_F(TweenRigTest, NoiseShakesOnlyWithAmplitude) {
  GameObject* camObj = GameObject::Create("cam");
  camObj->AddComponent<CameraBrain>();
  GameObject* v = GameObject::Create("v");
  v->AddComponent<VirtualCamera>();
  auto* noise = v->AddComponent<NoiseStage>();
  noise->m_AmplitudeGain = 0.0f;
  Step(10);
  EXPECT_TRUE(camObj->transform()->position() == Vector3::zero());
  noise->m_AmplitudeGain = 2.0f;
  noise->m_FrequencyGain = 3.0f;
  float maxOffset = 0;
  // Noise may be near zero in a single frame, so the largest offset of 60 counts.
  for (int i = 0; i < 60; ++i) {
    Step();
    maxOffset = std::max(maxOffset, camObj->transform()->position().magnitude());
  }
  EXPECT_GT(maxOffset, 0.01f);
}

}  // namespace
