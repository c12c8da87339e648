/*
 * Checks how scenarios, lists of scenes loaded under a key, are chained end to end, turned and
 * unloaded again. LoadScenario and UnloadScenario only make a request; the scenes come and go
 * during Step, so a test must step before it looks at them. As the scenes arrive, each root is
 * placed on the end point of the one before and hands its own end and forward on, and the callback
 * runs last. That position is kept by the handler between scenarios, so expected coordinates
 * depend on the loads made earlier in a test. The last two tests work on roots directly, without
 * loading scenes.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "levels/SceneHandler.h"
#include "levels/SceneRoot.h"
#include "tests/levels/levels_fixture.h"
#include "engine/base/asset_root.h"

using namespace Engine;
using namespace TQGameplay;
using MillraceTest::Near;

namespace {

using Names = std::vector<std::string>;

class SceneHandlerTest : public MillraceTest::LevelsFixture {
 protected:
  // Relies on the test scenes naming their root object after the scene, as in A-Root. Where a
  // scene is loaded twice the name is ambiguous, so those tests take the roots from the handler.
  SceneRoot* Root(const std::string& scene) {
    GameObject* go = Find(scene + "-Root");
    return go ? go->GetComponent<SceneRoot>() : nullptr;
  }
  Vector3 RootPosition(const std::string& scene) {
    SceneRoot* r = Root(scene);
    // A missing root gives a position far from any expected one, so the check fails instead of
    // dereferencing null.
    return r ? r->transform()->position() : Vector3{-999, -999, -999};
  }
};

// The main scene's start offset is (1, 2, 3), and A and B are each 10 long in z. A therefore lands
// at z 3, B at 13, and the next root would go to 23.
TEST_F(SceneHandlerTest, RootsChainAlongTheScenarioFromTheStartOffset) {
  SceneHandler* handler = LoadMain();
  ASSERT_NE(handler, nullptr);
  int loaded = 0;
  handler->LoadScenario("l0s0", Names{"A", "B"}, [&] { ++loaded; }, false, false);
  EXPECT_EQ(loaded, 0);
  EXPECT_TRUE(StageScenes().empty()) << "scenes load between frames";
  Step();
  EXPECT_EQ(loaded, 1) << "called back in the frame the scenes arrived";
  EXPECT_EQ(StageScenes(), (Names{"A", "B"}));
  EXPECT_TRUE(Near(RootPosition("A"), {1, 2, 3})) << "the first root lands on the offset";
  EXPECT_TRUE(Near(RootPosition("B"), {1, 2, 13}));
  EXPECT_TRUE(Near(Find("B-Content")->transform()->position(), {1, 3, 13})) << "the scene moves with its root";
  EXPECT_TRUE(Near(handler->PositionForNextRoot(), {1, 2, 23}));
  const auto& roots = handler->GetAllRootsForScenario("l0s0");
  ASSERT_EQ(roots.size(), 2u);
  // Roots are listed in the order of the scene names, which callers may use to pair the two lists
  // by index.
  EXPECT_EQ(roots[0].get(), Root("A"));
  EXPECT_EQ(roots[1].get(), Root("B"));
  EXPECT_EQ(handler->GetSceneNamesForScenario("l0s0"), (Names{"A", "B"}));
  // More frames pass to show that the callback doesn't run again.
  Step(3);
  EXPECT_EQ(loaded, 1);
}

// A root goes to the previous end minus its own start point, so the two points meet: 13 - 2 = 11.
// B then follows at 11 + 4 = 15.
TEST_F(SceneHandlerTest, StartPointGoesOnThePreviousEndPoint) {
  SceneHandler* handler = LoadMain();
  handler->LoadScenario("k", Names{"A", "Offset", "B"}, nullptr, false, false);
  Step();
  // A ends at z 13; Offset's start point lies 2 units into it, its end 4 units past its root.
  EXPECT_TRUE(Near(RootPosition("Offset"), {1, 2, 11})) << "moved from where it was authored";
  EXPECT_TRUE(Near(RootPosition("B"), {1, 2, 15}));
}

// Turn ends at (0, 0, 10) with its forward along +x. B is turned to face that way, so its own end,
// 10 along local z, becomes (10, 0, 0) in world axes and the chain continues at (10, 0, 10).
TEST_F(SceneHandlerTest, OrientationTurnsEachRootToTheForwardHandedOn) {
  SceneHandler* handler = LoadMain("MainOriented");
  ASSERT_TRUE(handler->IsUsingOrientation());
  Vector3 forwardInCallback;
  // The forward is read inside the callback because the handler resets it once the scenario is
  // done; after Step the value is gone.
  handler->LoadScenario("k", Names{"Turn", "B"}, [&] { forwardInCallback = handler->OrientationForNextRoot(); }, false, false);
  Step();
  SceneRoot* b = Root("B");
  EXPECT_NEAR(b->transform()->eulerAngles().y, 90.0f, 1e-3f) << "B arrives turned 90 degrees";
  EXPECT_TRUE(Near(b->transform()->forward(), {1, 0, 0}));
  EXPECT_TRUE(Near(RootPosition("B"), {0, 0, 10}));
  EXPECT_TRUE(Near(b->EndPoint(), {10, 0, 0})) << "offsets are in the root's own frame";
  EXPECT_TRUE(Near(handler->PositionForNextRoot(), {10, 0, 10}));
  EXPECT_TRUE(Near(forwardInCallback, {1, 0, 0})) << "the chain's forward until the scenario is done";
  EXPECT_TRUE(Near(handler->OrientationForNextRoot(), Vector3::forward())) << "back to the forward axis after loading";

  // The next scenario starts straight again, at the end of the chain.
  handler->LoadScenario("next", Names{"A"}, nullptr, false, false);
  Step();
  EXPECT_TRUE(Root("A")->transform()->rotation() == Quaternion::identity());
  EXPECT_TRUE(Near(RootPosition("A"), {10, 0, 10}));
}

// The same scenes as in the oriented test: Turn's forward along +x is ignored, and B follows in a
// straight line.
TEST_F(SceneHandlerTest, WithoutOrientationRootsKeepTheirRotation) {
  SceneHandler* handler = LoadMain();
  handler->LoadScenario("k", Names{"Turn", "B"}, nullptr, false, false);
  Step();
  EXPECT_TRUE(Root("B")->transform()->rotation() == Quaternion::identity());
  EXPECT_TRUE(Near(RootPosition("B"), {1, 2, 13}));
  EXPECT_TRUE(Near(handler->OrientationForNextRoot(), Vector3::forward()));
}

// The start offset is added for each scenario, not just the first. A ends at (1, 2, 13), so B's
// root is at (1, 2, 13) + (1, 2, 3) = (2, 4, 16) and ends at (2, 4, 26). Continuing puts C at (3,
// 6, 29); keeping the previous start puts it on B's place, (2, 4, 16).
TEST_F(SceneHandlerTest, PositionFlagsChooseWhereTheNextScenarioStarts) {
  struct Case {
    const char* what;
    bool resetPosition, keepSamePos;
    // lastStart is the scenario's start before the offset is added; root is the same point with
    // it.
    Vector3 root, lastStart;
  };
  // Scenario one (A) starts at the origin and ends at z 13; scenario two (B) starts there.
  const Case cases[] = {
      {"continue the chain", false, false, {3, 6, 29}, {2, 4, 26}},
      {"reset to the origin", true, false, {1, 2, 3}, {0, 0, 0}},
      {"keep the previous start", false, true, {2, 4, 16}, {1, 2, 13}},
      {"keep wins over reset", true, true, {2, 4, 16}, {1, 2, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The chain position lives in the handler, so each case needs a fresh engine and fresh
    // singletons. The asset root and build index from SetUp are set again before a scene is
    // loaded.
    ResetEngine(60.0);
    TQCore::Utils::SingletonRegistry::ResetAll();
    SetAssetRoot(TEST_ASSET_DIR);
    ASSERT_TRUE(SceneManager::LoadBuildIndex());
    SceneHandler* handler = LoadMain();
    handler->LoadScenario("one", "A", nullptr, false, false);
    Step();
    handler->LoadScenario("two", "B", nullptr, false, false);
    Step();
    // Asserted because the expected values in the table hold for this starting state alone.
    ASSERT_TRUE(Near(RootPosition("B"), {2, 4, 16}));
    ASSERT_TRUE(Near(handler->LastScenarioStartlPosition(), {1, 2, 13}));
    handler->LoadScenario("three", "C", nullptr, c.resetPosition, c.keepSamePos);
    Step();
    EXPECT_TRUE(Near(RootPosition("C"), c.root));
    EXPECT_TRUE(Near(handler->LastScenarioStartlPosition(), c.lastStart));
  }
}

// The key is dropped as soon as the unload is requested, while the scenes and the callback follow
// in the next frame. Code that still needs the roots has to take them before calling
// UnloadScenario.
TEST_F(SceneHandlerTest, UnloadingOneScenarioLeavesTheOthers) {
  SceneHandler* handler = LoadMain();
  handler->LoadScenario("one", Names{"A"}, nullptr, false, false);
  Step();
  handler->LoadScenario("two", Names{"B", "C"}, nullptr, false, false);
  Step();
  // A Ref turns false when its object is destroyed, so it can be tested after the unload; a raw
  // pointer would dangle.
  Ref<SceneRoot> a(Root("A"));
  int calls = 0;
  handler->UnloadScenario("one", [&] { ++calls; });
  EXPECT_EQ(calls, 0);
  EXPECT_THROW(handler->GetAllRootsForScenario("one"), std::out_of_range) << "forgotten at once";
  Step();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(a);
  EXPECT_EQ(StageScenes(), (Names{"B", "C"}));
  EXPECT_EQ(handler->GetAllRootsForScenario("two").size(), 2u);
  EXPECT_EQ(handler->LoadedScenarioKeys(), (Names{"two"}));
  Step(2);
  EXPECT_EQ(calls, 1);
}

// Three scenes in two scenarios go with a single callback, so it stands for the whole request and
// not for a scene or a key.
TEST_F(SceneHandlerTest, UnloadAllEmptiesEverythingAndCallsBackOnce) {
  SceneHandler* handler = LoadMain();
  handler->LoadScenario("one", Names{"A", "B"}, nullptr, false, false);
  Step();
  handler->LoadScenario("two", Names{"C"}, nullptr, false, false);
  Step();
  std::vector<Ref<SceneRoot>> roots{Root("A"), Root("B"), Root("C")};
  int calls = 0;
  handler->UnloadAll([&] { ++calls; });
  Step();
  EXPECT_EQ(calls, 1);
  for (const auto& r : roots) EXPECT_FALSE(r);
  EXPECT_TRUE(StageScenes().empty());
  EXPECT_TRUE(handler->LoadedScenarioKeys().empty());
  EXPECT_THROW(handler->GetAllRootsForScenario("one"), std::out_of_range);
  EXPECT_THROW(handler->GetAllRootsForScenario("two"), std::out_of_range);
  Step(2);
  EXPECT_EQ(calls, 1);
}

TEST_F(SceneHandlerTest, UnknownKeysAndMissingCallbacks) {
  SceneHandler* handler = LoadMain();
  handler->LoadScenario("one", Names{"A"}, nullptr, false, false);
  Step();
  int calls = 0;
  // A caller waiting for the callback must not hang on an unknown key, so it still comes, and a
  // frame later just as for a known one.
  handler->UnloadScenario("never-loaded", [&] { ++calls; });
  EXPECT_EQ(calls, 0);
  Step();
  EXPECT_EQ(calls, 1) << "still called back after a frame";
  EXPECT_EQ(StageScenes(), (Names{"A"})) << "removes nothing";
  // Both requests fall in the same frame and carry no callback. UnloadAll then meets a scenario
  // whose key has already been dropped, and the scene must still go.
  handler->UnloadScenario("one", nullptr);
  handler->UnloadAll(nullptr);
  Step(2);
  EXPECT_TRUE(StageScenes().empty());
}

// A second load under the same key adds to the scenario instead of replacing it, so names and
// roots hold both copies and one unload removes both.
TEST_F(SceneHandlerTest, AKeyLoadedTwiceUnloadsBothLoads) {
  SceneHandler* handler = LoadMain();
  handler->LoadScenario("k", Names{"A"}, nullptr, false, false);
  Step();
  handler->LoadScenario("k", Names{"A"}, nullptr, false, false);
  Step();
  EXPECT_EQ(StageScenes(), (Names{"A", "A"}));
  const auto& roots = handler->GetAllRootsForScenario("k");
  ASSERT_EQ(roots.size(), 2u);
  // The first copy ends at (1, 2, 13), and the start offset (1, 2, 3) is added again for the new
  // load.
  EXPECT_TRUE(Near(roots[1]->transform()->position(), {2, 4, 16})) << "the second load continues the chain";
  EXPECT_EQ(handler->GetSceneNamesForScenario("k"), (Names{"A", "A"}));
  handler->UnloadScenario("k", nullptr);
  Step();
  EXPECT_TRUE(StageScenes().empty()) << "both copies go";
}

// Both scenarios contain a scene named Start. Unloading by name could remove the wrong copy, so
// the handler has to go by the loaded scene itself.
TEST_F(SceneHandlerTest, UnloadingAScenarioKeepsTheSameSceneOfAnother) {
  SceneHandler* handler = LoadMain();
  handler->LoadScenario("one", Names{"Start", "A"}, nullptr, false, false);
  Step();
  handler->LoadScenario("two", Names{"Start", "B"}, nullptr, false, false);
  Step();
  Ref<SceneRoot> firstStart(handler->GetAllRootsForScenario("one")[0]);
  Ref<SceneRoot> secondStart(handler->GetAllRootsForScenario("two")[0]);
  // The later scenario is unloaded on purpose: a search by name from the front would find the
  // first scenario's Start.
  handler->UnloadScenario("two", nullptr);
  Step();
  EXPECT_EQ(StageScenes(), (Names{"Start", "A"}));
  EXPECT_TRUE(firstStart) << "the other scenario's copy of the scene stays";
  EXPECT_FALSE(secondStart);
}

// No root registers for this scene, so the root list can't be what the unload goes by; the handler
// needs its own record of the loaded scenes.
TEST_F(SceneHandlerTest, ScenesWithoutRootsAreUnloadedToo) {
  SceneHandler* handler = LoadMain();
  handler->LoadScenario("bare", "NoRoot", nullptr, false, false);
  Step();
  EXPECT_THROW(handler->GetAllRootsForScenario("bare"), std::out_of_range) << "no root registered";
  EXPECT_TRUE(Near(Find("NoRoot-Thing")->transform()->position(), {7, 0, 0})) << "nothing moves it";
  handler->UnloadScenario("bare", nullptr);
  Step();
  EXPECT_TRUE(StageScenes().empty());
}

// Both calls are made in the same frame, before any scene has arrived. The unload has to cover the
// pending load as well, or A and B would appear afterwards under a key nobody can unload.
TEST_F(SceneHandlerTest, UnloadRequestedBeforeTheScenesArrived) {
  SceneHandler* handler = LoadMain();
  int calls = 0;
  handler->LoadScenario("k", Names{"A", "B"}, nullptr, false, false);
  handler->UnloadScenario("k", [&] { ++calls; });
  Step(2);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(StageScenes().empty()) << "nothing is left behind";
}

// The scene is loaded directly, with no main scene. The root has to test for a handler without
// asking for the instance, since that would create one and move the root from (50, 50, 50).
TEST_F(SceneHandlerTest, ARootWithoutAHandlerStaysWhereAuthored) {
  SceneManager::LoadScene("Offset", LoadSceneMode::Additive);
  Step();
  EXPECT_FALSE(SceneHandler::Exist()) << "a root does not create the handler";
  EXPECT_TRUE(Near(RootPosition("Offset"), {50, 50, 50}));
}

// A yaw of 90 degrees takes local +z to world +x and local +x to world -z. The plain getters
// return the offset turned this way, without the root's position; the caller adds that.
TEST_F(SceneHandlerTest, RootOffsetsTurnWithTheRoot) {
  GameObject* go = GameObject::Create("Root");
  go->transform()->SetPosition({5, 0, 0});
  go->transform()->SetEulerAngles({0, 90, 0});
  auto* root = go->AddComponent<SceneRoot>();
  root->SetEndPoint({0, 0, 10});
  root->SetStartPoint({0, 0, -1});
  root->SetEndPointForward({0, 0, 2});
  EXPECT_TRUE(Near(root->EndPoint(), {10, 0, 0})) << "turned, not moved";
  EXPECT_TRUE(Near(root->StartPoint(), {-1, 0, 0}));
  // The length of 2 is kept: the root doesn't normalise its forward, the handler does when the
  // root registers.
  EXPECT_TRUE(Near(root->EndPointForward(), {2, 0, 0}));
  // The editor getters add the position without turning: (5, 0, 0) + (0, 0, 10).
  EXPECT_TRUE(Near(root->EndPointEditor(), {5, 0, 10})) << "editor handles use the raw offset";
  root->SetStartPointEditor({5, 3, 0});
  EXPECT_TRUE(Near(root->StartPointEditor(), {5, 3, 0}));
  EXPECT_TRUE(Near(root->StartPoint(), {0, 3, 0}));
  // The setter takes the position off again, (6, 0, 0) - (5, 0, 0) = (1, 0, 0), and the getter
  // turns that to (0, 0, -1).
  root->SetEndPointEditor({6, 0, 0});
  EXPECT_TRUE(Near(root->EndPoint(), {0, 0, -1}));
  // A forward is a direction, so the position plays no part here; subtracting it would give (-4,
  // 0, 0).
  root->SetEndPointForwardEditor({1, 0, 0});
  EXPECT_TRUE(Near(root->EndPointForwardEditor(), {1, 0, 0}));
  EXPECT_TRUE(Near(root->EndPointForward(), {0, 0, -1}));
}

TEST_F(SceneHandlerTest, ADegenerateForwardHandsOnZero) {
  // No main scene is loaded, so Instance has to supply the handler. Registering by hand also
  // avoids the reset of the forward after a scenario.
  SceneHandler* handler = SceneHandler::Instance();
  GameObject* go = GameObject::Create("Root");
  auto* root = go->AddComponent<SceneRoot>();
  root->SetEndPointForward({0, 0, 0.000001f});
  handler->RegisterRoot(root);
  // A vector this short has no usable direction. Scaling it up to length 1 would give the forward
  // axis and fail this check.
  EXPECT_TRUE(Near(handler->OrientationForNextRoot(), Vector3::zero()));
  root->SetEndPointForward({0, 0, 3});
  // Registering the same root again reads its forward anew: (0, 0, 3) becomes (0, 0, 1).
  handler->RegisterRoot(root);
  EXPECT_TRUE(Near(handler->OrientationForNextRoot(), Vector3::forward())) << "normalised";
}

}  // namespace
