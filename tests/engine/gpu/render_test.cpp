/*
 * Draws small scenes into a 32 by 32 render target and compares single pixels with expected
 * colours. The fixture binds and clears the target and sets up one camera view. A test then draws
 * through Graphics, directly or with a DrawList, and Pixel copies the bound target into a texture
 * to read one colour. Some tests draw nothing and check the neighbouring rules instead: PNG
 * output, shader lookup, and the refusal of bad sizes, formats and meshes. Asset root, render
 * target and global shader values are shared by the process, so SetUp and TearDown put them back
 * around each test.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include <fstream>

#include "engine/gpu/buffer.h"
#include "engine/gpu/graphics.h"
#include "engine/gpu/mesh.h"
#include "engine/gpu/primitives.h"
#include "engine/gpu/shader.h"
#include "engine/gpu/texture.h"
#include "tests/engine/gpu/gpu_fixture.h"

using namespace Engine;

namespace {

constexpr const char* INSTANCED = R"(#pragma instance_buffer _Spots
#pragma cull off
precision highp float;
precision highp int;
uniform mat4 u_ObjectToWorld;
uniform mat4 u_ViewProjection;
#ifdef VERTEX
in vec3 in_Position;
#ifdef INSTANCE_BUFFER
in vec4 instanceOffset;
in vec4 instanceColor;
#endif
out vec4 v_Color;
void main() {
  vec3 p = in_Position;
#ifdef INSTANCE_BUFFER
  p += instanceOffset.xyz;
  v_Color = instanceColor;
#else
  v_Color = vec4(1.0);
#endif
  gl_Position = u_ViewProjection * (u_ObjectToWorld * vec4(p, 1.0));
}
#endif
#ifdef FRAGMENT
in vec4 v_Color;
out vec4 o_Color;
void main() { o_Color = v_Color; }
#endif
)";

// Ignores the material's colour, so a white pixel proves that this shader replaced the material's
// own.
constexpr const char* WHITE = R"(precision highp float;
uniform mat4 u_ObjectToWorld;
uniform mat4 u_ViewProjection;
#ifdef VERTEX
in vec3 in_Position;
void main() { gl_Position = u_ViewProjection * (u_ObjectToWorld * vec4(in_Position, 1.0)); }
#endif
#ifdef FRAGMENT
out vec4 o_Color;
void main() { o_Color = vec4(1.0); }
#endif
)";

// One instance as it lies in the buffer: the colour starts at byte 16 and the stride is
// sizeof(Spot). The offsets passed to SetInstanceLayout repeat this layout and must change with
// it.
struct Spot {
  Vector4 offset;
  Vector4 color;
};

class RenderTest : public MillraceTest::GpuTest {
 protected:
  void SetUp() override {
    GpuTest::SetUp();
    RenderTextureDescriptor d;
    d.width = d.height = 32;
    d.filter = FilterMode::Point;
    d.name = "test target";
    m_target = std::make_unique<RenderTexture>(d);
    m_pixels = std::make_unique<Texture2D>(32, 32, FilterMode::Point);
    // Looking along +z from z = -5 at the origin; 1 unit spans about 7 pixels.
    m_view = CameraView::Perspective({0, 0, -5}, Quaternion::identity(), 40.0f, 1.0f, 0.1f, 20.0f);
    // Bind first, then clear: Clear works on the target that is bound.
    Graphics::SetRenderTarget(m_target.get());
    Graphics::Clear(true, true, Color::clear());
  }
  void TearDown() override {
    // Unbinds the target before the fixture's members, which own it, are destroyed.
    Graphics::SetRenderTarget(nullptr);
    // Without this, a global _Color set by one test would tint materials without their own colour
    // in the next.
    GlobalShaderProperties().Clear();
  }
  // Reads back the whole target on each call, so it shows the state after the latest draw. It
  // reads whichever target is bound, and y counts from the bottom row.
  Color32 Pixel(int x, int y) {
    m_pixels->ReadPixels(0, 0, 32, 32, 0, 0);
    return m_pixels->GetPixel32(x, y);
  }
  // Leaves the asset root on the scratch folder for the rest of the test. The base SetUp returns
  // it to the built-in root before the next one.
  std::shared_ptr<Shader> TestShader(const std::string& name, const char* text) {
    std::filesystem::path assets = MillraceTest::ScratchDir("render-assets");
    std::filesystem::create_directories(assets / "shaders" / "Test");
    std::ofstream(assets / "shaders" / "Test" / (name + ".glsl")) << text;
    SetAssetRoot(assets);
    return Shader::Find("Test/" + name);
  }

  std::unique_ptr<RenderTexture> m_target;
  std::unique_ptr<Texture2D> m_pixels;
  CameraView m_view;
};

// CLEAR equals the colour used by SetUp. Its alpha of 0 tells an untouched pixel from one drawn in
// opaque black.
constexpr Color32 RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255}, CLEAR{0, 0, 0, 0};

TEST_F(RenderTest, MeshCoversItsPixelsOnly) {
  auto cube = Primitives::CreateCube();
  Material red(Shader::Find("Millrace/Unlit"));
  red.SetColor("_Color", Color::red());
  Graphics::DrawMesh(*cube, 0, Matrix4x4::identity(), red, m_view);
  EXPECT_EQ(Pixel(16, 16), RED);
  EXPECT_EQ(Pixel(1, 1), CLEAR);
  EXPECT_EQ(Pixel(30, 16), CLEAR);
}

TEST_F(RenderTest, NearestSurfaceWinsInEitherOrder) {
  auto quad = Primitives::CreateQuad();
  Material red(Shader::Find("Millrace/Unlit")), green(Shader::Find("Millrace/Unlit"));
  red.SetColor("_Color", Color::red());
  green.SetColor("_Color", Color::green());
  // The far quad lies 2 units behind the near one but is 3 times as large: 1.5 / 7 against 0.5 / 5
  // in half width over distance, so it appears about twice as big and shows around the near one.
  const Matrix4x4 near = Matrix4x4::identity(), far = Matrix4x4::TRS({0, 0, 2}, Quaternion::identity(), {3, 3, 1});
  for (bool nearFirst : {true, false}) {
    // The depth left by the first round has to go too, or it would decide the second round.
    Graphics::Clear(true, true, Color::clear());
    if (nearFirst) Graphics::DrawMesh(*quad, 0, near, green, m_view);
    Graphics::DrawMesh(*quad, 0, far, red, m_view);
    if (!nearFirst) Graphics::DrawMesh(*quad, 0, near, green, m_view);
    EXPECT_EQ(Pixel(16, 16), GREEN) << "near first: " << nearFirst;
    EXPECT_EQ(Pixel(16, 22), RED) << "the far quad shows around the near one";
  }
}

TEST_F(RenderTest, BackFacesAreCulled) {
  auto quad = Primitives::CreateQuad();
  Material red(Shader::Find("Millrace/Unlit"));
  red.SetColor("_Color", Color::red());
  // Half a turn about the up axis shows the camera the quad's back, which the Unlit shader culls.
  Graphics::DrawMesh(*quad, 0, Matrix4x4::Rotate(Quaternion::AngleAxis(180, Vector3::up())), red, m_view);
  EXPECT_EQ(Pixel(16, 16), CLEAR);
}

TEST_F(RenderTest, MaterialValuesHideGlobals) {
  auto cube = Primitives::CreateCube();
  Material plain(Shader::Find("Millrace/Unlit"));
  // The material has no _Color of its own yet, so the global one reaches the first draw. Setting
  // it on the material afterwards must hide the global without clearing it.
  Shader::SetGlobalColor("_Color", Color::green());
  Graphics::DrawMesh(*cube, 0, Matrix4x4::identity(), plain, m_view);
  EXPECT_EQ(Pixel(16, 16), GREEN);
  plain.SetColor("_Color", Color::red());
  Graphics::DrawMesh(*cube, 0, Matrix4x4::identity(), plain, m_view);
  EXPECT_EQ(Pixel(16, 16), RED);
}

// A uniform block's members (a vector, a float array, a matrix) set by name, plain integer
// uniforms and a texture: what reflection finds on either path.
constexpr const char* VALUES = R"(precision highp float;
precision highp int;
uniform mat4 u_ObjectToWorld;
uniform mat4 u_ViewProjection;
layout(std140) uniform Tint {
  vec4 _Base;
  float _Steps[3];
  mat4 _Move;
};
uniform int _Count;
uniform uvec2 _Pair;
uniform sampler2D _Ramp;
#ifdef VERTEX
in vec3 in_Position;
void main() { gl_Position = u_ViewProjection * (u_ObjectToWorld * vec4(in_Position, 1.0)); }
#endif
#ifdef FRAGMENT
out vec4 o_Color;
void main() {
  vec4 moved = _Move * _Base;
  o_Color = vec4(moved.xy, _Steps[2] * float(_Count) + 0.1 * float(_Pair.y), texture(_Ramp, vec2(0.5)).a);
}
#endif
)";

TEST_F(RenderTest, BlockMembersPlainUniformsAndTexturesReachTheDraw) {
  auto shader = TestShader("Values", VALUES);
  ASSERT_NE(shader, nullptr);
  auto cube = Primitives::CreateCube();
  Material material(shader);
  // With w = 1 the translation in _Move takes effect: x = 0.2 * 1 + 0.2 = 0.4 and y = 0.4 * 0.5 =
  // 0.2, which are the red and green channels.
  material.SetVector("_Base", {0.2f, 0.4f, 0.0f, 1.0f});
  // Only the last element is non-zero. A std140 block places the elements of a float array 16
  // bytes apart, so tightly packed values would not arrive in _Steps[2].
  const float steps[] = {0.0f, 0.0f, 0.25f};
  material.properties().SetFloatArray("_Steps", steps);
  // Not symmetric: a transposed matrix would move w instead of x.
  material.SetMatrix("_Move", Matrix4x4::Translate({0.2f, 0.0f, 0.0f}) * Matrix4x4::Scale({1.0f, 0.5f, 1.0f}));
  material.SetInt("_Count", 2);
  // The shader reads the second number alone, so the 0.1 it adds to blue is lost if the two are
  // swapped or only one arrives.
  const int32_t pair[] = {0, 1};
  material.properties().SetIntArray("_Pair", pair);
  // A single texel gives the same alpha wherever the shader samples it.
  auto ramp = std::make_shared<Texture2D>(1, 1, FilterMode::Point);
  ramp->SetPixel(0, 0, Color(0.0f, 0.0f, 0.0f, 0.4f));
  ramp->Apply();
  material.SetTexture("_Ramp", ramp);
  Graphics::DrawMesh(*cube, 0, Matrix4x4::identity(), material, m_view);
  const Color32 p = Pixel(16, 16);
  const int want[] = {102, 51, 153, 102};  // 0.4, 0.2, 0.25 * 2 + 0.1, 0.4
  const int got[] = {p.r, p.g, p.b, p.a};
  // Allows one step for rounding to 8 bits.
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[c], want[c], 1) << "channel " << c;
}

TEST_F(RenderTest, DrawListAppliesLayersFrustumAndReplacement) {
  auto cube = Primitives::CreateCube();
  Material red(Shader::Find("Millrace/Unlit")), green(Shader::Find("Millrace/Unlit"));
  red.SetColor("_Color", Color::red());
  green.SetColor("_Color", Color::green());
  DrawList list;
  list.AddMesh(*cube, 0, Matrix4x4::Translate({-1.2f, 0, 0}), red, 3);
  list.AddMesh(*cube, 0, Matrix4x4::Translate({1.2f, 0, 0}), green, 5);
  // The last argument is a bit mask of layers: 1 << 5 lets layer 5 through and holds back layer 3,
  // while -1 in the next render has all bits set.
  Graphics::Render(list, m_view, 1 << 5);
  EXPECT_EQ(Pixel(8, 16), CLEAR) << "layer 3 is outside the mask";
  EXPECT_EQ(Pixel(24, 16), GREEN);
  // The temporary shared_ptr lives until the full statement ends, so the raw pointer stays valid
  // during Render.
  Graphics::Render(list, m_view, -1, TestShader("White", WHITE).get());
  EXPECT_EQ(Pixel(8, 16), (Color32{255, 255, 255, 255}));
  EXPECT_EQ(Pixel(24, 16), (Color32{255, 255, 255, 255}));
}

TEST_F(RenderTest, FrustumTestOfBoxes) {
  struct Case {
    Vector3 centre;
    bool visible;
  };
  // The camera stands at z = -5 and sees as far as z = 15, so -8 is behind it and 30 beyond the
  // far plane. At x = 2.5 the centre is outside the view, yet the box counts as visible because
  // the test goes by its extent.
  for (Case c : {Case{{0, 0, 0}, true}, Case{{0, 0, -8}, false}, Case{{30, 0, 0}, false}, Case{{0, 0, 30}, false},
                 Case{{2.5f, 0, 0}, true}}) {
    EXPECT_EQ(Graphics::Intersects(m_view, Bounds(c.centre, Vector3::one())), c.visible)
        << c.centre.x << "," << c.centre.y << "," << c.centre.z;
  }
}

TEST_F(RenderTest, InstancedIndirectDrawsReadTheirCountFromTheGpu) {
  auto shader = TestShader("Instanced", INSTANCED);
  ASSERT_NE(shader, nullptr);
  auto quad = Primitives::CreateQuad();
  Material material(shader);
  auto spots = std::make_shared<GpuBuffer>(3, static_cast<int>(sizeof(Spot)));
  std::vector<Spot> data = {{{-1.5f, 0, 0, 0}, {1, 0, 0, 1}}, {{0, 0, 0, 0}, {0, 1, 0, 1}}, {{1.5f, 0, 0, 0}, {0, 0, 1, 1}}};
  spots->SetData(data);
  spots->SetInstanceLayout({{"instanceOffset", 0, AttributeFormat::Float4}, {"instanceColor", 16, AttributeFormat::Float4}});
  material.SetBuffer("_Spots", spots);
  // One record of 20 bytes, which is five 32-bit words.
  GpuBuffer args(1, 20, GpuBufferType::IndirectArguments);
  // The words are index count, instance count, first index, base vertex and a reserved zero. The
  // quad's two triangles make 6 indices, drawn for 3 instances.
  const uint32_t all[5] = {6, 3, 0, 0, 0};
  args.SetData(all, sizeof all);
  Graphics::DrawMeshInstancedIndirect(*quad, 0, material, args, 0, m_view);
  EXPECT_EQ(Pixel(6, 16), RED);
  EXPECT_EQ(Pixel(16, 16), GREEN);
  EXPECT_EQ(Pixel(26, 16), (Color32{0, 0, 255, 255}));

  Graphics::Clear(true, true, Color::clear());
  // Just the instance count changes, so the first spot stays and the centre one must go. The clear
  // above is needed because the old picture would still show it.
  const uint32_t one[5] = {6, 1, 0, 0, 0};
  args.SetData(one, sizeof one);
  Graphics::DrawMeshInstancedIndirect(*quad, 0, material, args, 0, m_view);
  EXPECT_EQ(Pixel(6, 16), RED);
  EXPECT_EQ(Pixel(16, 16), CLEAR);

  Graphics::Clear(true, true, Color::clear());
  // Here the count comes from the call instead of the argument buffer: 2 draws the red and green
  // spots and leaves out the blue one.
  Graphics::DrawMeshInstanced(*quad, 0, material, 2, m_view);
  EXPECT_EQ(Pixel(16, 16), GREEN);
  EXPECT_EQ(Pixel(26, 16), CLEAR);
}

TEST_F(RenderTest, InstancedDrawWithoutItsBufferIsSkipped) {
  auto quad = Primitives::CreateQuad();
  Material material(TestShader("Instanced", INSTANCED));
  // No buffer was set for _Spots. The draw must neither throw nor fall back to the white variant,
  // which would cover the centre pixel.
  Graphics::DrawMeshInstanced(*quad, 0, material, 3, m_view);
  EXPECT_EQ(Pixel(16, 16), CLEAR);
}

TEST_F(RenderTest, ColourSpaceOfTheTarget) {
  for (bool srgb : {false, true}) {
    RenderTextureDescriptor d;
    d.width = d.height = 2;
    d.sRGB = srgb;
    RenderTexture target(d);
    Graphics::SetRenderTarget(&target);
    Graphics::Clear(true, true, Color(0.5f, 0.5f, 0.5f, 1.0f));
    Texture2D pixel(2, 2);
    pixel.ReadPixels(0, 0, 2, 2, 0, 0);
    // A linear target stores 0.5 as about 128. An sRGB target encodes it on writing: 1.055 *
    // 0.5^(1/2.4) - 0.055 is about 0.735, which gives 188.
    EXPECT_NEAR(pixel.GetPixel32(1, 1).r, srgb ? 188 : 128, 1) << "sRGB " << srgb;
  }
}

TEST_F(RenderTest, PngHasTheTopRowFirst) {
  Texture2D t(2, 2);
  t.SetPixel(0, 0, Color::red());    // bottom left
  t.SetPixel(1, 1, Color::green());  // top right
  std::vector<uint8_t> png = t.EncodeToPNG();
  int w = 0, h = 0, n = 0;
  unsigned char* decoded = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 4);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  // Four bytes per pixel, rows from the top: byte 1 * 4 + 1 is the green of row 0, column 1, and
  // (2 + 0) * 4 is the red of row 1, column 0.
  EXPECT_EQ(decoded[1 * 4 + 1], 255) << "top right is green";
  EXPECT_EQ(decoded[(2 + 0) * 4 + 0], 255) << "bottom left is red";
  stbi_image_free(decoded);
  std::filesystem::path file = MillraceTest::ScratchDir("png") / "shot.png";
  t.SavePNG(file);
  EXPECT_EQ(std::filesystem::file_size(file), png.size());
  // SavePNG does not create missing folders; it throws instead.
  EXPECT_THROW(t.SavePNG(MillraceTest::ScratchDir("png") / "missing-dir" / "shot.png"), std::runtime_error);
}

TEST_F(RenderTest, ShadersAreFoundByNameOnce) {
  auto unlit = Shader::Find("Millrace/Unlit");
  ASSERT_NE(unlit, nullptr);
  EXPECT_EQ(unlit->name(), "Millrace/Unlit");
  EXPECT_EQ(Shader::Find("Millrace/Unlit"), unlit);
  // An unknown name gives null, whereas a shader file that exists but cannot be read throws
  // ShaderError, as the symlink test shows.
  EXPECT_EQ(Shader::Find("Millrace/NoSuchShader"), nullptr);
  EXPECT_EQ(Shader::Find("Hidden/Raycast")->instanceBuffer(), "_Properties");
  EXPECT_EQ(Shader::Find("Millrace/Unlit")->renderState().cull, CullMode::Back);
}

TEST_F(RenderTest, ShaderSymlinkLoopsAreShaderErrorsNamingTheFile) {
  const std::filesystem::path assets = MillraceTest::ScratchDir("shader-loops");
  const std::filesystem::path root = assets / "shaders";
  std::filesystem::create_directories(root / "Test");
  // Each link points at itself, so opening it can never reach a file. Loop is asked for directly,
  // Inc through the include in an ordinary file.
  std::filesystem::create_symlink("Loop.glsl", root / "Test" / "Loop.glsl");
  std::filesystem::create_symlink("Inc.glsl", root / "Test" / "Inc.glsl");
  std::ofstream(root / "Test" / "Includer.glsl") << "#version 310 es\n#include \"Inc.glsl\"\n";
  SetAssetRoot(assets);
  for (const char* name : {"Loop", "Includer"}) {
    SCOPED_TRACE(name);
    try {
      Shader::Find(std::string("Test/") + name);
      ADD_FAILURE() << "no error";
    } catch (const ShaderError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("Test/") + name), std::string::npos) << e.what();
    }
  }
}

TEST_F(RenderTest, BadRectanglesAndFormatsAreRefused) {
  EXPECT_THROW(m_pixels->ReadPixels(0, 0, 33, 1, 0, 0), std::out_of_range);
  Texture2D small(4, 4);
  // The rectangle fits the 32 by 32 target, so it is the 4 by 4 texture that makes it invalid.
  EXPECT_THROW(small.ReadPixels(0, 0, 8, 8, 0, 0), std::out_of_range);
  RenderTextureDescriptor d;
  d.depthBits = 12;
  EXPECT_THROW(RenderTexture{d}, std::invalid_argument);
  // The descriptor is reused, so the earlier bad field is made valid before the next one is
  // broken. That way each throw has one cause.
  d.depthBits = 16;
  d.stencilBits = 8;  // a stencil only beside 24 depth bits
  EXPECT_THROW(RenderTexture{d}, std::invalid_argument);
  d.depthBits = 24;
  d.stencilBits = 0;
  d.width = 0;
  EXPECT_THROW(RenderTexture{d}, std::invalid_argument);
}

// A window's buffer is often depth and stencil in one (what the window asks for): a target of the
// same kind must be copyable into it, depth included (copies of depth need matching formats).
TEST_F(RenderTest, ADepthStencilTargetIsMadeAndCopiesIntoAnother) {
  RenderTextureDescriptor d;
  d.width = d.height = 8;
  d.depthBits = 24;
  d.stencilBits = 8;
  RenderTexture source(d), destination(d);
  EXPECT_TRUE(Graphics::CopyTarget(source, &destination, 0, 0, true));
  EXPECT_FALSE(RenderTexture::HoldsDepth(32, 0));
  EXPECT_FALSE(RenderTexture::HoldsDepth(16, 8));
}

TEST_F(RenderTest, MalformedMeshesAreNamed) {
  Mesh mesh("crooked");
  mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // Three vertices allow indices 0 to 2. SetTriangles checks against the vertices already set, so
  // they have to be set first.
  EXPECT_THROW(mesh.SetTriangles({0, 1, 3}), std::invalid_argument);
  mesh.SetTriangles({0, 1, 2});
  // One normal for three vertices is accepted here, and the mismatch is reported when the mesh is
  // drawn.
  mesh.SetNormals({{0, 0, -1}});
  Material red(Shader::Find("Millrace/Unlit"));
  try {
    Graphics::DrawMesh(mesh, 0, Matrix4x4::identity(), red, m_view);
    FAIL() << "expected invalid_argument";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("crooked"), std::string::npos) << e.what();
  }
  EXPECT_THROW(mesh.GetSubMesh(1), std::out_of_range);
}

}  // namespace

namespace {

TEST_F(RenderTest, DrawListOrdersByQueueOffsetAndKeepsCameraDraws) {
  auto cube = Primitives::CreateCube();
  Material red(Shader::Find("Millrace/Unlit")), green(Shader::Find("Millrace/Unlit"));
  red.SetColor("_Color", Color::red());
  green.SetColor("_Color", Color::green());
  DrawList list;
  list.AddMesh(*cube, 0, Matrix4x4::identity(), red);
  list.LastEntry().queueOffset = 1;  // added first, drawn last: it covers the equal-depth green
  list.AddMesh(*cube, 0, Matrix4x4::identity(), green);
  list.AddMesh(*cube, 0, Matrix4x4::Translate({1.8f, 0, 0}), green);
  // LastEntry is the entry added most recently, so it must be changed before another AddMesh.
  list.LastEntry().cameraId = 7;
  // No camera id is given, so the entry meant for camera 7 is left out. The later call passes 7
  // and gets it.
  Graphics::Render(list, m_view, -1);
  EXPECT_EQ(Pixel(16, 16), RED);
  EXPECT_EQ(Pixel(29, 16), CLEAR) << "a draw for camera 7 only";
  Graphics::Render(list, m_view, -1, nullptr, 7);
  EXPECT_EQ(Pixel(29, 16), GREEN);
}

}  // namespace
