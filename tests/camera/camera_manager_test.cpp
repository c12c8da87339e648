// The camera registry and switching on the real rig: which camera an id finds, who leaves
// the registry when destroyed, priorities after an activation and when the blend callback comes.

#include <gtest/gtest.h>

#include "camera/CameraManager.h"
#include "camera/GameCamera.h"
#include "engine/object/world.h"
#include "tests/support/engine_fixture.h"

namespace {

using TQGameplay::CameraManager;
using TQGameplay::GameCamera;

// Runs the camera registry against a real Camera and CameraBrain, built afresh for each test. The
// fixture wires the manager to the brain, MakeCamera adds game cameras under chosen ids, and the
// tests switch between them through the manager while Step and Simulate advance the frames. Two
// kinds of result are read back: the priorities of the virtual cameras, which change within the
// call, and the brain's active camera and blend, which are looked at only after frames have run.
class CameraManagerTest : public MillraceTest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Singletons live longer than one test, so the registry is emptied before a new manager is
    // made and again in TearDown.
    TQCore::Utils::SingletonRegistry::ResetAll();
    Engine::GameObject* cam = Engine::GameObject::Create("Main");
    cam->SetTag("MainCamera");
    cam->AddComponent<Engine::Camera>();
    brain = cam->AddComponent<Engine::CameraBrain>();
    // The blend tests below count on this one second: 0.5 s is mid-blend, 1.1 s is past the end.
    brain->defaultBlendTime = 1.0f;
    Engine::GameObject* go = Engine::GameObject::Create("Manager");
    // The object stays inactive until the brain is set, so the manager never becomes active
    // without one.
    go->SetActive(false);
    manager = go->AddComponent<CameraManager>();
    manager->SetBrain(brain);
    go->SetActive(true);
  }
  void TearDown() override {
    TQCore::Utils::SingletonRegistry::ResetAll();
    EngineFixture::TearDown();
  }

  // The id and the start flag are set while the object is inactive, because activation is the
  // point from which the camera must be found under its id. The world owns the camera; the
  // returned pointer dangles once a test destroys it.
  GameCamera* MakeCamera(const std::string& name, const std::string& id, bool start, Engine::Vector3 at = {}) {
    Engine::GameObject* go = Engine::GameObject::Create(name);
    go->SetActive(false);
    go->transform()->SetPosition(at);
    auto* cam = go->AddComponent<GameCamera>();
    cam->SetCameraId(id);
    cam->SetStartCamera(start);
    go->SetActive(true);
    return cam;
  }

  Engine::CameraBrain* brain = nullptr;
  CameraManager* manager = nullptr;
};

TEST_F(CameraManagerTest, CamerasRegisterWhenCreatedAndTheStartCameraTakesTheTopPriority) {
  GameCamera* a = MakeCamera("A", "Front", true);
  GameCamera* b = MakeCamera("B", "Top", false);
  EXPECT_EQ(CameraManager::Instance(), manager);
  EXPECT_EQ(manager->BrainCamera(), brain->GetComponent<Engine::Camera>());
  EXPECT_EQ(manager->TryGetCamera("Front"), a);
  EXPECT_EQ(manager->TryGetCamera("Top"), b);
  EXPECT_EQ(manager->TryGetCamera("Side"), nullptr);
  EXPECT_TRUE(manager->ContainsCamera("Top"));
  EXPECT_EQ(a->VirtualCamera()->priority(), GameCamera::MAX_PRIORITY);
  EXPECT_EQ(b->VirtualCamera()->priority(), GameCamera::MIN_PRIORITY);
  // The priorities above hold without a frame; the brain's own choice is checked only after one.
  Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), a->VirtualCamera());
}

TEST_F(CameraManagerTest, ADuplicateIdKeepsTheFirstCameraAndDestroyingTheDuplicateLeavesItRegistered) {
  GameCamera* first = MakeCamera("First", "MainCamera", false);
  GameCamera* second = MakeCamera("Second", "MainCamera", true);
  EXPECT_EQ(manager->TryGetCamera("MainCamera"), first);
  EXPECT_EQ(second->VirtualCamera()->priority(), GameCamera::MAX_PRIORITY) << "its own start priority still applies";

  // The duplicate goes first: if removal went by id alone, this would take the first camera out of
  // the registry too.
  Engine::DestroyImmediate(second->gameObject());
  EXPECT_EQ(manager->TryGetCamera("MainCamera"), first) << "only the camera holding the id takes it away";

  Engine::DestroyImmediate(first->gameObject());
  EXPECT_FALSE(manager->ContainsCamera("MainCamera"));
}

TEST_F(CameraManagerTest, UnregisteringAnIdRemovesWhicheverCameraHoldsIt) {
  MakeCamera("A", "Front", false);
  manager->UnregisterCamera("Front");
  EXPECT_FALSE(manager->ContainsCamera("Front"));
  // An id nobody holds must simply be accepted; the test passes if the call returns.
  manager->UnregisterCamera("Nobody");
}

TEST_F(CameraManagerTest, ActivatingDropsEveryOtherCameraAndAnUnknownIdChangesNothing) {
  GameCamera* a = MakeCamera("A", "Front", true);
  GameCamera* b = MakeCamera("B", "Top", false);
  GameCamera* c = MakeCamera("C", "Side", false);
  int calls = 0;
  manager->ActivateCamera("Nowhere", [&] { ++calls; });
  EXPECT_EQ(a->VirtualCamera()->priority(), GameCamera::MAX_PRIORITY);
  // Five frames leave time for a callback that was queued by mistake to show itself.
  Step(5);
  EXPECT_EQ(calls, 0);

  manager->ActivateCamera("Top");
  EXPECT_EQ(a->VirtualCamera()->priority(), GameCamera::MIN_PRIORITY);
  EXPECT_EQ(b->VirtualCamera()->priority(), GameCamera::MAX_PRIORITY);
  EXPECT_EQ(c->VirtualCamera()->priority(), GameCamera::MIN_PRIORITY);

  manager->DisableAllCameras();
  EXPECT_EQ(b->VirtualCamera()->priority(), GameCamera::MIN_PRIORITY);
}

TEST_F(CameraManagerTest, ADestroyedCameraStillListedCountsAsMissing) {
  GameCamera* a = MakeCamera("A", "Front", true);
  GameCamera* b = MakeCamera("B", "Top", false);
  Engine::Ref<GameCamera> bRef(b);
  // Only b's component is destroyed, and the engine reference then reads as empty. Activating its
  // id must act like an unknown id, so the start camera keeps the top priority.
  Engine::DestroyImmediate(b);  // the component goes, its object stays
  EXPECT_FALSE(bRef);
  manager->ActivateCamera("Top", [] { FAIL() << "no callback for a missing camera"; });
  EXPECT_EQ(a->VirtualCamera()->priority(), GameCamera::MAX_PRIORITY);
  Step(3);
}

TEST_F(CameraManagerTest, TheCallbackComesAtTheFirstCheckWhenNothingBlends) {
  GameCamera* a = MakeCamera("A", "Front", true);
  // Lets the brain settle on the start camera, so that no blend is running when the wait begins.
  Step(2);
  ASSERT_FALSE(brain->IsBlending());
  int calls = 0;
  manager->ActivateCamera("Front", [&] { ++calls; });
  EXPECT_EQ(a->VirtualCamera()->priority(), GameCamera::MAX_PRIORITY);
  // Even with nothing to blend, the first frame after the call is too early. The callback comes on
  // the second and is not repeated in the five after it.
  Step();
  EXPECT_EQ(calls, 0);
  Step();
  EXPECT_EQ(calls, 1);
  Step(5);
  EXPECT_EQ(calls, 1);
}

TEST_F(CameraManagerTest, TheCallbackWaitsForTheBlendToEnd) {
  MakeCamera("A", "Front", true, {0, 0, -10});
  GameCamera* b = MakeCamera("B", "Top", false, {0, 10, 0});
  Step(2);
  int calls = 0;
  manager->ActivateCamera("Top", [&] { ++calls; });
  Simulate(0.5);
  EXPECT_TRUE(brain->IsBlending());
  EXPECT_EQ(calls, 0);
  // 0.5 + 0.6 = 1.1 s in total, just past the one-second blend, so the rig must also have arrived
  // at the second camera's position.
  Simulate(0.6);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), b->VirtualCamera());
  EXPECT_NEAR(Engine::Vector3::Distance(brain->transform()->position(), {0, 10, 0}), 0.0f, 1e-4f);
}

TEST_F(CameraManagerTest, TheWaitEndsWithoutCallingBackWhenItsCameraIsDestroyedMidBlend) {
  MakeCamera("A", "Front", true, {0, 0, -10});
  GameCamera* b = MakeCamera("B", "Top", false, {0, 10, 0});
  Step(2);
  int calls = 0;
  manager->ActivateCamera("Top", [&] { ++calls; });
  // 0.3 s into a one-second blend, so the callback is still pending when its camera goes.
  Simulate(0.3);
  Engine::DestroyImmediate(b->gameObject());
  // The rig falls back to the first camera and finishes that blend too; the camera the
  // caller waited for is gone, so nothing calls back.
  Simulate(3.0);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(manager->ContainsCamera("Top"));
}

}  // namespace
