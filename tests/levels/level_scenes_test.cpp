// The level order and the scene handler together, on real scenes from the build index: the
// stage loader's path from (level, stage) to loaded, chained scenes and back.
#include <gtest/gtest.h>

#include "levels/LevelOrderManager.h"
#include "levels/SceneHandler.h"
#include "levels/SceneRoot.h"
#include "tests/levels/levels_fixture.h"

using namespace Engine;
using namespace TQGameplay;
using MillraceTest::Near;

namespace {

using Names = std::vector<std::string>;

// Both helpers use the key that the level order builds, so a test unloads a stage by the same
// level and stage numbers it loaded it with.
class LevelScenesTest : public MillraceTest::LevelsFixture {
 protected:
  /// Loads (level, stage) under its scenario key, as the stage loader does; true once called back.
  bool LoadStage(int level, int stage) {
    LevelOrderManager* order = LevelOrderManager::Instance();
    bool done = false;
    // The callback writes to a local of this function, so it has to arrive within the single Step
    // below; a false result means it did not come in that frame.
    SceneHandler::Instance()->LoadScenario(order->GetSenarioKey(level, stage), order->GetScenes(level, stage),
                                           [&done] { done = true; }, false, false);
    Step();
    return done;
  }
  bool UnloadStage(int level, int stage) {
    bool done = false;
    SceneHandler::Instance()->UnloadScenario(LevelOrderManager::Instance()->GetSenarioKey(level, stage), [&done] { done = true; });
    Step();
    return done;
  }
};

// With a buffer of 3, levels past the tenth cycle through the last three entries, L7 to L9: level
// 12 is 7 + (12 - 10) % 3 = 9, so L9.
TEST_F(LevelScenesTest, LoopedLevelsLoadTheRepeatedScenes) {
  ASSERT_NE(LoadMain(), nullptr);
  MakeOrder("LEVELS", "Levels/Simple", "", 3);
  struct Case {
    int level;
    const char* scene;
  };
  for (const Case& c : {Case{9, "L9"}, Case{10, "L7"}, Case{11, "L8"}, Case{12, "L9"}, Case{13, "L7"}}) {
    SCOPED_TRACE(c.level);
    ASSERT_TRUE(LoadStage(c.level, 0));
    EXPECT_EQ(StageScenes(), (Names{"Start", c.scene}));
    // The key carries the level asked for, not the entry it loops to: level 10 shows L7 but is
    // filed under l10s0.
    const auto& roots = SceneHandler::Instance()->GetAllRootsForScenario("l" + std::to_string(c.level) + "s0");
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[1]->gameObject()->name(), std::string(c.scene) + "-Root");
    ASSERT_TRUE(UnloadStage(c.level, 0));
    EXPECT_TRUE(StageScenes().empty());
  }
}

TEST_F(LevelScenesTest, StagesOfALevelLoadOneAfterAnother) {
  ASSERT_NE(LoadMain(), nullptr);
  LevelOrderManager* order = MakeOrder("LEVELS_WITH_STAGES", "", "Levels/Multi", 0);
  ASSERT_EQ(order->GetStageCount(0), 3);
  const Names stageScenes[] = {{"Start", "A", "Final"}, {"Start", "B", "Final"}, {"Start", "C", "Final"}};
  for (int stage = 0; stage < 3; ++stage) {
    SCOPED_TRACE(stage);
    ASSERT_TRUE(LoadStage(0, stage));
    EXPECT_EQ(StageScenes(), stageScenes[stage]);
    EXPECT_EQ(stage + 1 == order->GetStageCount(0), stage == 2) << "only the third is the last stage";
    ASSERT_TRUE(UnloadStage(0, stage));
  }
  // The buffer of 0 repeats the whole list, here three entries: 4 % 3 = 1.
  ASSERT_TRUE(LoadStage(4, 0)) << "level 4 loops to entry 1, which has one stage";
  EXPECT_EQ(order->GetStageCount(4), 1);
  EXPECT_EQ(StageScenes(), (Names{"Start", "L0", "Final"}));
}

TEST_F(LevelScenesTest, ChunksLoadTogetherChainedEndToEnd) {
  SceneHandler* handler = LoadMain();
  LevelOrderManager* order = MakeOrder("LEVELS_WITH_CHUNKS", "", "Levels/Multi", 0);
  ASSERT_TRUE(LoadStage(0, 0));
  EXPECT_EQ(StageScenes(), (Names{"Start", "A", "Between", "B", "Between", "C", "Final"}));
  // From the offset z 3: Start is 2 long, chunks 10, in-between 1.
  const float expectedZ[] = {3, 5, 15, 16, 26, 27, 37};
  const auto& roots = handler->GetAllRootsForScenario(order->GetSenarioKey(0, 0));
  ASSERT_EQ(roots.size(), 7u);
  // Each root stands where the one before it ended: 3 + 2 = 5, 5 + 10 = 15, 15 + 1 = 16, and so on
  // to Final at 37, whose own 2 units give the 39 checked next.
  for (size_t i = 0; i < roots.size(); ++i) EXPECT_TRUE(Near(roots[i]->transform()->position(), {1, 2, expectedZ[i]})) << i;
  EXPECT_TRUE(Near(handler->PositionForNextRoot(), {1, 2, 39}));

  // The next stage continues where this one ended; unloading all removes both in-between copies.
  ASSERT_TRUE(LoadStage(1, 0));
  // A new scenario adds the handler's offset {1, 2, 3} to the chain's end {1, 2, 39}, hence {2, 4,
  // 42}.
  EXPECT_TRUE(Near(handler->GetAllRootsForScenario("l1s0")[0]->transform()->position(), {2, 4, 42}));
  bool done = false;
  handler->UnloadAll([&done] { done = true; });
  Step();
  EXPECT_TRUE(done);
  EXPECT_TRUE(StageScenes().empty());
}

// The order yields no scenes here, yet LoadStage must still return true: whoever waits for the
// callback would otherwise never go on.
TEST_F(LevelScenesTest, EmptyOrdersLoadNothingAndStillCallBack) {
  ASSERT_NE(LoadMain(), nullptr);
  MakeOrder("OVERRIDE", "", "Levels/Multi", 0);
  EXPECT_TRUE(LoadStage(0, 0));
  EXPECT_TRUE(StageScenes().empty());
}

}  // namespace
