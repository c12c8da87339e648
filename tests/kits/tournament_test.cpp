// Rounds and tournaments in saved values, the rivals and their badges.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Tarquel.h"
#include "engine/object/world.h"
#include "engine/base/asset_root.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "tests/kits/tournament_fixture.h"

namespace MillraceTest {
namespace {

using TQGameplay::TournamentCompetitorBase;
using TQGameplay::TournamentManagerBase;

// The manager reads and writes its progress through Tarquel's saved values, which is why the tests
// can prepare a state by setting keys directly. The base SetUp has to run first so that the store
// exists, and Step then lets the manager go through its start-up before a test uses it.
class TournamentTest : public TournamentFixture {
 protected:
  // Owned by its game object, not by the test.
  TestTournamentManager* manager = nullptr;
  void SetUp() override {
    TournamentFixture::SetUp();
    manager = Engine::GameObject::Create("Tournaments")->AddComponent<TestTournamentManager>();
    Step();
  }
  // Each badge is its own object, so a test can tell by pointer which one was returned.
  static std::vector<TournamentManagerBase::Sprite> Badges(int n) {
    std::vector<TournamentManagerBase::Sprite> list;
    for (int i = 0; i < n; ++i) list.push_back(std::make_shared<Engine::Sprite>());
    return list;
  }
};

// Rounds count from 1, so two wins lead to round 3, the final, and return false. The third win
// returns true, records tournament 0 as beaten and moves the index to 1.
TEST_F(TournamentTest, FinalRoundWonAdvancesTheTournament) {
  Tarquel::SetInt(TournamentManagerBase::CURRENT_TOURNAMENT_FINAL_ROUND, 3);
  EXPECT_EQ(TournamentManagerBase::Instance(), manager);
  EXPECT_FALSE(manager->CheckTournamentComplete(false, true, false));
  EXPECT_FALSE(manager->CheckTournamentComplete(false, true, false));
  EXPECT_EQ(manager->GetCurrentRound(), 3);
  EXPECT_TRUE(manager->IsFinalRound());
  EXPECT_TRUE(manager->CheckTournamentComplete(false, true, false));
  EXPECT_EQ(manager->GetCurrentTournamentIndex(), 1);
  EXPECT_EQ(manager->GetHighestBeatenTournamentIndex(), 0);
  // Because the round stays at 3, the next win is another final: tournament 1 is beaten and the
  // index goes to 2.
  EXPECT_EQ(manager->GetCurrentRound(), 3);  // the round is not reset here
  // Without a new set-up a further win counts as the final again.
  EXPECT_TRUE(manager->CheckTournamentComplete(false, true, false));
  EXPECT_EQ(manager->GetHighestBeatenTournamentIndex(), 1);
  EXPECT_EQ(manager->GetCurrentTournamentIndex(), 2);
  // Saved: a new process reads the same values.
  Restart();
  EXPECT_EQ(manager->GetCurrentTournamentIndex(), 2);
}

// The first argument marks a failed round. The win before it takes the round from 1 to 2, and the
// failure leaves it at 2 but draws a new set of four rivals.
TEST_F(TournamentTest, FailingKeepsTheRoundAndRenewsTheRivals) {
  Tarquel::SetInt(TournamentManagerBase::CURRENT_TOURNAMENT_FINAL_ROUND, 3);
  manager->SetupCompetitors(4);
  EXPECT_FALSE(manager->CheckTournamentComplete(false, false, false));
  // Taken after the won round, so the failed one alone lies between the two lists.
  const auto before = manager->GetCompetitorData();
  EXPECT_FALSE(manager->CheckTournamentComplete(true, true, false));
  EXPECT_EQ(manager->GetCurrentRound(), 2);
  const auto after = manager->GetCompetitorData();
  ASSERT_EQ(after.size(), 4u);
  EXPECT_NE(after[0].GetName(), before[0].GetName());  // the name cursor moved on
  EXPECT_TRUE(manager->HasActiveTournament());
}

// Each set-up replaces the saved list instead of adding to it, and the count is held between 0 and
// MAX_COMPETITORS.
TEST_F(TournamentTest, RivalsTakeNamesInOrderAndCountIsCapped) {
  manager->SetupCompetitors(3);
  const auto list = manager->GetCompetitorData();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].GetName(), "Aiden");
  EXPECT_EQ(list[2].GetName(), "Alexander");
  manager->SetupCompetitors(1000000);
  EXPECT_EQ(manager->GetCompetitorData().size(), static_cast<size_t>(TournamentManagerBase::MAX_COMPETITORS));
  manager->SetupCompetitors(-5);
  EXPECT_TRUE(manager->GetCompetitorData().empty());
  // An empty rival list is what counts as having no active tournament.
  EXPECT_FALSE(manager->HasActiveTournament());
}

TEST_F(TournamentTest, BadgesAreRangeChecked) {
  EXPECT_EQ(manager->GetTournamentBadgeSprite(0), nullptr);  // no badges at all
  EXPECT_EQ(manager->GetRandomTournamentBadgeID(), -1);
  // The percentage is the chance of getting no badge. At 0 a draw would give one each time, so the
  // -1 below can come from the empty list alone.
  manager->SetCompetitorBadgePercentage(0.0f);
  EXPECT_EQ(manager->GetRandomTournamentBadgeID(), -1);  // still none to give
  const auto badges = Badges(3);
  manager->SetBadges(badges);
  // With the chance of no badge still at 0, all 50 draws must give an id from 0 to 2; a -1 would
  // fail too.
  for (int i = 0; i < 50; ++i) {
    const int id = manager->GetRandomTournamentBadgeID();
    EXPECT_TRUE(id >= 0 && id < 3) << id;
  }
  EXPECT_EQ(manager->GetTournamentBadgeSprite(-1), nullptr);
  EXPECT_EQ(manager->GetTournamentBadgeSprite(2), badges[2]);
  EXPECT_EQ(manager->GetTournamentBadgeSprite(3), nullptr);
  EXPECT_EQ(manager->GetTournamentBadgeSprite(-7), nullptr);
  EXPECT_EQ(manager->GetPlayersCurrentBadge(), nullptr);  // nothing beaten
  // Index 9 is past the three badges. Progress can run beyond the badge list, and the lookup then
  // returns null.
  Tarquel::SetInt(TournamentManagerBase::CURRENT_TOURNAMENT_INDEX, 9);
  EXPECT_EQ(manager->GetCurrentTournamentSprite(), nullptr);

  // Saved ids from elsewhere (an older badge list, a changed file) read as none.
  Tarquel::SetList<TournamentCompetitorBase>(TournamentManagerBase::CURRENT_TOURNAMENT_COMPETITORS,
                                             {{"A", 1}, {"B", 3}, {"C", -2}, {"D", -1}});
  // The ids are checked when the list is read. With three badges 0..2 are valid, so 1 survives
  // while 3 and -2 become -1, the value for no badge.
  const auto list = manager->GetCompetitorData();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].GetBadgeID(), 1);
  EXPECT_EQ(list[1].GetBadgeID(), -1);
  EXPECT_EQ(list[2].GetBadgeID(), -1);
  EXPECT_EQ(list[3].GetBadgeID(), -1);
}

// 0.8 is the share without a badge, which leaves 0.2 with one. Over 2000 draws the standard
// deviation is about 0.009, so the tolerance of 0.04 is more than four of them and a chance
// failure is very unlikely.
TEST_F(TournamentTest, BadgeShareFollowsThePercentage) {
  manager->SetBadges(Badges(2));
  manager->SetCompetitorBadgePercentage(0.8f);
  int withBadge = 0;
  for (int i = 0; i < 2000; ++i) withBadge += manager->GetRandomTournamentBadgeID() >= 0;
  EXPECT_NEAR(withBadge / 2000.0, 0.2, 0.04);
}

// Both name and badge must match, and one entry goes per call: the first (Ana, 0) is removed,
// while (Ana, -1) and the second (Ana, 0) stay.
TEST_F(TournamentTest, RemoveCompetitorMatchesNameAndBadge) {
  Tarquel::SetList<TournamentCompetitorBase>(TournamentManagerBase::CURRENT_TOURNAMENT_COMPETITORS,
                                             {{"Ana", -1}, {"Ana", 0}, {"Bo", -1}, {"Ana", 0}});
  // One badge makes id 0 valid. Without it the list would read back with 0 turned into -1.
  manager->SetBadges(Badges(1));
  manager->RemoveCompetitor(TournamentCompetitorBase("Ana", 0));
  auto list = manager->GetCompetitorData();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].GetBadgeID(), -1);
  // The last entry is still Ana, which shows that the duplicate was kept.
  EXPECT_EQ(list[2].GetName(), "Ana");
  manager->RemoveCompetitor(TournamentCompetitorBase("Zed", -1));  // absent: saved unchanged
  EXPECT_EQ(manager->GetCompetitorData().size(), 3u);
}

// The hub is started again on another folder without the bucket for these values. Reads then give
// the defaults, round 1 with a final round of 1, so a single win already completes the tournament.
TEST_F(TournamentTest, WithoutTheBucketNothingIsKept) {
  Ostrum::Destroy();
  TQCore::HubLifecycle::StartUp({scratch->Path() / "plain"});
  EXPECT_TRUE(manager->CheckTournamentComplete(false, true, false));  // round 1 of 1
  EXPECT_EQ(manager->GetCurrentTournamentIndex(), 0);                // the write was dropped
}

// GetResultsArea checks the stored component against the requested type and returns null on a
// mismatch, so callers must test the result.
TEST_F(TournamentTest, ResultsAreaOfAnotherTypeIsNone) {
  struct Area : Engine::Behaviour {};
  struct Other : Engine::Behaviour {};
  EXPECT_EQ(manager->GetResultsArea<Area>(), nullptr);
  Engine::GameObject* go = Engine::GameObject::Create("Area");
  Area* area = go->AddComponent<Area>();
  manager->SetResultsArea(area);
  EXPECT_EQ(manager->GetResultsArea<Area>(), area);
  EXPECT_EQ(manager->GetResultsArea<Other>(), nullptr);
  Engine::DestroyImmediate(go);
  // The manager has to notice that the component is gone. From here area itself dangles and must
  // not be used.
  EXPECT_EQ(manager->GetResultsArea<Area>(), nullptr);
}

// The scene has to exist on disk, under the asset root and in the build index before the manager
// can load it by its short name, hence the order of the set-up.
TEST_F(TournamentTest, TheResultsAreaLoadsBesideTheGameAndUnloadsAgain) {
  std::filesystem::create_directories(scratch->Path() / "assets" / "scenes");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // load. It doesn't create folders, which is why they are made first.
  std::ofstream(scratch->Path() / "assets" / "scenes" / "Results.json") << R"({"type": "Scene", "objects": [{"name": "Podium"}]})";
  Engine::SetAssetRoot(scratch->Path() / "assets");
  Engine::SceneManager::SetBuildIndex({"scenes/Results"});
  manager->SetResultsAreaScene(TQGameplay::SceneReference{"Results"});
  Engine::GameObject* kept = Engine::GameObject::Create("Game");
  int loaded = 0, unloaded = 0;
  // Loading finishes in a later frame; the callback reports it once, and the scene's objects can
  // be found from then on.
  manager->LoadTournamentArea([&] { ++loaded; });
  Step();
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(Engine::SceneManager::GetSceneByName("Results").IsValid());
  EXPECT_NE(Engine::World::Get().Find("Podium"), nullptr);
  EXPECT_EQ(Engine::World::Get().Find("Game"), kept) << "loaded beside what is there";

  manager->UnloadTournamentArea([&] { ++unloaded; });
  // The extra frames also show that the callback does not repeat.
  Step(3);
  EXPECT_EQ(unloaded, 1);
  EXPECT_FALSE(Engine::SceneManager::GetSceneByName("Results").IsValid());
  EXPECT_EQ(Engine::World::Get().Find("Podium"), nullptr);
  EXPECT_EQ(Engine::World::Get().Find("Game"), kept);
}

}  // namespace
}  // namespace MillraceTest
