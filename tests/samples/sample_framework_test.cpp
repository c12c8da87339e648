// The sample registry, the dump of a sample's scene, and the command line that runs samples.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "engine/base/asset_root.h"
#include "engine/object/world.h"
#include "samples/registry.h"
#include "samples/sample.h"
#include "samples/sample_scene.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/sample_run.h"

namespace {

using Millrace::Samples::SampleInfo;
using Millrace::Samples::SampleRegistry;

// The smallest sample the registry accepts: the empty scene builder still counts as one, so a test
// has to set it to null to make the sample incomplete.
SampleInfo Probe(const std::string& name) {
  return {name, "a probe", [] {}, [](nlohmann::json& f) { f["count"] = 3; }};
}

// A refused Add must leave the registry as it was: after one good sample and three throws the size
// is still 1 and "two" is not found.
TEST(SampleRegistryTest, RefusesAnUnnamedAnIncompleteOrARepeatedSample) {
  SampleRegistry r;
  r.Add(Probe("one"));
  EXPECT_THROW(r.Add(Probe("")), std::invalid_argument);
  EXPECT_THROW(r.Add(Probe("one")), std::invalid_argument);
  SampleInfo noScene = Probe("two");
  noScene.buildScene = nullptr;
  EXPECT_THROW(r.Add(noScene), std::invalid_argument);
  ASSERT_EQ(r.All().size(), 1u);
  EXPECT_NE(r.Find("one"), nullptr);
  EXPECT_EQ(r.Find("two"), nullptr);
  EXPECT_NE(r.ListText().find("one"), std::string::npos);
}

// Add throws on a name it already holds, so the second call gets through only if registering
// passes over samples that are present.
TEST(SampleRegistryTest, TheListRegistersEachSampleOnce) {
  SampleRegistry r;
  Millrace::Samples::RegisterAllSamples(r);
  size_t n = r.All().size();
  Millrace::Samples::RegisterAllSamples(r);
  EXPECT_EQ(r.All().size(), n);
}

class SampleDumpTest : public MillraceTest::EngineFixture {
 protected:
  // The test's objects are cleared out of the world before the base class resets the engine.
  void TearDown() override {
    Engine::World::Get().Reset();
    EngineFixture::TearDown();
  }
};

// The probe builds nothing, so the two dumped objects are the ones created here, in creation
// order, and the inactive one is listed too.
TEST_F(SampleDumpTest, HoldsTheNamedObjectsAndTheFigures) {
  Engine::GameObject* a = Engine::GameObject::Create("Marker");
  a->transform()->SetPosition({1, 2, 3});
  Engine::GameObject::Create("Hidden")->SetActive(false);
  nlohmann::json d = Millrace::Samples::DumpSample(Probe("probe"));
  EXPECT_EQ(d["sample"], "probe");
  EXPECT_EQ(d["figures"]["count"], 3);
  ASSERT_EQ(d["objects"].size(), 2u);
  EXPECT_EQ(d["objects"][0]["name"], "Marker");
  EXPECT_EQ(d["objects"][0]["position"], nlohmann::json::array({1.0, 2.0, 3.0}));
  EXPECT_EQ(d["objects"][0]["active"], true);
  EXPECT_EQ(d["objects"][1]["active"], false);
}

// A JSON object keeps its keys sorted, so "at" is printed first though it was given last. Negative
// zero loses its sign and 2.0 its decimals.
TEST(SampleFiguresText, OneLineAFigureWithShortNumbers) {
  nlohmann::json f = {{"phase", "Rotate"}, {"speed", 1.5}, {"count", 4}, {"at", {0.25, -0.0, 2.0}}};
  EXPECT_EQ(Millrace::Samples::FiguresText(f), "at: 0.25, 0, 2\ncount: 4\nphase: Rotate\nspeed: 1.5");
}

// Exit code 2 stands for an unknown sample name, apart from the 1 that a failed load gives in the
// next test.
TEST(SampleCommandLine, ListsTheSamplesAndRefusesAnUnknownOne) {
  MillraceTest::ScratchFolder dir("samples");
  std::string exe = MILLRACE_EXE;
  EXPECT_EQ(std::system((exe + " --sample list > " + (dir / "list.txt").string()).c_str()), 0);
  auto run = MillraceTest::RunSample("no-such-sample", "wait 1f\n");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.errors.find("no sample named 'no-such-sample'"), std::string::npos) << run.errors;
}

TEST(SampleCommandLine, AShaderFaultWhileASampleBuildsItsSceneEndsTheRunNamingTheFile) {
  MillraceTest::ScratchFolder dir("samples-shaders");
  struct Case {
    const char* sample;
    const char* shader;  // under shaders/
    std::function<void(const std::filesystem::path&)> damage;
    const char* mentions;
  };
  const Case cases[] = {
      {"capture", "Millrace/Sprite.glsl", [](const auto& f) { std::ofstream(f, std::ios::app) << "#pragma blend sideways\n"; },
       "Sprite.glsl"},
      {"capture", "Millrace/Sprite.glsl", [](const auto& f) { std::ofstream(f) << "#pragma cull nowhere\n"; }, "Sprite.glsl"},
      {"cleaning", "Include/VertexColour.glsl", [](const auto& f) { std::filesystem::remove(f); }, "VertexColour.glsl"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sample) + " " + c.shader);
    // Each case damages its own copy of the assets, so the built-in ones stay intact. The folders
    // are numbered because two cases share both sample and shader.
    const auto assets = dir / ("assets" + std::to_string(n++));
    std::filesystem::copy(Engine::BuiltInAssetRoot(), assets, std::filesystem::copy_options::recursive);
    c.damage(assets / "shaders" / c.shader);
    auto run = MillraceTest::RunSample(c.sample, "wait 5f\n", "--assets " + assets.string());
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_NE(run.errors.find(c.mentions), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("could not be loaded"), std::string::npos) << run.errors;
  }
}

}  // namespace
