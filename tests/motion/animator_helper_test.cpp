/*
 * Drives an AnimatorHelper through a small two-layer controller and checks when its finish
 * handlers run. The fixture builds an inactive object, gives it an Animator and the state names
 * the helper knows, then activates it. A test asks Play for a state, steps frames of 0.1 s and
 * reads the handler counts, the current state name or the layer data. The handlers count into
 * locals of the test body by reference, so those locals have to outlive the steps.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "motion/AnimatorHelper.h"
#include "tests/support/engine_fixture.h"

using namespace Engine;

namespace {

// On the base layer: "spawn" lasts 0.5 s and moves the object; "empty" has no clip; "idle"
// loops and moves on to "rest" (a state the player does not know) after one pass. On layer 1:
// "wave" moves on after half a pass to "hold", which the player does not know and whose clip
// lasts 2 s.
const char* CONTROLLER = R"({
  "clips": {
    "spawn": {"length": 0.5, "curves": [{"path": "", "property": "localPosition.x",
              "curve": {"keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}]}}]},
    "idle": {"length": 1.0, "loop": true},
    "long": {"length": 2.0, "loop": true}
  },
  "layers": [{"name": "Base", "defaultState": "rest", "states": [
    {"name": "rest"},
    {"name": "spawn", "clip": "spawn"},
    {"name": "empty"},
    {"name": "idle", "clip": "idle", "transitions": [{"to": "rest", "hasExitTime": true, "exitTime": 1}]}
  ]},
  {"name": "Upper", "weight": 1, "defaultState": "hold", "states": [
    {"name": "hold", "clip": "long"},
    {"name": "wave", "clip": "idle", "transitions": [{"to": "hold", "hasExitTime": true, "exitTime": 0.5}]}
  ]}]
})";

class AnimatorHelperTest : public MillraceTest::EngineFixture {
 protected:
  AnimatorHelper* helper = nullptr;
  GameObject* obj = nullptr;
  void SetUp() override {
    EngineFixture::SetUp();
    UseFrameRate(10.0);
    obj = GameObject::Create("obj");
    // Kept inactive while it is put together, so the controller and the state names are in place
    // before the components run.
    obj->SetActive(false);
    auto* anim = obj->AddComponent<Animator>();
    anim->runtimeAnimatorController = std::make_shared<AnimatorControllerAsset>();
    anim->runtimeAnimatorController->controller = AnimatorController::FromJson(nlohmann::json::parse(CONTROLLER));
    helper = obj->AddComponent<AnimatorHelper>();
    helper->SetStates({"spawn", "empty", "idle", "wave"});
    obj->SetActive(true);
    Step();
  }
};

// After 3 frames the 0.5 s clip stands at 0.3 s and must not have finished; after 8 it has run
// past its end. The last 5 frames show that a finished state does not call back again.
TEST_F(AnimatorHelperTest, PlayedStateCallsBackOnceWhenItPlayedThrough) {
  int calls = 0;
  helper->Play("spawn", [&] { ++calls; });
  Step(3);
  EXPECT_EQ(helper->GetCurrentStateName(0), "spawn");
  EXPECT_EQ(calls, 0);
  Step(5);
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(obj->transform()->localPosition().x, 1.0f);
  Step(5);
  EXPECT_EQ(calls, 1);
}

// The second Play replaces the handler along with the state: a stays 0 although 10 more frames
// would have carried "spawn" past its end.
TEST_F(AnimatorHelperTest, ANewRequestDropsTheEarlierHandler) {
  int a = 0, b = 0;
  helper->Play("spawn", [&] { ++a; });
  Step();
  helper->Play("empty", [&] { ++b; });
  Step(10);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1) << "a state without a clip finishes in its first frame";
}

// The clip lasts 1 s, so 5 frames stop halfway through the pass and 15 frames lie beyond the exit
// to "rest".
TEST_F(AnimatorHelperTest, LeavingForAnUnknownStateFinishes) {
  int calls = 0;
  helper->Play("idle", [&] { ++calls; });
  Step(5);
  EXPECT_EQ(calls, 0);
  Step(10);
  EXPECT_EQ(calls, 1);
}

// "wave" leaves after 0.5 s. The checks fall on either side of that, at 0.3 s and at 0.7 s.
TEST_F(AnimatorHelperTest, LeavingForAnUnknownStateWithAClipFinishesOnItsLayer) {
  constexpr int UPPER = 1;
  int calls = 0;
  helper->Play("wave", [&] { ++calls; }, 0.0f, false, 0.0f, UPPER);
  Step(3);
  EXPECT_EQ(helper->GetCurrentStateName(UPPER), "wave");
  EXPECT_EQ(helper->GetCurrentStateName(0), "") << "the base layer was never played";
  EXPECT_EQ(calls, 0);
  Step(4);  // past half a pass: the machine is in "hold", a fifth of the way through its clip
  EXPECT_LT(helper->GetCurrentStateNormalisedTime(UPPER), 1.0f);
  EXPECT_EQ(calls, 1) << "leaving the played state finishes it, though the new state has a clip";
}

TEST_F(AnimatorHelperTest, CheckIsPlayingFirstAsksTheStateMachine) {
  constexpr int UPPER = 1;
  int first = 0, refused = 0, replay = 0;
  helper->Play("wave", [&] { ++first; }, 0.0f, false, 0.0f, UPPER);
  Step(2);
  // The fourth argument asks for the check. At 0.2 s "wave" is still the current state, so this
  // handler is dropped and the first one stays.
  helper->Play("wave", [&] { ++refused; }, 0.0f, true, 0.0f, UPPER);  // still playing: refused
  Step(10);  // the machine has moved on to "hold"
  EXPECT_EQ(first, 1) << "the refused request left the first one in place";
  EXPECT_EQ(refused, 0);
  helper->Play("wave", [&] { ++replay; }, 0.0f, true, 0.0f, UPPER);
  Step(2);
  EXPECT_EQ(helper->GetAnimator()->GetCurrentAnimatorStateInfo(UPPER).shortNameHash, Animator::StringToHash("wave"))
      << "the machine was elsewhere, so the replay ran";
  Step(10);
  EXPECT_EQ(replay, 1);
}

// Two ways to be refused: a name outside the list, and an inactive object. Activating the object
// afterwards must not revive the second request, so no layer data may appear.
TEST_F(AnimatorHelperTest, RefusedRequestsTrackNothing) {
  int calls = 0;
  helper->Play("unknown", [&] { ++calls; });
  obj->SetActive(false);
  helper->Play("spawn", [&] { ++calls; });
  obj->SetActive(true);
  Step(10);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(helper->GetCurrentStateName(0), "");
  EXPECT_TRUE(helper->layerDatas().empty());
}

TEST_F(AnimatorHelperTest, ReEnablingResumesAtTheLastSeenTime) {
  helper->Play("spawn");
  Step(3);
  float seen = helper->layerDatas().at(0).currentlClipTime;
  EXPECT_GT(seen, 0.0f);
  // No frame is stepped between switching off and on, so the time read back can only be the
  // restored one.
  obj->SetActive(false);
  obj->SetActive(true);
  EXPECT_NEAR(helper->GetCurrentStateNormalisedTime(0), seen, 1e-5f);
}

}  // namespace
