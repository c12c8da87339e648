// The tournament sample played through: the live board while the player trails, and the
// badge after three rounds won.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/sample_run.h"

namespace {

/// Five presses a third of a second apart.
std::string Presses() {
  std::string s;
  for (int i = 0; i < 5; ++i) s += "tap 50% 50%\nwait 0.3s\n";
  return s;
}

TEST(TournamentSample, ThreeRoundsWonEarnTheBadge) {
  MillraceTest::ScratchFolder dir("sample-tournament");
  const std::string mid = (dir / "mid.json").string();
  // Each round lasts five seconds; the player presses in each of them.
  const std::string script = "wait 2s\ndump " + mid + "\n" + Presses() + "wait 3.5s\n" + Presses() + "wait 3.5s\n" +
                             Presses() + "wait 3.5s\nkey 9\n";
  auto run = MillraceTest::RunSample("tournament", script);
  ASSERT_EQ(run.exitCode, 0) << run.errors;

  // Two seconds in, the rivals have scored and the player has not: the extra line shows the
  // player in last place below a full top five.
  std::ifstream in(mid);
  const nlohmann::json early = nlohmann::json::parse(in)["figures"];
  EXPECT_EQ(early["state"], "round 1 of 3");
  EXPECT_EQ(early["top5"].size(), 5u);
  for (const auto& line : early["top5"]) EXPECT_EQ(line.get<std::string>().find("You"), std::string::npos) << line;
  EXPECT_EQ(early["yourLine"], "10. You 0pts");
  EXPECT_EQ(early["top5"][0].get<std::string>().rfind("1. ", 0), 0u);

  const nlohmann::json& f = run.figures;
  EXPECT_EQ(f["state"], "tournament won");
  EXPECT_EQ(f["round"], 3);
  EXPECT_EQ(f["finalRound"], 3);
  EXPECT_EQ(f["tournament"], 1);
  EXPECT_EQ(f["highestBeaten"], 0);
  EXPECT_EQ(f["badge"], "badge 0");
  EXPECT_EQ(f["yourLine"], "hidden");  // the player is on the board itself
  EXPECT_EQ(f["top5"][0].get<std::string>().rfind("1. You ", 0), 0u) << f["top5"];
  EXPECT_EQ(run.Object("Badge")["active"], true);
  EXPECT_EQ(run.Object("ExtraCell")["active"], false);
}

TEST(TournamentSample, TheNextRunPlaysTheNextTournament) {
  MillraceTest::ScratchFolder data("sample-tournament-data");
  const std::string dataArg = "--data-dir " + data.Path().string();
  std::string script;
  for (int round = 0; round < 3; ++round) script += Presses() + "wait 3.5s\n";
  auto first = MillraceTest::RunSample("tournament", script + "key 9\n", dataArg);
  ASSERT_EQ(first.exitCode, 0) << first.errors;
  ASSERT_EQ(first.figures["state"], "tournament won");
  auto second = MillraceTest::RunSample("tournament", "wait 1s\nkey 9\n", dataArg);
  ASSERT_EQ(second.exitCode, 0) << second.errors;
  EXPECT_EQ(second.figures["state"], "round 1 of 3");
  EXPECT_EQ(second.figures["tournament"], 1);
  EXPECT_EQ(second.figures["highestBeaten"], 0);
}

}  // namespace
