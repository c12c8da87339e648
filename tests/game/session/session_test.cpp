/*
 * Plays sessions over small real scenes and checks that counters, screens, events, rewards and
 * loaded stages move together. The fixture loads the build index, creates the level order and the
 * level manager, and records four gameplay events by name in one list, so their order can be
 * checked too. Tests set the level and stage counters, then act through the game manager or a
 * screen. Screens and events are checked straight after the call, while scene loads need a few
 * stepped frames before a stage's root object can be looked up.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/GameplayEvents.h"
#include "core/Analytics.h"
#include "core/hub/GameCoreAccess.h"
#include "economy/ui/EconomyUiTypes.h"
#include "engine/object/type_registry.h"
#include "game/board/GameScreenManager.h"
#include "game/board/GameScreens.h"
#include "game/board/LevelManager.h"
#include "levels/LevelDataLocal.h"
#include "levels/LevelOrderManager.h"
#include "levels/LevelTypes.h"
#include "levels/SceneHandler.h"
#include "tests/game/board/board_fixture.h"
#include "ui/ScreenManager.h"
#include "engine/base/asset_root.h"

using namespace Engine;

namespace {

// A session on real scenes of a build index: level 0 has one stage, level 1 two, level 2 three.
class SessionTest : public MillraceTest::BoardFixture {
 protected:
  // Names in order of arrival. Tests clear it just before the action they check, so that events
  // from their own preparation do not count.
  std::vector<std::string> events;
  void SetUp() override {
    BoardFixture::SetUp();
    RegisterLevelTypes(TypeRegistry::Get());
    RegisterEconomyUiTypes(TypeRegistry::Get());
    // The asset root comes before the build index and the level order prefab, since both are
    // loaded from it.
    SetAssetRoot(SESSION_ASSET_DIR);
    ASSERT_TRUE(SceneManager::LoadBuildIndex());
    ASSERT_NE(Instantiate(Resources::Load<Prefab>("Prefabs/LevelOrder")), nullptr);
    // Called for its side effect: asking for the instance creates the manager.
    LevelManager::Instance();
    // `n = name` gives each handler its own copy of the name, because the list from `Watched` is
    // gone once the loop ends.
    for (auto [e, name] : Watched()) *e += Delegate<void()>::FromCallable(this, [this, n = name] { events.push_back(n); });
  }
  void TearDown() override {
    // The events outlive the fixture and their handlers hold `this`, so they must be emptied
    // before it is destroyed. Clear drops every handler, not just the ones added in SetUp.
    for (auto [e, name] : Watched()) e->Clear();
    BoardFixture::TearDown();
  }
  static std::vector<std::pair<Engine::Event<>*, std::string>> Watched() {
    return {{&GameplayEvents::LevelComplete, "LevelComplete"}, {&GameplayEvents::StageComplete, "StageComplete"},
            {&GameplayEvents::RestartedGame, "RestartedGame"}, {&GameplayEvents::GameOver, "GameOver"}};
  }
  /// The progress reports sent to analytics so far, as "what level stage".
  static std::vector<std::string> ProgressReports() {
    std::vector<std::string> out;
    for (const auto& line : Ostrum::Analytics()->pending()) {
      auto j = nlohmann::json::parse(line);
      if (j["kind"] == "Progress")
        out.push_back(j["event"].get<std::string>() + " " + std::to_string(j["params"]["level"].get<int>()) + " " +
                      std::to_string(j["params"]["stage"].get<int>()));
    }
    return out;
  }
  // Moves the counters and nothing else: a test that needs the stage's scene calls `Start` on the
  // game manager afterwards.
  void At(int level, int stage) {
    Ostrum::GameCore()->Progress().OverrideLevel(level);
    Ostrum::GameCore()->Progress().OverrideStage(stage);
  }
  std::string TopScreen() {
    auto* top = TQUserInterface::ScreenManager::Instance()->GetCurrentScreen();
    return top ? top->name() : "";
  }
};

TEST_F(SessionTest, TheLevelCompleteRewardGrowsWithTheLevel) {
  // The reward is 100 for each level, counted from one: level 0 gives 100 and level 2 gives 300.
  for (auto [level, reward] : {std::pair{0, 100}, std::pair{2, 300}}) {
    At(level, 0);
    auto* screen = dynamic_cast<LevelCompleteScreen*>(GameScreenManager::ReplaceScreen(ScreenID::LEVEL_COMPLETE, false));
    ASSERT_NE(screen, nullptr);
    Step();
    EXPECT_EQ(screen->m_rewardAmount, reward);
  }
}

TEST_F(SessionTest, LevelCompleteComesBeforeStageCompleteOnlyForTheLastStage) {
  struct Case {
    int level, stage;
    std::vector<std::string> expected;
    int newLevel, newStage;
  };
  // Level 1 has two stages, so finishing stage 1 completes it and leads to level 2, stage 0. Stage
  // 0 of level 2's three just moves on to stage 1. Level 0's single stage is first and last at
  // once, so it raises both events.
  for (const Case& c : {Case{1, 1, {"LevelComplete", "StageComplete"}, 2, 0}, Case{2, 0, {"StageComplete"}, 2, 1},
                        Case{0, 0, {"LevelComplete", "StageComplete"}, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " stage " << c.stage);
    At(c.level, c.stage);
    events.clear();
    GameManager::Instance()->StageComplete();
    EXPECT_EQ(events, c.expected) << "the last stage is recognised before the counters move";
    EXPECT_EQ(Tarquel::CurrentLevel(), c.newLevel);
    EXPECT_EQ(Tarquel::CurrentStage(), c.newStage);
    EXPECT_EQ(TopScreen(), "Screen-LevelComplete");
  }
}

TEST_F(SessionTest, RestartReloadsTheNextStage) {
  At(1, 0);
  GameManager* gm = GameManager::Instance();
  gm->Start();  // loads the current stage, as when the manager first becomes active
  Step(3);
  EXPECT_NE(World::Get().Find("S1-root"), nullptr);
  gm->StartGame();
  EXPECT_EQ(TopScreen(), "Screen-GameScreen");
  auto* screen = dynamic_cast<LevelCompleteScreen*>(GameScreenManager::ReplaceScreen(ScreenID::LEVEL_COMPLETE, false));
  Step();
  auto* bank = TQGameplay::BaseBank::Instance();
  // Read just before the button is pressed, so the difference is this one payment: level 1 pays
  // 200.
  int64_t before = bank->Money("");
  events.clear();
  screen->OnButtonPressed(TQGameplay::VideoEarningsButtons::ButtonTypePressed::COLLECT);
  EXPECT_EQ(bank->Money(""), before + 200) << "the reward of the level being left";
  // Collecting both completes the stage and restarts. Stage 0 is not the last of level 1's two, so
  // LevelComplete is absent.
  EXPECT_EQ(events, (std::vector<std::string>{"StageComplete", "RestartedGame"}));
  EXPECT_EQ(TopScreen(), "Screen-StartScreen");
  Step(4);
  EXPECT_EQ(World::Get().Find("S1-root"), nullptr) << "the completed stage is unloaded";
  EXPECT_NE(World::Get().Find("S2-root"), nullptr) << "and the next one loaded";
  // The key counts level and stage from zero, while the scenes are numbered across levels: level 1
  // holds S1 and S2, so its stage 1 is S2.
  EXPECT_EQ(LevelManager::Instance()->loadedScenarioKey().value_or(""), "l1s1");
}

TEST_F(SessionTest, GameOverShowsItsScreenReportsTheFailureAndItsButtonGoesBackWithoutAReload) {
  EXPECT_EQ(GameScreenManager::GetScreenDir(ScreenID::GAME_OVER), "Prefabs/Screens/Screen-GameOver");
  At(1, 1);
  GameManager* gm = GameManager::Instance();
  gm->Start();
  Step(3);
  ASSERT_NE(World::Get().Find("S2-root"), nullptr);
  gm->StartGame();
  events.clear();
  gm->GameOver();
  EXPECT_EQ(TopScreen(), "Screen-GameOver");
  EXPECT_EQ(events, std::vector<std::string>{"GameOver"});
  const auto reports = ProgressReports();
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), "stage_fail 1 1") << "the current stage failed";
  EXPECT_EQ(Tarquel::CurrentStage(), 1) << "a failure does not move the counters";

  auto* over = dynamic_cast<GameOverScreen*>(TQUserInterface::ScreenManager::Instance()->GetCurrentScreen());
  ASSERT_NE(over, nullptr);
  over->ResetGame();
  EXPECT_EQ(TopScreen(), "Screen-StartScreen");
  // A count of one shows that the start screen took the place of the game over screen and was not
  // stacked on top of it.
  EXPECT_EQ(TQUserInterface::ScreenManager::Instance()->GetScreenStackCount(), 1);
  // Gives an unwanted reload the frames it would need to show itself before the scene is looked
  // up.
  Step(4);
  EXPECT_NE(World::Get().Find("S2-root"), nullptr) << "the stage stays as it was";
  EXPECT_EQ(events, std::vector<std::string>{"GameOver"}) << "no restart";
}

TEST_F(SessionTest, RestartBeforeAnyStageLoadedReloadsNothing) {
  At(0, 0);
  GameManager* gm = GameManager::Instance();
  // The manager can still be called while its object is inactive, so `Restart` runs with no stage
  // loaded before it.
  gm->gameObject()->SetActive(false);  // its start, which loads the stage, does not run
  events.clear();
  gm->Restart();
  EXPECT_EQ(TopScreen(), "Screen-StartScreen");
  EXPECT_EQ(events, std::vector<std::string>{"RestartedGame"});
  Step(5);
  for (const char* root : {"S0-root", "S1-root", "S2-root"}) EXPECT_EQ(World::Get().Find(root), nullptr) << root;
  EXPECT_FALSE(LevelManager::Instance()->loadedScenarioKey().has_value());
}

TEST_F(SessionTest, WithoutALevelManagerNoStageLoadsButTheStartScreenShows) {
  // Undoes the fixture's creation of the manager. From here on the code must ask `Exist`, as
  // calling `Instance` would make a new one.
  DestroyImmediate(LevelManager::Instance()->gameObject());
  ASSERT_FALSE(LevelManager::Exist());
  At(0, 0);
  GameManager::Instance()->Start();
  Step(5);
  EXPECT_EQ(World::Get().Find("S0-root"), nullptr);
  EXPECT_FALSE(LevelManager::Exist()) << "asking whether there is one makes none";
  EXPECT_EQ(TopScreen(), "Screen-StartScreen");
}

TEST_F(SessionTest, AssignActiveSceneMakesAStageSceneActive) {
  At(1, 0);
  GameManager* gm = GameManager::Instance();
  gm->Start();
  Step(3);
  ASSERT_NE(World::Get().Find("S1-root"), nullptr);
  const std::string before = SceneManager::GetActiveScene().name;
  // An index outside the list is ignored and leaves the active scene as it was.
  gm->AssignActiveScene(5);  // no such entry
  EXPECT_EQ(SceneManager::GetActiveScene().name, before);
  gm->AssignActiveScene(0);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "S1");
  EXPECT_EQ(GameObject::Create("made-now")->sceneHandle(), SceneManager::GetSceneByName("S1").handle) << "new objects go into it";
}

}  // namespace
