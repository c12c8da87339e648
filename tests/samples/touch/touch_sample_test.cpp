// The touch sample driven by two fingers at once: the joystick on the left half steers the
// ball, the drag control on the right half orbits the camera, the text shows both controls,
// and lifting one finger leaves the other control held.

#include <gtest/gtest.h>

#include "tests/support/sample_run.h"

namespace {

TEST(TouchSample, TwoFingersSteerTheBallAndOrbitTheCameraAtOnce) {
  // Finger 0 lands at 25% in the left half and finger 1 at 75% in the right, and both are down for
  // two frames before either moves, so each control has its finger first. The dumps then catch
  // both held, only finger 0 held and, at the end of the run, neither.
  auto run = MillraceTest::RunSample("touch",
                                     "wait 2f\ndump {dir}/start.json\n"
                                     "finger 0 down 25% 30%\nfinger 1 down 75% 50%\nwait 2f\n"
                                     "finger 0 move 40% 30%\nfinger 1 move 85% 50%\nwait 30f\ndump {dir}/both.json\n"
                                     "finger 1 up 85% 50%\nwait 5f\ndump {dir}/one.json\n"
                                     "finger 0 up 40% 30%\nwait 5f\nmove 1 1\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const auto& start = run.dumps.at("start");
  const auto& both = run.dumps.at("both");
  const auto& f = both["figures"];
  EXPECT_EQ(f["touches"], 2);
  EXPECT_EQ(f["joystickPressed"], true);
  EXPECT_EQ(f["dragPressed"], true);
  EXPECT_EQ(f["joystickFinger"], 0);
  EXPECT_EQ(f["dragFinger"], 1);
  // Finger 0 moved 15% of 540, or 81 pixels, straight to the right, and that is already full
  // output along x.
  EXPECT_NE(f["joystick"].get<std::string>().find("Raw Output: (1.00, 0.00)"), std::string::npos) << f["joystick"];
  EXPECT_NE(f["drag"].get<std::string>().find("MouseDown: True"), std::string::npos);
  // (0.85 - 0.75) * 360 = 36 degrees.
  EXPECT_NEAR(f["yaw"].get<float>(), 36.0f, 1e-3f) << "a tenth of the screen width dragged is a tenth of a turn";

  auto position = [](const nlohmann::json& dump, const std::string& name) {
    for (const auto& o : dump["objects"])
      if (o["name"] == name) return o["position"];
    // A missing object gives null, on which the get<float> calls below throw, so it cannot pass
    // for one at the origin.
    return nlohmann::json();
  };
  auto ballStart = position(start, "Ball"), ballBoth = position(both, "Ball");
  auto camStart = position(start, "Main Camera"), camBoth = position(both, "Main Camera");
  // Adds the movement along x and z, so the check holds whichever way the ball heads on the
  // ground.
  EXPECT_GT(std::abs(ballBoth[0].get<float>() - ballStart[0].get<float>()) +
                std::abs(ballBoth[2].get<float>() - ballStart[2].get<float>()), 1.0f) << "the ball rolled";
  EXPECT_GT(std::abs(camBoth[0].get<float>() - camStart[0].get<float>()), 1.0f) << "the camera orbited";
  auto back = position(both, "JoystickBack"), handle = position(both, "JoystickHandle");
  // These positions are screen pixels: the plate stays at 0.25 * 540 = 135 while the handle
  // follows the finger to 0.40 * 540 = 216.
  EXPECT_NEAR(back[0].get<float>(), 0.25f * 540.0f, 0.5f) << "the plate sits where finger 0 pressed";
  EXPECT_NEAR(handle[0].get<float>(), 0.40f * 540.0f, 0.5f) << "the handle under finger 0";

  const auto& one = run.dumps.at("one")["figures"];
  EXPECT_EQ(one["dragPressed"], false);
  EXPECT_EQ(one["joystickPressed"], true) << "lifting finger 1 leaves the joystick held";
  // Compared exactly: lifting the finger adds no turn, and the camera keeps its angle during the
  // five frames after.
  EXPECT_EQ(one["yaw"], f["yaw"]);
  // run.figures is from the end of the run, after finger 0 has lifted too, which also hides the
  // plate.
  EXPECT_EQ(run.figures["joystickPressed"], false);
  EXPECT_FALSE(run.Object("JoystickBack")["active"].get<bool>());
}

}  // namespace
