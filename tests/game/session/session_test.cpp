#include <gtest/gtest.h>

#include "core/GameplayEvents.h"
#include "economy/ui/EconomyUiTypes.h"
#include "game/board/GameScreenManager.h"
#include "game/board/GameScreens.h"
#include "game/board/LevelManager.h"
#include "levels/LevelDataLocal.h"
#include "levels/LevelOrderManager.h"
#include "levels/LevelTypes.h"
#include "levels/SceneHandler.h"
#include "tests/game/board/board_fixture.h"
#include "ui/ScreenManager.h"

using namespace Engine;

namespace {

// A session on real scenes of a build index: level 0 has one stage, level 1 two, level 2 three.
class SessionTest : public MillraceTest::BoardFixture {
 protected:
  std::vector<std::string> events;
  void SetUp() override {
    BoardFixture::SetUp();
    RegisterLevelTypes(TypeRegistry::Get());
    RegisterEconomyUiTypes(TypeRegistry::Get());
    Resources::SetAssetRoot(SESSION_ASSET_DIR);
    ASSERT_TRUE(SceneManager::LoadBuildIndex());
    ASSERT_NE(Instantiate(Resources::Load<Prefab>("Prefabs/LevelOrder")), nullptr);
    LevelManager::Instance();
    for (auto* e : {&GameplayEvents::LevelComplete, &GameplayEvents::StageComplete, &GameplayEvents::RestartedGame}) {
      std::string name = e == &GameplayEvents::LevelComplete ? "LevelComplete" : e == &GameplayEvents::StageComplete ? "StageComplete" : "RestartedGame";
      *e += Delegate<void()>::FromCallable(this, [this, name] { events.push_back(name); });
    }
  }
  void TearDown() override {
    for (auto* e : {&GameplayEvents::LevelComplete, &GameplayEvents::StageComplete, &GameplayEvents::RestartedGame}) e->Clear();
    BoardFixture::TearDown();
  }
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
  int64_t before = bank->Money("");
  events.clear();
  screen->OnButtonPressed(TQGameplay::VideoEarningsButtons::ButtonTypePressed::COLLECT);
  EXPECT_EQ(bank->Money(""), before + 200) << "the reward of the level being left";
  EXPECT_EQ(events, (std::vector<std::string>{"StageComplete", "RestartedGame"}));
  EXPECT_EQ(TopScreen(), "Screen-StartScreen");
  Step(4);
  EXPECT_EQ(World::Get().Find("S1-root"), nullptr) << "the completed stage is unloaded";
  EXPECT_NE(World::Get().Find("S2-root"), nullptr) << "and the next one loaded";
  EXPECT_EQ(LevelManager::Instance()->loadedScenarioKey().value_or(""), "l1s1");
}

}  // namespace
