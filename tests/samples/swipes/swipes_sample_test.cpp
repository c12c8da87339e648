// The swipes sample as a person uses it: holding and moving steers the ball with the older
// joystick; quick flicks print their own direction; a slow drag is no swipe.

#include <gtest/gtest.h>

#include "tests/support/sample_run.h"

namespace {

TEST(SwipesSample, TheJoystickMovesTheBallWhileHeld) {
  auto run = MillraceTest::RunSample("swipes", "wait 2f\ndown 50% 50%\nwait 2f\nmove 70% 50%\nwait 30f\ndump {dir}/held.json\nup 70% 50%\nwait 5f\nmove 1 1\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const auto& held = run.dumps.at("held");
  EXPECT_EQ(held["figures"]["joystick"], "held");
  // From 50% to 70% of a 540 pixel width is 0.2 * 540 = 108 pixels, which puts the stick at full
  // deflection along x.
  EXPECT_NEAR(held["figures"]["stick"][0].get<float>(), 1.0f, 1e-4f) << "108 pixels is past the rim of 108 pixels' radius";
  EXPECT_EQ(held["figures"]["swipeCount"], 0) << "a slow hold is no swipe";
  // Stays 0 when no object is named Ball, so a missing ball fails the check below just as a still
  // one does.
  float x = 0;
  for (const auto& o : held["objects"])
    if (o["name"] == "Ball") x = o["position"][0];
  EXPECT_GT(x, 1.0f);
  EXPECT_EQ(run.figures["joystick"], "released");
  EXPECT_FALSE(run.Object("JoystickBack")["active"].get<bool>());
}

TEST(SwipesSample, EachFlickPrintsItsOwnDirection) {
  // The first four drags cross 50% or 60% of the screen in 0.1 s. Heights are counted from the
  // bottom, so 30% to 80% is up. The fifth covers 5% in 0.5 s.
  auto run = MillraceTest::RunSample("swipes",
                                     "drag 80% 50% 20% 50% 0.1\nwait 5f\n"
                                     "drag 20% 50% 80% 50% 0.1\nwait 5f\n"
                                     "drag 50% 30% 50% 80% 0.1\nwait 5f\n"
                                     "drag 50% 80% 50% 30% 0.1\nwait 5f\n"
                                     "drag 50% 50% 55% 50% 0.5\nwait 5f\n"
                                     "move 1 1\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  // Plain strings in braces make a JSON array, compared in the order of the flicks. The slow drag
  // comes last, so lastSwipe must still be the fourth flick's.
  EXPECT_EQ(run.figures["swipes"], nlohmann::json({"left", "right", "up", "down"}));
  EXPECT_EQ(run.figures["swipeCount"], 4) << "the slow, short drag is no swipe";
  EXPECT_EQ(run.figures["lastSwipe"], "down");
}

}  // namespace
