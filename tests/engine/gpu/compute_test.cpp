/*
 * Runs compute kernels, written here as GLSL text, on the GPU and checks what they leave in
 * storage buffers. The fixture writes the sources into a scratch asset folder and makes that
 * folder the asset root, which has to happen before a test loads a shader by file name. A test
 * then looks up a kernel's index, binds buffers to that index, sets values on the shader as a
 * whole, dispatches and reads the buffer back. The error tests take the same path and check which
 * step throws and what its message names.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/gpu/buffer.h"
#include "engine/gpu/compute.h"
#include "engine/gpu/shader.h"
#include "tests/engine/gpu/gpu_fixture.h"

using namespace Engine;

namespace {

// Two kernels share this source, and the KERNEL_ define picks the body that is compiled. In Fill,
// row i of the output shows one kind of value: 0 scalars, 1 a vector, 2 a matrix product, 3 to 6
// matrices, 7 to 10 vectors, 11 and 12 integers, 13 and 14 globals. The test's expectations follow
// this map, so both change together. Row 0 also proves the include, since ROW_SCALARS is defined
// there.
constexpr const char* KERNELS = R"(#pragma entry Fill
#pragma entry Groups
precision highp float;
precision highp int;
#include "lib/rows.glsl"
layout(local_size_x = 64) in;
layout(std430, binding = 0) buffer Output { vec4 result[]; };

#ifdef KERNEL_Fill
uniform float u_Float;
uniform int u_Int;
uniform vec4 u_Vector;
uniform mat4 u_Matrix;
uniform vec4 u_FromGlobals;
uniform vec4 u_Shadowed;
layout(std140) uniform Tables {
  mat4 u_Matrices[4];
  vec4 u_Vectors[4];
  ivec4 u_Ints[2];
};
void main() {
  uint i = gl_GlobalInvocationID.x;
  if (i >= uint(result.length())) return;
  vec4 v = vec4(0.0);
  if (i == ROW_SCALARS) v = vec4(u_Float, float(u_Int), 0.0, 0.0);
  else if (i == 1u) v = u_Vector;
  else if (i == 2u) v = u_Matrix * vec4(1.0, 2.0, 3.0, 1.0);
  else if (i < 7u) v = u_Matrices[i - 3u][3];
  else if (i < 11u) v = u_Vectors[i - 7u];
  else if (i < 13u) v = vec4(u_Ints[i - 11u]);
  else if (i == 13u) v = u_FromGlobals;
  else if (i == 14u) v = u_Shadowed;
  result[i] = v;
}
#endif

#ifdef KERNEL_Groups
layout(std430, binding = 1) buffer Counter { uint groups[]; };
void main() {
  if (gl_LocalInvocationIndex == 0u) atomicAdd(groups[0], 1u);
  uint i = gl_GlobalInvocationID.x;
  if (i < uint(result.length())) result[i] = vec4(1.0);
}
#endif
)";

class ComputeTest : public MillraceTest::GpuTest {
 protected:
  void SetUp() override {
    GpuTest::SetUp();
    // A skip inside SetUp returns at once and also keeps the test body from running, so no test
    // here needs its own check for compute.
    if (!Gpu().Limits().compute) GTEST_SKIP() << "no compute on the OpenGL ES 3.0 path";
    m_assets = MillraceTest::ScratchDir("compute-assets");
    m_root = m_assets / "shaders";
    std::filesystem::create_directories(m_root / "lib");
    Write("Kernels.comp", KERNELS);
    Write("lib/rows.glsl", "#define ROW_SCALARS 0u\n");
    // Has to come after the base SetUp, which sets the built-in asset root and would otherwise
    // replace this one.
    SetAssetRoot(m_assets);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next Load or Reload. Writing an existing name replaces its content, which the reload test
  // relies on.
  void Write(const std::string& name, const std::string& text) { std::ofstream(m_root / name) << text; }
  std::filesystem::path m_assets, m_root;
};

TEST_F(ComputeTest, EveryKindOfValueReachesTheKernel) {
  auto cs = ComputeShader::Load("Kernels.comp");
  int fill = cs->FindKernel("Fill");
  // One 16-byte vec4 for each of the rows 0 to 14. A group has 64 threads, so the length test in
  // the kernel stops threads 15 to 63 from writing.
  auto out = std::make_shared<GpuBuffer>(15, 16);
  cs->SetBuffer(fill, "result", out);
  cs->SetFloat("u_Float", 2.5f);
  cs->SetInt("u_Int", -7);
  cs->SetVector("u_Vector", {1, 2, 3, 4});
  // The kernel multiplies this by the point (1, 2, 3, 1), so row 2 becomes (1+10, 2+20, 3+30, 1) =
  // (11, 22, 33, 1).
  cs->SetMatrix("u_Matrix", Matrix4x4::Translate({10, 20, 30}));
  std::vector<Matrix4x4> matrices;
  // The kernel returns column 3 of each matrix, which is its translation: k = 2 gives (2, 4, 6, 1)
  // in row 5. A transposed upload would give (0, 0, 0, 1) instead.
  for (int k = 0; k < 4; ++k) matrices.push_back(Matrix4x4::Translate({float(k), float(k * 2), float(k * 3)}));
  cs->SetMatrixArray("u_Matrices", matrices);
  std::vector<Vector4> vectors = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  cs->SetVectorArray("u_Vectors", vectors);
  std::vector<int32_t> ints = {1, 2, 3, 4, 5, 6, 7, 8};  // flattened onto two ivec4
  cs->SetInts("u_Ints", ints);
  Shader::SetGlobalVector("u_FromGlobals", {9, 9, 9, 9});
  Shader::SetGlobalVector("u_Shadowed", {1, 1, 1, 1});
  cs->SetVector("u_Shadowed", {2, 2, 2, 2});
  cs->Dispatch(fill, 1);

  auto rows = out->GetData<Vector4>();
  EXPECT_EQ(rows[0], Vector4(2.5f, -7.0f, 0, 0));
  EXPECT_EQ(rows[1], Vector4(1, 2, 3, 4));
  EXPECT_EQ(rows[2], Vector4(11, 22, 33, 1));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(rows[3 + k], Vector4(float(k), float(k * 2), float(k * 3), 1)) << k;
  for (int k = 0; k < 4; ++k) EXPECT_EQ(rows[7 + k], vectors[k]) << k;
  EXPECT_EQ(rows[11], Vector4(1, 2, 3, 4));
  EXPECT_EQ(rows[12], Vector4(5, 6, 7, 8));
  EXPECT_EQ(rows[13], Vector4(9, 9, 9, 9)) << "globals reach compute kernels";
  EXPECT_EQ(rows[14], Vector4(2, 2, 2, 2)) << "the program's own value hides the global one";
  // Globals are shared by all shaders of the process, so values left here would reach later tests.
  GlobalShaderProperties().Clear();
}

TEST_F(ComputeTest, KernelsOfOneFileAreSeparatePrograms) {
  auto cs = ComputeShader::Load("Kernels.comp");
  EXPECT_TRUE(cs->HasKernel("Fill"));
  EXPECT_TRUE(cs->HasKernel("Groups"));
  int fill = cs->FindKernel("Fill");
  int groups = cs->FindKernel("Groups");
  EXPECT_NE(fill, groups);
  // Looking a kernel up again gives the same index, so buffers bound under it still belong to it.
  EXPECT_EQ(cs->FindKernel("Fill"), fill);
  EXPECT_EQ(cs->GetKernelThreadGroupSizes(groups), (std::array<int, 3>{64, 1, 1}));
  try {
    cs->FindKernel("Nope");
    FAIL() << "expected ShaderError";
  } catch (const ShaderError& e) {
    EXPECT_NE(std::string(e.what()).find("declared: Fill, Groups"), std::string::npos) << e.what();
  }
}

TEST_F(ComputeTest, DispatchRunsExactlyTheGroupsAsked) {
  auto cs = ComputeShader::Load("Kernels.comp");
  int groups = cs->FindKernel("Groups");
  for (int n : {0, 1, 2, 5}) {
    // Fresh buffers each round: with n = 0 no thread writes, so the zeros expected below are the
    // buffers' initial contents.
    auto counter = std::make_shared<GpuBuffer>(1, 4);
    // The largest round writes 5 * 64 = 320 rows, so 400 leaves row n * 64 inside the buffer for
    // each n.
    auto out = std::make_shared<GpuBuffer>(400, 16);
    cs->SetBuffer(groups, "groups", counter);
    cs->SetBuffer(groups, "Output", out);  // by block name
    cs->Dispatch(groups, n);
    // A start value that matches no expected count, so a GetData that wrote nothing would be
    // noticed.
    uint32_t ran = 99;
    counter->GetData(&ran, 4);
    EXPECT_EQ(ran, static_cast<uint32_t>(n));
    auto rows = out->GetData<Vector4>();
    // Checks the last row written and the first one after it: n = 2 gives rows 127 and 128. For n
    // = 0 the index would be -1, so max moves it to row 0, which must still be zero.
    EXPECT_EQ(rows[static_cast<size_t>(std::max(n * 64 - 1, 0))].x, n > 0 ? 1.0f : 0.0f) << n;
    EXPECT_EQ(rows[static_cast<size_t>(n * 64)].x, 0.0f) << "threads beyond the groups must not run";
  }
}

// A reload rebuilds the kernels compiled so far in place: their indices, buffers and values stay,
// and the next dispatch runs the new source. A broken source, or one whose thread-group size
// changed, keeps the old kernels.
TEST_F(ComputeTest, AReloadRebuildsTheKernelsInPlaceOrKeepsTheOldOnes) {
  Write("Mark.comp", "#pragma entry Mark\nlayout(local_size_x = 4) in;\n"
                     "layout(std430, binding = 0) buffer Output { float marks[]; };\nuniform float u_Add;\n"
                     "void main() { marks[gl_GlobalInvocationID.x] = 1.0 + u_Add; }\n");
  auto cs = ComputeShader::Load("Mark.comp");
  ASSERT_EQ(ComputeShader::Loaded().back(), cs);
  const int mark = cs->FindKernel("Mark");
  auto out = std::make_shared<GpuBuffer>(4, 4);
  cs->SetBuffer(mark, "marks", out);
  cs->SetFloat("u_Add", 10.0f);
  // Dispatches with whatever is bound at that moment and sets nothing itself, so the later checks
  // show that buffer and value survived the reload.
  auto marks = [&] {
    cs->Dispatch(mark, 1);
    return out->GetData<float>();
  };
  EXPECT_EQ(marks(), (std::vector<float>{11, 11, 11, 11}));

  Write("Mark.comp", "#pragma entry Mark\nlayout(local_size_x = 4) in;\n"
                     "layout(std430, binding = 0) buffer Output { float marks[]; };\nuniform float u_Add;\n"
                     "void main() { marks[gl_GlobalInvocationID.x] = 2.0 + u_Add; }\n");
  ASSERT_NO_THROW(cs->Reload());
  EXPECT_EQ(marks(), (std::vector<float>{12, 12, 12, 12})) << "the same kernel index, buffer and value";

  // Each source is refused for a different reason: a compile error on its third line, a group size
  // of 8 where the old kernel has 4, and a kernel name that has gone. The second field is text the
  // error must contain.
  const struct {
    const char* source;
    const char* named;
  } refused[] = {
      {"#pragma entry Mark\nlayout(local_size_x = 4) in;\nvoid main() { undeclared = 1.0; }\n", "Mark.comp:3"},
      {"#pragma entry Mark\nlayout(local_size_x = 8) in;\n"
       "layout(std430, binding = 0) buffer Output { float marks[]; };\nvoid main() { marks[0] = 3.0; }\n",
       "thread-group size"},
      {"#pragma entry Other\nlayout(local_size_x = 4) in;\nvoid main() {}\n", "no longer declared"},
  };
  for (const auto& c : refused) {
    Write("Mark.comp", c.source);
    try {
      cs->Reload();
      ADD_FAILURE() << "reloaded: " << c.source;
    } catch (const ShaderError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
    EXPECT_EQ(marks(), (std::vector<float>{12, 12, 12, 12})) << "the old kernel runs on";
  }
  // The last refused source declares Other alone, so finding Mark shows that the list of kernels
  // was not replaced either.
  EXPECT_TRUE(cs->HasKernel("Mark")) << "the old source is kept";
}

TEST_F(ComputeTest, ABlockWithoutBufferIsAClearError) {
  auto cs = ComputeShader::Load("Kernels.comp");
  int groups = cs->FindKernel("Groups");
  // Binds the Output block through its member name and leaves Counter without a buffer. Dispatch
  // has to refuse and name the block.
  cs->SetBuffer(groups, "result", std::make_shared<GpuBuffer>(64, 16));
  try {
    cs->Dispatch(groups, 1);
    FAIL() << "expected ShaderError";
  } catch (const ShaderError& e) {
    EXPECT_NE(std::string(e.what()).find("Counter"), std::string::npos) << e.what();
  }
}

TEST_F(ComputeTest, BuffersReadAsTexelsThroughSamplerUniforms) {
  // Texture buffers are a limit of their own, so having compute is not enough for this test.
  if (!Gpu().Limits().textureBuffers) GTEST_SKIP() << "the device has no texture buffers";
  Write("Texels.comp", R"(#pragma entry Copy
#extension GL_OES_texture_buffer : require
precision highp float;
precision highp int;
layout(local_size_x = 64) in;
layout(std430, binding = 0) buffer Output { uvec4 result[]; };
uniform highp usamplerBuffer u_Source;
void main() {
  uint i = gl_GlobalInvocationID.x;
  if (i < uint(result.length())) result[i] = texelFetch(u_Source, int(i)) + uvec4(1u);
}
)");
  auto cs = ComputeShader::Load("Texels.comp");
  int copy = cs->FindKernel("Copy");
  auto source = std::make_shared<GpuBuffer>(3, 16);
  // 0xfffffffe has no exact 32-bit float form, so reading back 0xffffffff after the kernel adds 1
  // shows that the words pass as integers.
  const uint32_t words[12] = {1, 2, 3, 4, 5, 6, 7, 8, 0xfffffffe, 0, 10, 11};
  source->SetData(words, sizeof words);
  auto out = std::make_shared<GpuBuffer>(3, 16);
  cs->SetBuffer(copy, "result", out);
  cs->SetBuffer(copy, "u_Source", source);
  cs->Dispatch(copy, 1);
  EXPECT_EQ(out->GetData<uint32_t>(), (std::vector<uint32_t>{2, 3, 4, 5, 6, 7, 8, 9, 0xffffffff, 1, 11, 12}));
  // Writes the first 16 bytes of words at byte offset 16, so texel 1 changes from 5, 6, 7, 8 to 1,
  // 2, 3, 4. Output word 4 is then 1 + 1 = 2, without binding the buffer again.
  source->SetData(words, 16, 16);  // the texture follows the buffer's contents
  cs->Dispatch(copy, 1);
  EXPECT_EQ(out->GetData<uint32_t>()[4], 2u);
}

TEST_F(ComputeTest, CompileErrorsNameFileAndLine) {
  Write("Broken.comp", "#pragma entry Main\nprecision highp float;\nlayout(local_size_x = 64) in;\nvoid main() { undefined_thing = 1.0; }\n");
  // Load stands outside the try block because it must succeed: the body is compiled when
  // FindKernel asks for the kernel.
  auto cs = ComputeShader::Load("Broken.comp");
  try {
    cs->FindKernel("Main");
    FAIL() << "expected ShaderError";
  } catch (const ShaderError& e) {
    std::string message = e.what();
    EXPECT_NE(message.find("Broken.comp:4"), std::string::npos) << message;
    EXPECT_NE(message.find("kernel Main"), std::string::npos) << message;
  }
}

TEST_F(ComputeTest, MissingFilesAndIncludesAreNamed) {
  EXPECT_THROW(ComputeShader::Load("Absent.comp"), ShaderError);
  Write("BadInclude.comp", "#pragma entry Main\n\n#include \"nowhere.glsl\"\n");
  try {
    // Includes are resolved during Load, unlike compile errors, so no kernel lookup is needed to
    // see this failure.
    ComputeShader::Load("BadInclude.comp");
    FAIL() << "expected ShaderError";
  } catch (const ShaderError& e) {
    std::string message = e.what();
    EXPECT_NE(message.find("BadInclude.comp:3"), std::string::npos) << message;
    EXPECT_NE(message.find("nowhere.glsl"), std::string::npos) << message;
  }
  Write("NoKernels.comp", "precision highp float;\n");
  EXPECT_THROW(ComputeShader::Load("NoKernels.comp"), ShaderError);
}

}  // namespace
