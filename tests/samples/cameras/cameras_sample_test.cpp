// The cameras sample as a person sees it: a key starts a blend, the text says when it is
// over and the rendering camera stands where the chosen shot is; F frames every shape.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/sample_run.h"

namespace {

// Straight-line distance between two positions stored as JSON arrays of at least three numbers.
float Distance(const nlohmann::json& a, const nlohmann::json& b) {
  float d = 0;
  for (int i = 0; i < 3; ++i) d += std::pow(a[i].get<float>() - b[i].get<float>(), 2.0f);
  return std::sqrt(d);
}

TEST(CamerasSample, AKeyBlendsToItsCameraAndTheTextSaysWhenTheBlendIsOver) {
  // The first dump comes ten frames after the key, while the blend is still under way; the 1.5
  // seconds after it let the blend finish. The final figures then describe the second blend, to
  // Side.
  auto run = MillraceTest::RunSample("cameras",
                                     "wait 5f\nkey 2\nwait 10f\ndump {dir}/mid.json\n"
                                     "wait 1.5s\ndump {dir}/top.json\n"
                                     "key 3\nwait 1.5s\nmove 1 1\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const auto& mid = run.dumps.at("mid")["figures"];
  // The live camera is already the target while the blend is still running, so this figure alone
  // does not tell that the picture has arrived.
  EXPECT_EQ(mid["live"], "Top");
  EXPECT_EQ(mid["blending"], true);
  EXPECT_EQ(mid["blendsFinished"], 0);
  EXPECT_EQ(mid["status"], "blending to Top");

  const auto& top = run.dumps.at("top");
  EXPECT_EQ(top["figures"]["blending"], false);
  EXPECT_EQ(top["figures"]["blendsFinished"], 1);
  EXPECT_EQ(top["figures"]["status"], "blend finished: Top");
  nlohmann::json mainCamera, topCamera;
  for (const auto& o : top["objects"]) {
    if (o["name"] == "Main Camera") mainCamera = o["position"];
    if (o["name"] == "CameraTop") topCamera = o["position"];
  }
  // A position stays null if no object has that name, and Distance cannot read numbers from null.
  ASSERT_FALSE(mainCamera.is_null());
  ASSERT_FALSE(topCamera.is_null());
  // Comparing positions shows that the rendering camera really got there, whatever the status text
  // says.
  EXPECT_LT(Distance(mainCamera, topCamera), 1e-3f);

  EXPECT_EQ(run.figures["live"], "Side");
  // The count adds up over the run: one for Top and one for Side.
  EXPECT_EQ(run.figures["blendsFinished"], 2);
  EXPECT_EQ(run.figures["status"], "blend finished: Side");
}

TEST(CamerasSample, FFramesEveryShapeWithTheLiveCamera) {
  // The dump before the key is the baseline that shows the shot has moved.
  auto run = MillraceTest::RunSample("cameras", "wait 5f\ndump {dir}/before.json\nkey f\nwait 1.5s\nmove 1 1\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.figures["framed"], 1);
  auto before = run.dumps.at("before");
  nlohmann::json frontBefore;
  for (const auto& o : before["objects"])
    if (o["name"] == "CameraFront") frontBefore = o["position"];
  auto front = run.Object("CameraFront")["position"];
  EXPECT_GT(Distance(front, frontBefore), 0.5f) << "the shot moved to frame the shapes";
  EXPECT_LT(Distance(run.Object("Main Camera")["position"], front), 1e-3f) << "and the rendering camera followed it";
}

}  // namespace
