// The flock sample: the agents gather round the leader under the pointer, and after space
// they only match its velocity, so a leader that moves away leaves them behind.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "tests/support/sample_run.h"

namespace {

double Distance(const nlohmann::json& a, const nlohmann::json& b) {
  return std::hypot(a[0].get<double>() - b[0].get<double>(), a[2].get<double>() - b[2].get<double>());
}

TEST(FlockSample, FollowsTheLeaderThenOnlyMatchesIt) {
  MillraceTest::ScratchFolder dir("sample-flock");
  const std::string mid = (dir / "mid.json").string();
  auto run = MillraceTest::RunSample("flock", "move 80% 40%\nwait 4s\ndump " + mid +
                                                  "\nkey space\nmove 20% 70%\nwait 3s\nkey 9\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  std::ifstream in(mid);
  const nlohmann::json early = nlohmann::json::parse(in);
  const nlohmann::json& f = early["figures"];
  EXPECT_EQ(f["agents"], 200);
  EXPECT_EQ(f["mode"], "NORMAL");
  EXPECT_EQ(f["search"], "grid");
  EXPECT_GT(f["stepMs"].get<double>(), 0.0);
  EXPECT_LT(f["meanDistance"].get<double>(), 9.0);  // gathered round the leader, kept apart
  nlohmann::json leader;
  for (const auto& o : early["objects"])
    if (o["name"] == "Leader") leader = o["position"];
  EXPECT_LT(Distance(f["centre"], leader), 1.5);
  EXPECT_GT(leader[0].get<double>(), 3.0);  // it went right, after the pointer

  EXPECT_EQ(run.ObjectsNamed("Agent").size(), 200u);
  EXPECT_EQ(run.figures["mode"], "DONT_MOVE_TOWARDS_LEADER");
  EXPECT_GT(run.figures["meanDistance"].get<double>(), f["meanDistance"].get<double>() + 3.0);
  EXPECT_LT(run.Object("Leader")["position"][0].get<double>(), 0.0);  // it went left, the flock did not close up
}

}  // namespace
