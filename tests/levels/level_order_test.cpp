/*
 * Checks how a level and a stage number become a list of scenes to load, first on lists built in
 * memory and then through the order manager with the test assets. A level past the end is looped
 * back to an entry, and the order type then decides which list is read and whether one scene or
 * the whole entry is taken. The simple asset has 10 levels and the multi asset 3, so a count shows
 * which list was used. The order manager is a singleton, so tests that build several reset the
 * registry in between and destroy the previous object.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "levels/LevelDataLocal.h"
#include "levels/LevelOrderManager.h"
#include "levels/MultiSceneListData.h"
#include "levels/SimpleSceneListData.h"
#include "tests/levels/levels_fixture.h"

using namespace Engine;
using namespace TQGameplay;
using MillraceTest::LevelTint;

namespace {

using Names = std::vector<std::string>;

class LevelOrderTest : public MillraceTest::LevelsFixture {};

std::shared_ptr<SimpleSceneListData> SimpleOf(int n) {
  auto list = std::make_shared<SimpleSceneListData>();
  for (int i = 0; i < n; ++i) {
    SimpleSceneListData::SceneData entry;
    entry.scene.m_name = "E" + std::to_string(i);
    list->levels.push_back(entry);
  }
  return list;
}

// Uses the same scene names as SimpleOf, so one expected entry can be checked against both kinds
// of list.
std::shared_ptr<MultiSceneListData> MultiOf(int n) {
  auto list = std::make_shared<MultiSceneListData>();
  for (int i = 0; i < n; ++i) {
    MultiSceneListData::SceneData entry;
    entry.clientId = "id" + std::to_string(i);
    entry.scenes.push_back(SceneReference{"E" + std::to_string(i)});
    list->levels.push_back(entry);
  }
  return list;
}

TEST(LevelLoopTest, PastTheEndTheLastBufferLevelsRepeat) {
  struct Case {
    int levels, buffer, level, entry;
  };
  // A level inside the list is its own entry. Past the end, with n levels and buffer b, the entry
  // is n - b + (level - n) % b. For 10 levels, buffer 3 and level 13 that is 7 + 3 % 3 = 7; for
  // buffer 0, which counts as 10, level 25 gives 0 + 15 % 10 = 5.
  const Case cases[] = {
      {10, 3, 9, 9},   {10, 3, 10, 7},  {10, 3, 11, 8}, {10, 3, 12, 9}, {10, 3, 13, 7},
      {10, 0, 10, 0},  {10, 0, 25, 5},  {10, -4, 12, 2},  // zero or negative: every level repeats
      {10, 1, 500, 9}, {1, 0, 7, 0},    {10, 3, 0, 0},
      {10, 15, 12, 2},  // a buffer larger than the list repeats the whole list
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("levels " + std::to_string(c.levels) + ", buffer " + std::to_string(c.buffer) + ", level " +
                 std::to_string(c.level));
    auto simple = SimpleOf(c.levels);
    auto multi = MultiOf(c.levels);
    EXPECT_EQ(simple->LoopedLevel(c.level, c.buffer), c.entry);
    EXPECT_EQ(multi->LoopedLevel(c.level, c.buffer), c.entry);
    const std::string expected = "E" + std::to_string(c.entry);
    EXPECT_EQ(simple->GetScene(c.level, c.buffer).GetName(), expected);
    EXPECT_EQ(multi->GetScenes(c.level, c.buffer).at(0).GetName(), expected);
    EXPECT_EQ(multi->GetClientId(c.level, c.buffer), "id" + std::to_string(c.entry));
  }
}

// Looping needs at least one entry to take a remainder by, so an empty list throws. A negative
// level is refused and not wrapped round to the end. Asking an empty list for its count is still
// fine.
TEST(LevelLoopTest, EmptyListsAndNegativeLevelsAreOutOfRange) {
  auto emptySimple = SimpleOf(0);
  auto emptyMulti = MultiOf(0);
  EXPECT_THROW(emptySimple->GetScene(0, 0), std::out_of_range);
  EXPECT_THROW(emptyMulti->GetScenes(3, 2), std::out_of_range);
  EXPECT_THROW(SimpleOf(4)->GetSceneData(-1, 0), std::out_of_range);
  EXPECT_EQ(emptySimple->GetLevelCount(), 0);
}

TEST_F(LevelOrderTest, ScenesOfAStageForEachOrder) {
  struct Case {
    const char* what;
    // The order is accepted as a name or as its number: 0 for levels, 1 for stages and 2 for
    // chunks.
    Json order;
    const char* simple;
    const char* multi;
    int buffer, level, stage;
    Names scenes;
  };
  // The result is the start scene, the scenes of the entry and the final scene. In the multi asset
  // entry 0 holds A, B and C, entry 1 holds L0, and entry 2 holds L1 and L2. Level 5 therefore
  // loops to entry 2, (5 - 3) % 3 = 2, and its stage 0 is L1.
  const Case cases[] = {
      {"levels: an empty final scene is skipped", "LEVELS", "Levels/Simple", "", 0, 1, 0, {"Start", "L1"}},
      {"levels: looped", 0, "Levels/Simple", "", 3, 13, 0, {"Start", "L7"}},
      {"stages: one scene of the entry", "LEVELS_WITH_STAGES", "", "Levels/Multi", 0, 0, 1, {"Start", "B", "Final"}},
      {"stages: looped", 1, "", "Levels/Multi", 0, 5, 0, {"Start", "L1", "Final"}},
      {"chunks: in-between before all but the first", "LEVELS_WITH_CHUNKS", "", "Levels/Multi", 0, 0, 0,
       {"Start", "A", "Between", "B", "Between", "C", "Final"}},
      {"chunks: the stage is not used", 2, "", "Levels/Multi", 0, 0, 2, {"Start", "A", "Between", "B", "Between", "C", "Final"}},
      {"chunks: one chunk has no in-between", 2, "", "Levels/Multi", 0, 1, 0, {"Start", "L0", "Final"}},
      {"chunks: empty in-between", 2, "", "Levels/MultiNoBetween", 0, 0, 0, {"Start", "A", "B", "C", "Final"}},
      {"stage with chunks: no scenes", "LEVELS_WITH_STAGE_WITH_CHUNKS", "Levels/Simple", "Levels/Multi", 0, 0, 0, {}},
      {"override: no scenes", "OVERRIDE", "Levels/Simple", "Levels/Multi", 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset before each case so that the new manager can register as the single instance.
    TQCore::Utils::SingletonRegistry::ResetAll();
    LevelOrderManager* order = MakeOrder(c.order, c.simple, c.multi, c.buffer);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->GetScenes(c.level, c.stage), c.scenes);
    DestroyImmediate(order->gameObject());
  }
}

TEST_F(LevelOrderTest, StageCountsLevelCountsAndUniqueIds) {
  LevelOrderManager* levels = MakeOrder("LEVELS", "Levels/Simple", "Levels/Multi", 3);
  EXPECT_EQ(levels->Order(), OrderType::LEVELS);
  for (int level : {0, 9, 13, 400}) EXPECT_EQ(levels->GetStageCount(level), 1) << "every stage is the last of its level";
  // Both lists are supplied, and the count of 10 shows that this order reads the simple one.
  EXPECT_EQ(levels->GetlevelCount(), 10);
  // With buffer 3 level 13 maps to 7 + (13 - 10) % 3 = 7.
  EXPECT_EQ(levels->GetUniqueId(13, 0), "L7") << "the looped level's scene";
  EXPECT_EQ(levels->GetSenarioKey(12, 0), "l12s0") << "the key is not looped";
  EXPECT_EQ(levels->GetSenarioKey(0, 2), "l0s2");
  DestroyImmediate(levels->gameObject());

  TQCore::Utils::SingletonRegistry::ResetAll();
  LevelOrderManager* stages = MakeOrder("LEVELS_WITH_STAGES", "", "Levels/Multi", 0);
  EXPECT_EQ(stages->GetStageCount(0), 3);
  EXPECT_EQ(stages->GetStageCount(1), 1);
  EXPECT_EQ(stages->GetStageCount(3), 3) << "level 3 loops to entry 0";
  EXPECT_EQ(stages->GetlevelCount(), 3);
  // A unique id exists for plain levels and for chunks; with stages the optional stays empty.
  EXPECT_EQ(stages->GetUniqueId(0, 1), std::nullopt);
  DestroyImmediate(stages->gameObject());

  TQCore::Utils::SingletonRegistry::ResetAll();
  LevelOrderManager* chunks = MakeOrder("LEVELS_WITH_CHUNKS", "", "Levels/Multi", 0);
  EXPECT_EQ(chunks->GetStageCount(0), 3);
  // With chunks the id is the name of the scene at that stage index, so entry 0 accepts 0 to 2 and
  // throws at 3.
  EXPECT_EQ(chunks->GetUniqueId(0, 2), "C");
  EXPECT_EQ(chunks->GetUniqueId(5, 1), "L2") << "level 5 loops to entry 2";
  EXPECT_THROW(chunks->GetUniqueId(0, 3), std::out_of_range);
  DestroyImmediate(chunks->gameObject());

  TQCore::Utils::SingletonRegistry::ResetAll();
  LevelOrderManager* overridden = MakeOrder("OVERRIDE", "", "Levels/Multi", 0);
  EXPECT_EQ(overridden->GetStageCount(2), 2) << "other orders count the multi list's entry";
  EXPECT_EQ(overridden->GetlevelCount(), 3);
  EXPECT_EQ(overridden->GetUniqueId(0, 0), std::nullopt);
}

TEST_F(LevelOrderTest, BufferIsCappedAtTheLevelCountOfTheOrdersList) {
  struct Case {
    const char* order;
    int buffer, capped;
  };
  // A buffer of 15 becomes 10 for the simple list and 3 for the multi list, which the override
  // order also uses. Smaller buffers, 0 included, are kept.
  const Case cases[] = {{"LEVELS", 15, 10}, {"LEVELS", 3, 3}, {"LEVELS_WITH_STAGES", 15, 3}, {"OVERRIDE", 4, 3}, {"LEVELS_WITH_CHUNKS", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.order) + " buffer " + std::to_string(c.buffer));
    TQCore::Utils::SingletonRegistry::ResetAll();
    LevelOrderManager* order = MakeOrder(c.order, "Levels/Simple", "Levels/Multi", c.buffer);
    EXPECT_EQ(order->LoopedLevelBuffer(), c.capped);
    DestroyImmediate(order->gameObject());
  }
  TQCore::Utils::SingletonRegistry::ResetAll();
  LevelOrderManager* order = MakeOrder("LEVELS", "Levels/Simple", "", 15);
  // The looped range starts at the count minus the buffer. An uncapped 15 would start it at -5,
  // before the first entry.
  EXPECT_EQ(order->GetScenes(12, 0), (Names{"Start", "L2"})) << "capped to 10: level 12 is entry 2";
}

TEST_F(LevelOrderTest, CustomDataIsReturnedOnlyAsTheAskedType) {
  LevelOrderManager* levels = MakeOrder("LEVELS", "Levels/Simple", "", 0);
  ASSERT_NE(levels->GetLevelCustomData<LevelTint>(1), nullptr);
  EXPECT_EQ(levels->GetLevelCustomData<LevelTint>(1)->tint, "red");
  // With buffer 0 level 11 maps to (11 - 10) % 10 = 1. The pointers are compared, so both levels
  // must share one data object.
  EXPECT_EQ(levels->GetLevelCustomData<LevelTint>(11), levels->GetLevelCustomData<LevelTint>(1)) << "looped";
  // Level 1 has custom data, but of another type, and asking for the wrong type gives null and not
  // a bad cast.
  EXPECT_EQ(levels->GetLevelCustomData<StageDifficultyData>(1), nullptr);
  auto difficulty = levels->GetLevelCustomData<StageDifficultyData>(2);
  ASSERT_NE(difficulty, nullptr);
  EXPECT_EQ(difficulty->difficultyList, (Names{"Easy", "Easy medium", "Medium", "Medium Hard", "Hard"})) << "defaults kept";
  EXPECT_EQ(difficulty->levels.at(0).difficulties, (std::vector<int32_t>{0, 2, 4}));
  EXPECT_EQ(levels->GetLevelCustomData<LevelTint>(0), nullptr) << "no custom data";
  DestroyImmediate(levels->gameObject());

  for (const char* order : {"LEVELS_WITH_STAGES", "LEVELS_WITH_CHUNKS", "OVERRIDE"}) {
    SCOPED_TRACE(order);
    TQCore::Utils::SingletonRegistry::ResetAll();
    LevelOrderManager* multi = MakeOrder(order, "Levels/Simple", "Levels/Multi", 0);
    // The override order returns no custom data, although the multi list it counts levels from has
    // some.
    const bool hasData = std::string(order) != "OVERRIDE";
    EXPECT_EQ(multi->GetLevelCustomData<LevelTint>(3) != nullptr, hasData) << "level 3 loops to entry 0";
    EXPECT_EQ(multi->GetLevelCustomData<LevelTint>(1), nullptr);
    DestroyImmediate(multi->gameObject());
  }
}

TEST_F(LevelOrderTest, QueriesFailClearlyWithoutASourceOrOutsideTheLists) {
  // A manager without a LevelDataLocal component beside it, so it has no source to read from.
  GameObject* bare = Spawn({{"name", "Bare"}, {"components", Json::array({{{"type", "LevelOrderManager"}}})}});
  LevelOrderManager* order = bare->GetComponent<LevelOrderManager>();
  EXPECT_EQ(order->LevelData(), nullptr);
  // The exception is caught by hand because its text is checked too: it has to name the component
  // that is needed. The type alone would say little, since std::out_of_range is also a
  // std::logic_error.
  try {
    order->GetScenes(0, 0);
    ADD_FAILURE() << "expected a failure without a source";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("LevelDataLocal"), std::string::npos) << e.what();
  }
  EXPECT_THROW(order->GetStageCount(0), std::logic_error);
  order->SetLevelDataFilter([](const std::string&) { return true; });  // stored; no source to hand it to
  DestroyImmediate(bare);

  TQCore::Utils::SingletonRegistry::ResetAll();
  LevelOrderManager* stages = MakeOrder("LEVELS_WITH_STAGES", "Levels/Simple", "", 0);
  try {
    stages->GetScenes(0, 0);
    ADD_FAILURE() << "expected a failure without the multi list";
  } catch (const std::logic_error& e) {
    // The message has to name the field that was left empty, so that a wrong set-up can be found
    // from the log.
    EXPECT_NE(std::string(e.what()).find("m_multiList"), std::string::npos) << e.what();
  }
  DestroyImmediate(stages->gameObject());

  TQCore::Utils::SingletonRegistry::ResetAll();
  stages = MakeOrder("LEVELS_WITH_STAGES", "", "Levels/Multi", 0);
  // Entry 0 has three scenes, so its stages are 0 to 2. Unlike the level, the stage is not looped.
  EXPECT_THROW(stages->GetScenes(0, 3), std::out_of_range) << "stage past the stage count";
  EXPECT_THROW(stages->GetScenes(0, -1), std::out_of_range);
}

TEST_F(LevelOrderTest, ServerDataIsNotAvailableLocally) {
  struct Case {
    const char* order;
    bool fails;
  };
  // The local source answers in two ways. Plain levels and chunks throw, while stages and the
  // override return empty optionals, one for each of the three levels.
  for (const Case& c : {Case{"LEVELS", true}, Case{"LEVELS_WITH_CHUNKS", true}, Case{"LEVELS_WITH_STAGES", false}, Case{"OVERRIDE", false}}) {
    SCOPED_TRACE(c.order);
    TQCore::Utils::SingletonRegistry::ResetAll();
    LevelOrderManager* order = MakeOrder(c.order, "Levels/Simple", "Levels/Multi", 0);
    if (c.fails) {
      EXPECT_THROW(order->GetServerLevelData(0, 0), std::logic_error);
      EXPECT_THROW(order->GetAllLevels(), std::logic_error);
    } else {
      EXPECT_EQ(order->GetServerLevelData(0, 0), std::nullopt);
      auto all = order->GetAllLevels();
      EXPECT_EQ(all.size(), 3u);
      for (const auto& level : all) EXPECT_FALSE(level.has_value());
    }
    // The local source ignores filters: the lists stay as they are.
    order->SetLevelDataFilter([](const std::string&) { return false; });
    // Both filters reject everything, so if they were applied the level count below would drop.
    order->SetStageDataFilter([](const std::string&) { return false; });
    EXPECT_EQ(order->GetlevelCount(), std::string(c.order) == "LEVELS" ? 10 : 3);
    DestroyImmediate(order->gameObject());
  }
}

TEST_F(LevelOrderTest, TheListsReadFromTheirAssets) {
  auto multi = Resources::Load<MultiSceneListData>("Levels/Multi");
  ASSERT_NE(multi, nullptr);
  EXPECT_TRUE(multi->isDifficultyScaleData);
  ASSERT_NE(multi->stageDifficultyData, nullptr);
  // Client ids come from the asset's entries; entry 2 is the one with two scenes.
  EXPECT_EQ(multi->GetClientId(2, 0), "pair");
  EXPECT_EQ(multi->GetSceneData(0, 0).GetCustomData<LevelTint>()->tint, "red");
  EXPECT_FALSE(multi->GetSceneData(1, 0).CustomData());
  EXPECT_THROW(multi->GetLevelData(0, 0), std::logic_error);

  auto simple = Resources::Load<SimpleSceneListData>("Levels/Simple");
  ASSERT_NE(simple, nullptr);
  EXPECT_TRUE(simple->startScene.Exists());
  // This empty final scene is why the scene list of a plain level ends with the level itself.
  EXPECT_FALSE(simple->finalScene.Exists());
  EXPECT_THROW(simple->GetLevelData(0, 0), std::logic_error);

  // The local source never raises its update notification, but subscribers can attach.
  LevelOrderManager* order = MakeOrder("LEVELS", "Levels/Simple", "", 0);
  int raised = 0;
  auto handler = Delegate<void()>::FromCallable(&raised, [&raised] { ++raised; });
  order->LevelData()->LevelsUpdatedEvent() += handler;
  // The count proves that the handler is attached, so the 0 below means that nothing was raised
  // and not that nobody was listening.
  EXPECT_EQ(order->LevelData()->LevelsUpdatedEvent().Count(), 1u);
  order->GetScenes(3, 0);
  EXPECT_EQ(raised, 0);
  // Detached while the counter it refers to still exists.
  order->LevelData()->LevelsUpdatedEvent() -= handler;
}

}  // namespace
