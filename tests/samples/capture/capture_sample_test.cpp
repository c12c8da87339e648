// The capture sample: holding plays the animation, the timeline and the video; letting go
// slows them to a stop; the timeline's end shows the level-complete screen, after which
// touches change nothing, and its button builds the scene again.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/sample_run.h"

namespace {

// Parsing throws if the dump is missing, so an unwritten file fails the test instead of reading as
// empty.
nlohmann::json Figures(const std::string& file) { return nlohmann::json::parse(std::ifstream(file))["figures"]; }

TEST(CaptureSample, HoldPlaysReleaseStopsAndTheEndSignalShowsTheScreen) {
  MillraceTest::ScratchFolder dir("sample-capture");
  // The folder object is declared first and lives to the end of the test, so the dumps can still
  // be read after the run.
  const std::string held = (dir / "held.json").string(), released = (dir / "released.json").string(),
                    ended = (dir / "ended.json").string();
  // Two seconds of holding, a release, then four more seconds carry the timeline past its end, so
  // the second release comes when the level is already complete.
  auto run = MillraceTest::RunSample("capture", "down 50% 60%\nwait 2s\ndump " + held +
                                                    "\nup 50% 60%\nwait 1s\ndump " + released +
                                                    "\ndown 50% 60%\nwait 4s\nup 50% 60%\nwait 1s\ndump " + ended +
                                                    "\npress ContinueButton\nwait 10f\nmove 1 1\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;

  const nlohmann::json h = Figures(held);
  EXPECT_EQ(h["speed"], 1.0);
  EXPECT_EQ(h["timeScale"], 1.0);
  EXPECT_EQ(h["timelinePlaying"], true);
  EXPECT_EQ(h["videoPlaying"], true);
  EXPECT_GT(h["videoFrame"].get<int>(), 25);
  EXPECT_EQ(h["hint"], "CPI_FTUE_Out");

  const nlohmann::json r = Figures(released);
  EXPECT_EQ(r["speed"], 0.0);
  EXPECT_EQ(r["timeScale"], 0.0);
  EXPECT_EQ(r["videoPlaying"], false);
  // At full speed the one-second wait would add about a second; the upper bound rules that out,
  // and the next check shows that some coasting did happen.
  EXPECT_LT(r["timelineTime"].get<double>(), 2.5) << "slowed to a stop, not run on";
  EXPECT_GT(r["timelineTime"].get<double>(), h["timelineTime"].get<double>());
  EXPECT_EQ(r["hint"], "CPI_FTUE_In");

  const nlohmann::json e = Figures(ended);
  EXPECT_EQ(e["levelComplete"], true);
  EXPECT_EQ(e["touchEnabled"], false);
  // The first release brought the speed to 0, so 1 here means that this one was ignored.
  EXPECT_EQ(e["speed"], 1.0) << "the release after the end changed nothing";
  EXPECT_EQ(e["hint"], "hidden");

  // The reload count survives the rebuild, while the timeline and the touch state start afresh.
  EXPECT_EQ(run.figures["reloads"], 1);
  EXPECT_EQ(run.figures["levelComplete"], false);
  EXPECT_EQ(run.figures["timelineTime"], 0.0);
  EXPECT_EQ(run.figures["touchEnabled"], true);
}

}  // namespace
