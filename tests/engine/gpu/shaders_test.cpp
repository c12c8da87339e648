// The game's own shaders build on the path the context runs (CTest runs this file on both), and
// the loader, not the file, decides the GLSL version of each stage.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/asset_root.h"
#include "engine/gpu/compute.h"
#include "engine/gpu/shader.h"
#include "tests/engine/gpu/gpu_fixture.h"

using namespace Engine;

namespace {

namespace fs = std::filesystem;

class ShadersTest : public MillraceTest::GpuTest {
 protected:
  static fs::path AssetShaders() { return BuiltInAssetRoot() / "shaders"; }
  bool OnEs30() { return Gpu().Path() == GpuPath::Es30; }
};

// Every vertex/fragment shader of the assets (the include folder holds pieces, not shaders).
std::vector<std::string> AssetShaderNames(const fs::path& root) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    fs::path relative = fs::relative(entry.path(), root);
    if (entry.path().extension() != ".glsl" || *relative.begin() == "Include") continue;
    names.push_back(relative.replace_extension().generic_string());
  }
  return names;
}

TEST_F(ShadersTest, EveryAssetShaderBuildsOnThePathOfTheContext) {
  const std::vector<std::string> names = AssetShaderNames(AssetShaders());
  ASSERT_GE(names.size(), 10u) << "the asset shaders were found";
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::shared_ptr<Shader> shader = Shader::Find(name);
    ASSERT_NE(shader, nullptr);
    EXPECT_NO_THROW(shader->Variant({}));
    if (shader->instanceBuffer().empty()) continue;
    EXPECT_NO_THROW(shader->Variant({"INSTANCE_BUFFER"}));
    // Vertex stages that fetch records from a buffer texture: only where the device has them.
    if (name == "Millrace/BubbleBillboard" && Gpu().Limits().textureBuffers) {
      EXPECT_NO_THROW(shader->Variant({"INSTANCE_BUFFER", "BILLBOARD_RECORD_TEXELS"}));
    }
  }
}

TEST_F(ShadersTest, TheStreamKernelBuildsWhereThereIsCompute) {
  if (OnEs30()) {
    try {
      ComputeShader::Load("Bubbles.comp");
      FAIL() << "a compute shader loaded on the OpenGL ES 3.0 path";
    } catch (const ShaderError& e) {
      EXPECT_NE(std::string(e.what()).find("OpenGL ES 3.0"), std::string::npos) << e.what();
    }
    return;
  }
  std::vector<std::vector<std::string>> variants = {{}, {"COLLIDERS_IN_STORAGE"}};
  if (Gpu().Limits().textureBuffers) variants.push_back({"TEXEL_READS"});
  for (const auto& defines : variants) {
    SCOPED_TRACE(defines.empty() ? "plain" : defines.front());
    auto kernel = ComputeShader::Load("Bubbles.comp", defines);
    EXPECT_NO_THROW(kernel->FindKernel("CSMain"));
  }
}

// bitfieldExtract is GLSL ES 3.10 only, so it tells the version the stage was compiled at; the
// file's own version line is dropped.
TEST_F(ShadersTest, TheLoaderChoosesTheVersionOfEachStage) {
  const fs::path assets = MillraceTest::ScratchDir("version-shaders");
  const fs::path root = assets / "shaders";
  fs::create_directories(root);
  std::ofstream(root / "Newer.glsl") << R"(#version 310 es
precision highp float;
#ifdef VERTEX
in vec3 in_Position;
void main() { gl_Position = vec4(in_Position, float(bitfieldExtract(1u, 0, 1))); }
#endif
#ifdef FRAGMENT
out vec4 o_Color;
void main() { o_Color = vec4(1.0); }
#endif
)";
  SetAssetRoot(assets);
  std::shared_ptr<Shader> shader = Shader::Find("Newer");
  ASSERT_NE(shader, nullptr);
  if (OnEs30()) {
    try {
      shader->Variant({});
      FAIL() << "a GLSL ES 3.10 built-in compiled on the OpenGL ES 3.0 path";
    } catch (const ShaderError& e) {
      EXPECT_NE(std::string(e.what()).find("bitfieldExtract"), std::string::npos) << e.what();
    }
  } else {
    EXPECT_NO_THROW(shader->Variant({}));
  }
}

// A reload rebuilds the variants in place from the files as they are now, an include's change
// included; a file that does not compile leaves the shader with its old source and programs.
TEST_F(ShadersTest, AReloadRebuildsTheVariantsInPlaceOrKeepsTheOldOnesWhenTheSourceIsBroken) {
  const fs::path assets = MillraceTest::ScratchDir("reload-shaders");
  const fs::path root = assets / "shaders";
  fs::create_directories(root / "Include");
  auto writeInclude = [&](const std::string& body) { std::ofstream(root / "Include" / "Tint.glsl") << body; };
  writeInclude("vec4 Tint() { return vec4(1.0, 0.0, 0.0, 1.0); }\n");
  std::ofstream(root / "Tinted.glsl") << R"(precision highp float;
#include "Include/Tint.glsl"
#ifdef VERTEX
in vec3 in_Position;
void main() { gl_Position = vec4(in_Position, 1.0); }
#endif
#ifdef FRAGMENT
out vec4 o_Color;
void main() { o_Color = Tint(); }
#endif
)";
  SetAssetRoot(assets);
  std::shared_ptr<Shader> shader = Shader::Find("Tinted");
  ASSERT_NE(shader, nullptr);
  ASSERT_EQ(shader->sourceFiles().size(), 2u);
  EXPECT_EQ(fs::path(shader->sourceFiles()[1]).filename(), "Tint.glsl");
  const auto* plain = &shader->Variant({});
  const auto* keyed = &shader->Variant({"EXTRA"});

  writeInclude("vec4 Tint() { return vec4(0.0, 1.0, 0.0, 1.0) }\n");  // the semicolon is missing
  try {
    shader->Reload();
    FAIL() << "a broken include reloaded";
  } catch (const ShaderError& e) {
    EXPECT_NE(std::string(e.what()).find("Tint.glsl:1"), std::string::npos) << e.what();
  }
  EXPECT_EQ(&shader->Variant({}), plain) << "the old program is kept";
  EXPECT_EQ(&shader->Variant({"EXTRA"}), keyed);

  writeInclude("vec4 Tint() { return vec4(0.0, 1.0, 0.0, 1.0); }\n");
  EXPECT_NO_THROW(shader->Reload());
  EXPECT_NE(&shader->Variant({}), plain) << "the variant was rebuilt";
  EXPECT_NE(&shader->Variant({"EXTRA"}), keyed) << "every compiled variant was rebuilt";
  EXPECT_EQ(Shader::Find("Tinted"), shader) << "the same shader, so materials holding it follow";
}

// A shader found but not drawn yet has no program to keep; its plain variant is built to check
// the new source, so a broken file is refused now rather than at the first draw.
TEST_F(ShadersTest, AReloadOfAShaderNotDrawnYetChecksItsPlainVariant) {
  const fs::path assets = MillraceTest::ScratchDir("reload-undrawn");
  fs::create_directories(assets / "shaders");
  auto write = [&](const std::string& colour) {
    std::ofstream(assets / "shaders" / "Plain.glsl") << "precision highp float;\n"
        "#ifdef VERTEX\nin vec3 in_Position;\nvoid main() { gl_Position = vec4(in_Position, 1.0); }\n#endif\n"
        "#ifdef FRAGMENT\nout vec4 o_Color;\nvoid main() { o_Color = " << colour << "; }\n#endif\n";
  };
  write("vec4(1.0)");
  SetAssetRoot(assets);
  std::shared_ptr<Shader> shader = Shader::Find("Plain");
  ASSERT_NE(shader, nullptr);
  write("vec4(1.0");  // unbalanced
  EXPECT_THROW(shader->Reload(), ShaderError);
  EXPECT_NO_THROW(shader->Variant({})) << "the old source is kept, and it compiles";
}

}  // namespace
