// The debug-draw sample: every collider drawn (one trigger), a navigation mesh of two areas,
// and a billboard that stays 40 pixels wide while the camera moves.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/sample_run.h"

namespace {

TEST(DebugDrawSample, CollidersNavigationAreasAndAFixedSizeBillboard) {
  MillraceTest::ScratchFolder dir("sample-debug-draw");
  const std::string near = (dir / "near.json").string();
  // A script's last wait only counts when a step follows it; the last move changes nothing.
  auto run = MillraceTest::RunSample("debug-draw", "wait 5f\ndump " + near + "\nwait 4s\nmove 1 1\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors.find("error"), std::string::npos) << run.errors;

  const nlohmann::json first = nlohmann::json::parse(std::ifstream(near))["figures"];
  const nlohmann::json& last = run.figures;
  for (const nlohmann::json* f : {&first, &last}) {
    EXPECT_EQ((*f)["colliderDraws"], 4);
    EXPECT_EQ((*f)["triggerDraws"], 1);
    EXPECT_EQ((*f)["navMeshBuilt"], true);
    EXPECT_EQ((*f)["navAreas"], nlohmann::json::parse("[0, 3]"));
    EXPECT_EQ((*f)["navDraws"], 2);
    EXPECT_NEAR((*f)["billboardPixels"].get<double>(), 40.0, 0.5);
  }
  EXPECT_GT(last["cameraDistance"].get<double>(), first["cameraDistance"].get<double>() + 5.0) << "the camera moved away";
  EXPECT_GT(last["billboardScale"].get<double>(), first["billboardScale"].get<double>() * 1.4) << "and the billboard grew";
}

}  // namespace
