// The cleaning sample run headless on scripts: the painted texture, read back by the sample,
// shows clean wood only around where the water hits; wetness rises while spraying and dries by
// 0.98 a frame after; the finger moves the crate in the bottom square and turns it above.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "tests/support/sample_run.h"
#include "tests/support/scratch_dir.h"

namespace {

nlohmann::json Figures(const std::filesystem::path& dump) {
  std::ifstream in(dump);
  nlohmann::json d = nlohmann::json::parse(in, nullptr, false);
  return d.is_object() ? d.value("figures", nlohmann::json::object()) : nlohmann::json::object();
}

TEST(CleaningSample, SprayingCleansAroundTheHitThenTheCrateDries) {
  MillraceTest::ScratchFolder dir("cleaning-sample");
  std::string script = "wait 1s\ndump " + (dir / "early.json").string() + "\nwait 2s\ndump " + (dir / "sprayed.json").string() +
                       "\nkey space\nwait 5f\ndump " + (dir / "off.json").string() + "\nwait 10f\ndump " +
                       (dir / "later.json").string() + "\n";
  auto run = MillraceTest::RunSample("cleaning", script);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  nlohmann::json early = Figures(dir / "early.json"), sprayed = Figures(dir / "sprayed.json");
  nlohmann::json off = Figures(dir / "off.json"), later = Figures(dir / "later.json");
  ASSERT_TRUE(sprayed.contains("cleanTexels")) << sprayed.dump();

  // Clean wood where the ray hits, growing, and nowhere else.
  EXPECT_EQ(sprayed["hitting"], true);
  int clean = sprayed["cleanTexels"];
  EXPECT_GT(early["cleanTexels"].get<int>(), 0);
  EXPECT_GT(clean, early["cleanTexels"].get<int>()) << "the spot grows with spraying";
  std::string face = sprayed["hitFace"];
  EXPECT_EQ(sprayed["cleanTexelsByFace"][face].get<int>(), clean) << "only the face the water hits is clean";
  // One texel of the crate's face is 2 / (256 / 3) units wide: allow two of them.
  EXPECT_LE(sprayed["cleanFarthestFromHit"].get<float>(), sprayed["sprayRadius"].get<float>() + 0.05f);
  EXPECT_GT(sprayed["cleanFarthestFromHit"].get<float>(), 0.5f * sprayed["sprayRadius"].get<float>());

  // Soaked while spraying: splats and drops.
  EXPECT_GT(sprayed["wetness"].get<float>(), 0.85f);
  EXPECT_GT(sprayed["splats"].get<int>(), 0);
  EXPECT_GT(sprayed["dropsFallen"].get<int>(), 0);
  EXPECT_FALSE(run.ObjectsNamed("Drop").empty()) << "fallen drops are in the scene for two seconds";

  // Water off: the wetness falls by 0.98 a frame and the clean area stays as it was.
  EXPECT_EQ(off["spraying"], false);
  float ratio = later["wetness"].get<float>() / off["wetness"].get<float>();
  EXPECT_NEAR(ratio, std::pow(0.98f, 10.0f), 1e-3f);
  EXPECT_EQ(later["cleanTexels"], off["cleanTexels"]);
  EXPECT_NEAR(later["wetnessShader"].get<float>(), 1.0f - 0.1f * std::pow(1.0f - later["wetness"].get<float>(), 5.0f), 1e-5f);
}

TEST(CleaningSample, TheBottomSquareMovesTheCrateAndAboveTurnsIt) {
  MillraceTest::ScratchFolder dir("cleaning-drag");
  std::string script =
      "wait 5f\ndown 50% 10%\nwait 2f\nmove 65% 15%\nwait 10f\nup 65% 15%\nwait 2f\ndump " + (dir / "moved.json").string() +
      "\ndown 50% 70%\nwait 2f\nmove 65% 70%\nwait 10f\nup 65% 70%\nwait 2f\n";
  auto run = MillraceTest::RunSample("cleaning", script);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  nlohmann::json moved = Figures(dir / "moved.json");
  EXPECT_EQ(moved["mode"], "translate");
  EXPECT_FLOAT_EQ(moved["crateRotation"][1].get<float>(), 20.0f) << "moving does not turn";
  EXPECT_EQ(run.figures["mode"], "rotate");
  EXPECT_LT(run.figures["crateRotation"][1].get<float>(), 19.0f) << "a rightward drag above turns it about -y";
  auto rig = run.Object("Rig");
  EXPECT_GT(rig["position"][0].get<float>(), 0.0f);
  EXPECT_GT(rig["position"][2].get<float>(), 0.0f);
  EXPECT_FLOAT_EQ(rig["position"][1].get<float>(), 0.0f);
}

}  // namespace
