// The unit-tests sample runs its three tests in order on screen and shows the results file;
// the command-line run of the edit-mode tests finds none in the game and writes nothing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/support/sample_run.h"

namespace {

TEST(UnitTestsSample, RunsPassingFailingAndThirtyFrameTestsAndShowsTheResultsFile) {
  MillraceTest::ScratchFolder dir("sample-unit-tests");
  const std::string mid = (dir / "mid.json").string();
  // A script's last wait only counts when a step follows it; the last move changes nothing.
  auto run = MillraceTest::RunSample("unit-tests", "wait 10f\ndump " + mid + "\nwait 1s\nmove 1 1\n",
                                     "--data-dir " + (dir / "data").string());
  ASSERT_EQ(run.exitCode, 0) << run.errors;

  const nlohmann::json early = nlohmann::json::parse(std::ifstream(mid))["figures"];
  EXPECT_EQ(early["tests"], nlohmann::json::parse(
                                R"(["Sample/passes: passed", "Sample/fails: failed", "Sample/thirty frames: running"])"));
  EXPECT_EQ(early["resultsFile"], "(not yet written)");

  EXPECT_EQ(run.figures["passed"], 2);
  EXPECT_EQ(run.figures["failed"], 1);
  EXPECT_EQ(run.figures["pending"], 0);
  EXPECT_GE(run.figures["finishedAtFrame"].get<int>(), 30);
  const std::string file = run.figures["resultsFile"];
  EXPECT_EQ(file, (dir / "data" / "TQTools" / "tmp" / "TarquelUnitTestResults_PLAY.json").string());
  const nlohmann::json results = nlohmann::json::parse(std::ifstream(file));
  ASSERT_EQ(results["UnitTestInfo"].size(), 3u);
  EXPECT_EQ(results["UnitTestInfo"][1]["TestName"], "fails");
  EXPECT_EQ(results["UnitTestInfo"][1]["Result"], false);
  EXPECT_EQ(results["UnitTestInfo"][2]["Priority"], 2);
  EXPECT_EQ(results["UnitTestInfo"][2]["Result"], true);
  EXPECT_EQ(run.Object("Test thirty frames")["active"], true);
}

int Millrace(const std::string& args, const MillraceTest::ScratchFolder& dir) {
  const std::string cmd = std::string(MILLRACE_EXE) + " --quiet --data-dir " + (dir / "data").string() + " " + args +
                          " 2> " + (dir / "errors.txt").string();
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(UnitTestsCommandLine, TheGameHasNoEditModeTestsSoNothingIsWritten) {
  MillraceTest::ScratchFolder dir("sample-unit-tests");
  EXPECT_EQ(Millrace("--run-unit-tests --results " + (dir / "results").string(), dir), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "results"));
  EXPECT_EQ(Millrace("--results " + (dir / "results").string(), dir), 2) << "--results alone is refused";
}

}  // namespace
