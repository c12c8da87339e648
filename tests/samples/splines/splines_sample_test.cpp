// The splines sample as a person sees it: a round closed line, twelve cubes on it, the sphere
// on the point nearest the pointer, and one more curve per press of space.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/sample_run.h"

namespace {

// Distance from the origin in the xy plane, with z ignored; the circle is centred there, so a cube
// on the line gives 3.
float Radius(const nlohmann::json& object) {
  float x = object["position"][0], y = object["position"][1];
  return std::hypot(x, y);
}

TEST(SplinesSample, TheNearestPointFollowsThePointerAroundTheCircle) {
  auto run = MillraceTest::RunSample("splines",
                                     "move 50% 90%\nwait 3f\ndump {dir}/top.json\n"
                                     "move 95% 50%\nwait 3f\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.figures["curves"], 4);
  // Neighbouring curves share an end point, so each adds three points to the first one: 4 * 3 + 1
  // = 13.
  EXPECT_EQ(run.figures["points"], 13);
  EXPECT_EQ(run.figures["loop"], true);
  EXPECT_EQ(run.figures["linePoints"], 201);
  // The circumference is about 18.85; the tolerance leaves room for curves that only come close to
  // a true circle.
  EXPECT_NEAR(run.figures["length"].get<float>(), 2 * 3.14159f * 3, 0.1f) << "a circle of radius 3";
  auto cubes = run.ObjectsNamed("Cube");
  ASSERT_EQ(cubes.size(), 12u);
  for (const auto& c : cubes) EXPECT_NEAR(Radius(c), 3.0f, 0.02f) << c.dump();
  nlohmann::json top;
  for (const auto& o : run.dumps.at("top")["objects"])
    if (o["name"] == "Nearest") top = o;
  // The pointer at 50% 90% is straight above the centre, so the nearest point is the top of the
  // circle, (0, 3).
  EXPECT_NEAR(top["position"][0].get<float>(), 0.0f, 0.1f) << top.dump();
  EXPECT_NEAR(top["position"][1].get<float>(), 3.0f, 0.05f) << top.dump();
  auto right = run.Object("Nearest");
  EXPECT_NEAR(right["position"][0].get<float>(), 3.0f, 0.05f) << right.dump();
  EXPECT_NEAR(right["position"][1].get<float>(), 0.0f, 0.1f) << right.dump();
  // The pointer has moved to the right of the centre, and the line's parameter starts from 0 at
  // that side, (3, 0).
  EXPECT_NEAR(run.figures["nearestT"].get<float>(), 0.0f, 0.01f);
}

TEST(SplinesSample, SpaceAddsACurveAndTheCubesSpreadAgain) {
  auto run = MillraceTest::RunSample("splines", "wait 2f\nkey space\nwait 2f\nkey space\nwait 2f\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.figures["curves"], 6);
  // Two presses take 4 curves to 6, hence 6 * 3 + 1 = 19 points. The drawn line keeps its 201
  // points however many curves there are.
  EXPECT_EQ(run.figures["points"], 19);
  EXPECT_EQ(run.figures["linePoints"], 201);
  EXPECT_GT(run.figures["length"].get<float>(), 2 * 3.14159f * 3) << "the new anchors bulge out";
  EXPECT_EQ(run.errors.find("warning"), std::string::npos) << run.errors;
}

}  // namespace
