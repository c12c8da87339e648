// The patterns sample as a person sees it: the phase each cube is in, in order, and the
// ping-pong cube coming back the way it went.

#include <gtest/gtest.h>

#include "tests/support/sample_run.h"

namespace {

TEST(PatternsSample, TheChainsGoThroughTheirPhasesAndTurn) {
  // Rotate 1 s, scale 0.8 s, spline 2 s, delay 0.5 s: a cycle of 4.3 s.
  auto run = MillraceTest::RunSample("patterns",
                                     "wait 30f\ndump {dir}/rotate.json\n"
                                     "wait 54f\ndump {dir}/scale.json\n"
                                     "wait 60f\ndump {dir}/spline.json\n"
                                     "wait 90f\ndump {dir}/delay.json\n"
                                     "wait 60f\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const auto& d = run.dumps;
  EXPECT_EQ(d.at("rotate")["figures"]["loopPhase"], "ROTATION");
  EXPECT_EQ(d.at("scale")["figures"]["loopPhase"], "SCALE");
  EXPECT_EQ(d.at("spline")["figures"]["loopPhase"], "SPLINE");
  EXPECT_EQ(d.at("delay")["figures"]["loopPhase"], "DELAY");
  EXPECT_EQ(d.at("delay")["figures"]["pingPongPhase"], "DELAY");
  // The run's own dump comes on frame 296 (the script starts after the first frame), just past
  // 4.9 s: the looping cube is that far past
  // one cycle into its first phase, to the frame, since the carried time keeps the chain from
  // drifting. The ping-pong one waited twice and now rides back.
  EXPECT_EQ(run.figures["loopPhase"], "ROTATION") << run.figures.dump();
  EXPECT_EQ(run.figures["loopStep"], 0);
  EXPECT_NEAR(run.figures["loopTimer"].get<float>(), 296.0f / 60.0f - 4.3f, 0.001f);
  EXPECT_EQ(run.figures["pingPongPhase"], "SPLINE") << run.figures.dump();
  EXPECT_EQ(run.figures["pingPongBackwards"], true);

  // Riding the spline moves the cube from the left end towards the right.
  auto x = [](const nlohmann::json& dump, const std::string& name) {
    for (const auto& o : dump["objects"])
      if (o["name"] == name) return o["position"][0].get<float>();
    return -99.0f;
  };
  EXPECT_NEAR(x(d.at("scale"), "LoopCube"), -3.0f, 0.01f);
  EXPECT_GT(x(d.at("spline"), "LoopCube"), -2.0f);
  EXPECT_NEAR(x(d.at("delay"), "LoopCube"), 3.0f, 0.01f);
}

}  // namespace
