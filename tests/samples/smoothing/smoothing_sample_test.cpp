// The smoothing sample as a person sees it: quicker followers sit nearer the pointer, and the
// pool hands out five spheres, no more, and takes them back.

#include <gtest/gtest.h>

#include "tests/support/sample_run.h"

namespace {

TEST(SmoothingSample, QuickerFollowersSitNearerThePointer) {
  // The distances are read 20 frames after the pointer moves, while the followers still trail it.
  // Once all three had come to rest on the target, the strict comparisons below would no longer
  // hold.
  auto run = MillraceTest::RunSample("smoothing", "move 80% 80%\nwait 20f\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  float fast = run.figures["FollowerFastDistance"], medium = run.figures["FollowerMediumDistance"],
        slow = run.figures["FollowerSlowDistance"];
  EXPECT_LT(fast, 0.2f);
  EXPECT_LT(fast, medium);
  EXPECT_LT(medium, slow);
  auto target = run.Object("Target");
  // 80% across and 80% up lies right of and above the centre, so both coordinates must be clearly
  // positive.
  EXPECT_GT(target["position"][0].get<float>(), 1.0f);
  EXPECT_GT(target["position"][1].get<float>(), 1.0f);
}

TEST(SmoothingSample, ClicksTakeFiveSpheresAtMostAndRightClicksReturnThem) {
  // Six taps meet a pool of five: five taken, one refused, none idle. One right click then gives 1
  // idle and 4 out.
  auto run = MillraceTest::RunSample("smoothing",
                                     "tap 20% 20%\ntap 30% 20%\ntap 40% 20%\ntap 50% 20%\ntap 60% 20%\ntap 70% 20%\n"
                                     "wait 2f\ndump {dir}/full.json\n"
                                     "rclick 50% 50%\nwait 2f\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const auto& full = run.dumps.at("full")["figures"];
  EXPECT_EQ(full["taken"], 5);
  EXPECT_EQ(full["refused"], 1) << "the sixth click finds the pool empty";
  EXPECT_EQ(full["poolIdle"], 0);
  EXPECT_EQ(run.figures["poolIdle"], 1);
  EXPECT_EQ(run.figures["poolOut"], 4);
  auto spheres = run.ObjectsNamed("PoolSphere");
  // A returned sphere is deactivated and stays in the scene, so all five are still found and four
  // are active.
  ASSERT_EQ(spheres.size(), 5u);
  int active = 0;
  for (const auto& s : spheres) active += s["active"].get<bool>() ? 1 : 0;
  EXPECT_EQ(active, 4);
}

}  // namespace
