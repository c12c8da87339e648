// The ghosts sample over two runs on one data folder: the first records the pointer's path
// and saves it, the second replays it as a ghost and saves its own run beside it.

#include <gtest/gtest.h>

#include "tests/support/sample_run.h"

namespace {

// A script's last wait only counts when a step follows it; this one changes nothing.
#define END_OF_SCRIPT "key 9\n"

// The pointer sweeps right along the near edge with two presses, for eight seconds.
const char* const PATH = R"(move 20% 70%
wait 1s
down 40% 70%
up 40% 70%
move 60% 65%
wait 1s
down 80% 60%
up 80% 60%
wait 3s
move 50% 40%
wait 3s
)" END_OF_SCRIPT;

TEST(GhostsSample, RecordsThenReplaysTheRecording) {
  MillraceTest::ScratchFolder data("sample-ghosts");
  const std::string dataArg = "--data-dir " + data.Path().string();

  auto first = MillraceTest::RunSample("ghosts", PATH, dataArg);
  ASSERT_EQ(first.exitCode, 0) << first.errors;
  EXPECT_EQ(first.figures["recordings"], nlohmann::json::array());
  EXPECT_EQ(first.figures["ghost"], "none");
  EXPECT_EQ(first.figures["recorder"], "saved");
  EXPECT_EQ(first.figures["saved"], "Track_lsample_g0");
  EXPECT_EQ(first.figures["eventsRecorded"], 2);
  EXPECT_GE(first.figures["samples"].get<int>(), 150);  // 6 s at 30 a second, one per frame at most
  const auto player = first.Object("Player");
  EXPECT_GT(player["position"][2].get<double>(), -3.0);  // it followed the pointer up the screen

  auto second = MillraceTest::RunSample("ghosts", "wait 7s\n" END_OF_SCRIPT, dataArg);
  ASSERT_EQ(second.exitCode, 0) << second.errors;
  EXPECT_EQ(second.figures["recordings"], nlohmann::json::array({"Track_lsample_g0"}));
  EXPECT_EQ(second.figures["ghost"], "finished");
  EXPECT_EQ(second.figures["eventsFired"], 2);
  EXPECT_EQ(second.figures["saved"], "Track_lsample_g1");  // the first recording is kept
  // The ghost ended where the first run's cube was when its recording stopped.
  const auto ghost = second.Object("Ghost");
  EXPECT_NEAR(ghost["position"][0].get<double>(), player["position"][0].get<double>(), 1.0);
  EXPECT_NEAR(ghost["position"][2].get<double>(), player["position"][2].get<double>(), 1.0);
}

TEST(GhostsSample, ARunThatEndsBeforeTheRecordingsEndSavesNothing) {
  MillraceTest::ScratchFolder data("sample-ghosts");
  const std::string dataArg = "--data-dir " + data.Path().string();
  auto early = MillraceTest::RunSample("ghosts", "move 30% 60%\nwait 1s\nquit\n", dataArg);
  ASSERT_EQ(early.exitCode, 0) << early.errors;
  auto next = MillraceTest::RunSample("ghosts", "wait 2f\n" END_OF_SCRIPT, dataArg);
  ASSERT_EQ(next.exitCode, 0) << next.errors;
  EXPECT_EQ(next.figures["recordings"], nlohmann::json::array()) << "the short run left no recording behind";
}

}  // namespace
