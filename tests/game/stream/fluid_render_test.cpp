// The stream drawn as fluid, read back from pixels: what stands in front of the water (a mesh or
// a sprite) keeps its colour, the water covers what stands behind it, and the UI stays over the
// water.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/gpu/buffer.h"
#include "engine/gpu/graphics.h"
#include "engine/gpu/primitives.h"
#include "engine/gpu/shader.h"
#include "engine/gpu/texture.h"
#include "engine/render/camera.h"
#include "engine/render/fluid_renderer.h"
#include "engine/render/render_system.h"
#include "game/stream/bubble_simulation.h"
#include "tests/engine/gpu/gpu_fixture.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/game/stream/stream_fixture.h"
#include "engine/base/asset_root.h"

using namespace Engine;
using namespace MillraceTest;

namespace {

// With a vertical field of view of 60 degrees and the eye 5 units away, the plane z = 0 shows
// about 3.25 by 5.77 units, so one unit there is about 55 pixels. The positions and pixel offsets
// in the tests rest on this scale.
constexpr int WIDTH = 180, HEIGHT = 320;
const Color BACKGROUND{0.1f, 0.1f, 0.1f, 1.0f};
const Vector3 EYE{0, 0, -5};  // looking along +z
constexpr float FIELD_OF_VIEW = 60.0f;

// A wall of live bubbles across the view in the plane z = 0, drawn as the fluid's billboards.
class BubbleWall : public FluidParticleSystem {
 public:
  // The simulation is not stepped here: its records are read, edited and written back, so the
  // bubbles stay where they are put and frames taken one after another can be compared pixel by
  // pixel.
  BubbleWall() {
    Stream::BubbleSetup setup = StreamSetup(Stream::ComputeMode::Native, 512);
    m_sim = std::make_unique<Stream::BubbleSimulation>(*GpuEnvironment::context, setup);
    std::vector<MeshProperties> records = m_sim->ReadParticles();
    // Whatever state the records came with, all 512 are switched off first; the loop below then
    // turns on the 17 x 17 = 289 that make up the wall, and the rest stay off.
    for (auto& r : records) r.state = 0;
    size_t n = 0;
    // The centres run from -1.2 to 1.2 on both axes. At a spacing of 0.15 and a scale of 0.3
    // neighbours overlap, which leaves no gaps inside the wall, while the margins of the frame
    // stay free for NothingIsDrawnWhereNoBubbleIs.
    for (int y = -8; y <= 8; ++y)
      for (int x = -8; x <= 8; ++x, ++n) {
        records[n].state = 1;
        records[n].mat = Matrix4x4::TRS({0.15f * static_cast<float>(x), 0.15f * static_cast<float>(y), 0}, Quaternion::identity(),
                                        Vector3::one() * 0.3f);
      }
    m_sim->meshPropertiesBuffer()->SetData(records);
    m_sim->PublishGlobals(Color::white(), &m_material, 1.7f);
    FluidRenderer::Get().Register(this);
  }
  ~BubbleWall() override {
    // Registration hands FluidRenderer a raw pointer to this wall, so it is withdrawn before the
    // simulation and the material are destroyed. Clearing the global properties keeps this wall's
    // values out of the next test.
    FluidRenderer::Get().Unregister(this);
    GlobalShaderProperties().Clear();
  }
  void RenderParticles(DrawList& list, const Material& material) override { m_sim->RenderParticles(list, material); }
  // Draws with the wall's own material, the one handed to PublishGlobals and whose keyword
  // DrawInstanced turns off, so that switch takes effect at the next frame.
  void RenderParticles(DrawList& list) override { RenderParticles(list, m_material); }
  /// From now on the billboards are drawn one instance per record.
  void DrawInstanced() { m_material.DisableKeyword(Stream::BubbleSimulation::BILLBOARD_RECORD_TEXELS); }

 private:
  std::unique_ptr<Stream::BubbleSimulation> m_sim;
  Material m_material{Shader::Find("Millrace/BubbleBillboard"), "wall"};
};

// The pixel of a world point for the test's camera (rows from the bottom).
Vector2Int PixelOf(Vector3 world) {
  // Perspective by similar triangles: half the visible height at the point's depth is its distance
  // from the eye times tan 30 degrees. For {0.9, 0.9, 0} that is 5 * 0.577 = 2.89, half the width
  // is 1.62, and the pixel is (139, 209). The point must lie in front of the eye, since a distance
  // of 0 would divide by zero.
  const float halfHeight = (world.z - EYE.z) * std::tan(FIELD_OF_VIEW * 0.5f * Mathf::Deg2Rad);
  const float halfWidth = halfHeight * static_cast<float>(WIDTH) / static_cast<float>(HEIGHT);
  return {static_cast<int>((0.5f + 0.5f * world.x / halfWidth) * WIDTH), static_cast<int>((0.5f + 0.5f * world.y / halfHeight) * HEIGHT)};
}

// Sum of the differences in red, green and blue, from 0 to 765; alpha is left out. The tests take
// 3 or less as the same colour and more than 30 as a visible change.
int Distance(Color32 a, Color32 b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class FluidDepthTest : public GpuTest {
 protected:
  // Frame returns with its local target still set as the render target, so the setting is reset
  // before the next test.
  void TearDown() override { Graphics::SetRenderTarget(nullptr); }

  // The scene (a red block, or a red sprite as the game draws its sprites, at depth `blockZ`),
  // with or without the fluid over it.
  std::unique_ptr<Texture2D> Frame(float blockZ, bool fluid, bool sprite = false) {
    RenderTextureDescriptor d;
    d.width = WIDTH;
    d.height = HEIGHT;
    d.name = "frame";
    RenderTexture target(d);
    Material red(Shader::Find("Millrace/Diffuse"), "block");
    red.SetColor("_Color", Color::red());
    Material redSprite(Shader::Find("Millrace/Sprite"), "sprite");
    auto white = std::make_shared<Texture2D>(1, 1);
    white->SetPixel(0, 0, Color::white());
    white->Apply();
    redSprite.SetTexture("_MainTex", white);
    redSprite.SetColor("_Color", Color::red());
    redSprite.SetVector("_UVRect", {0, 0, 1, 1});
    DrawList scene;
    // The same placement serves the cube and the quad. At 0.6 units wide the shape stays within
    // about 23 pixels of the frame's centre at the depths used here, which leaves the water beside
    // it in view.
    const Matrix4x4 place = Matrix4x4::TRS({0, 0, blockZ}, Quaternion::identity(), Vector3::one() * 0.6f);
    if (sprite)
      scene.AddMesh(*m_quad, 0, place, redSprite);
    else
      scene.AddMesh(*m_cube, 0, place, red);
    const CameraView view = CameraView::Perspective(EYE, Quaternion::identity(), FIELD_OF_VIEW, static_cast<float>(WIDTH) / HEIGHT, 0.3f, 60.0f);
    Graphics::SetRenderTarget(&target);
    Graphics::Clear(true, true, BACKGROUND);
    Graphics::Render(scene, view, -1);
    // The fluid comes after the scene, in the same target, because its result depends on the scene
    // already drawn there: what is nearer than the water has to keep its colour.
    if (fluid) FluidRenderer::Get().Render(view, &target, WIDTH, HEIGHT);
    auto image = std::make_unique<Texture2D>(WIDTH, HEIGHT);
    // ReadPixels takes its pixels from the current render target, so the target is set again in
    // case the fluid pass ended on another one.
    Graphics::SetRenderTarget(&target);
    image->ReadPixels(0, 0, WIDTH, HEIGHT, 0, 0);
    return image;
  }
  std::shared_ptr<Mesh> m_cube = Primitives::CreateCube();
  std::shared_ptr<Mesh> m_quad = Primitives::CreateQuad();
};

// The billboards drawn as triangles that fetch their records and drawn as instances make the
// same picture.
TEST_F(FluidDepthTest, BillboardsFetchingTheirRecordsDrawAsTheInstancesDo) {
  BubbleWall wall;
  auto bare = Frame(1.0f, false);
  auto fetched = Frame(1.0f, true);
  // The fetched frame has to be taken before this call, as the wall has no way to turn the keyword
  // back on.
  wall.DrawInstanced();
  auto instanced = Frame(1.0f, true);
  int wet = 0, differing = 0;
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x) {
      if (Distance(fetched->GetPixel32(x, y), bare->GetPixel32(x, y)) > 30) ++wet;
      if (Distance(fetched->GetPixel32(x, y), instanced->GetPixel32(x, y)) > 3) ++differing;
    }
  // Without this count two frames with no water at all would also agree. The wall's centres alone
  // span about 133 x 133 = 17689 pixels, above the 14400 asked for.
  EXPECT_GT(wet, WIDTH * HEIGHT / 4) << "the wall is drawn";
  EXPECT_EQ(differing, 0);
}

// The spray's draw over the scene: of a bubble thrown off a blade (slow), one falling in the
// stream (fast) and one falling through the pool's surface, the first and the last show, the
// last as white foam; the triangles that fetch their records draw what the instances do.
TEST_F(FluidDepthTest, TheSprayShowsThrownAndLandedBubblesOnly) {
  Stream::BubbleSimulation sim(*GpuEnvironment::context, StreamSetup(Stream::ComputeMode::Native, 64));
  std::vector<MeshProperties> records = sim.ReadParticles();
  for (auto& r : records) r.state = 0;
  struct Placed {
    Vector3 position, velocity;
  };
  // The shader values set below tell the three apart. The thrown bubble moves at about 0.36, under
  // the spray speed of 2; the falling one moves at 4 and is far above the pool; the landed one is
  // just as fast but lies 0.1 below the level of -0.8, within the foam depth of 0.3.
  const Placed thrown{{-0.6f, 0.5f, 0}, {0.3f, 0.2f, 0}}, falling{{0, 0.5f, 0}, {0, -4, 0}}, landed{{0.6f, -0.9f, 0}, {0, -4, 0}};
  for (size_t i = 0; i < 3; ++i) {
    const Placed& p = i == 0 ? thrown : i == 1 ? falling : landed;
    records[i].state = 1;
    records[i].mat = Matrix4x4::TRS(p.position, Quaternion::identity(), Vector3::one() * 0.3f);
    records[i].velocity = {p.velocity.x, p.velocity.y, p.velocity.z, 0};
  }
  sim.meshPropertiesBuffer()->SetData(records);
  sim.PublishGlobals(Color{0.45f, 0.75f, 1.0f, 1.0f}, nullptr, 1.0f);
  Material spray(Shader::Find("Millrace/BubbleSpray"), "spray");
  spray.SetFloat("_SpraySpeed", 2.0f);
  spray.SetFloat("_PoolLevel", -0.8f);
  spray.SetFloat("_PoolFoamDepth", 0.3f);
  // Draws the spray alone, with no scene and no fluid pass, so any pixel that differs from the
  // background comes from the spray. The draw list is rebuilt for each picture, which lets the
  // second one pick up what PrepareRecordDraw changed.
  auto frame = [&] {
    RenderTextureDescriptor d;
    d.width = WIDTH;
    d.height = HEIGHT;
    d.name = "spray";
    RenderTexture target(d);
    const CameraView view = CameraView::Perspective(EYE, Quaternion::identity(), FIELD_OF_VIEW, static_cast<float>(WIDTH) / HEIGHT, 0.3f, 60.0f);
    Graphics::SetRenderTarget(&target);
    Graphics::Clear(true, true, BACKGROUND);
    DrawList list;
    sim.RenderParticles(list, spray);
    Graphics::Render(list, view, -1);
    auto image = std::make_unique<Texture2D>(WIDTH, HEIGHT);
    image->ReadPixels(0, 0, WIDTH, HEIGHT, 0, 0);
    return image;
  };
  auto instanced = frame();
  sim.PrepareRecordDraw(spray);  // where buffer textures serve; else the same draw again
  auto fetched = frame();
  const Color32 background = Color32::FromColor(BACKGROUND);
  for (const auto* image : {instanced.get(), fetched.get()}) {
    // The bubbles are 0.6 units or about 33 pixels apart in x, more than their size of about 17
    // pixels, so a pixel read at one centre is not touched by a neighbour.
    const Vector2Int t = PixelOf(thrown.position), f = PixelOf(falling.position), l = PixelOf(landed.position);
    EXPECT_GT(Distance(image->GetPixel32(t.x, t.y), background), 150) << "a drop where the bubble was thrown";
    EXPECT_LT(Distance(image->GetPixel32(f.x, f.y), background), 10) << "nothing of the falling stream";
    const Color32 foam = image->GetPixel32(l.x, l.y);
    // The smallest channel is tested because the stream's own colour is bright in blue but has a
    // red of 0.45, about 115. Passing 170 in all three channels takes foam that is near white.
    EXPECT_GT(std::min({foam.r, foam.g, foam.b}), 170) << "white foam on the pool";
  }
  int drawn = 0, differing = 0;
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x) {
      drawn += Distance(instanced->GetPixel32(x, y), background) > 30 ? 1 : 0;
      differing += Distance(instanced->GetPixel32(x, y), fetched->GetPixel32(x, y)) > 3 ? 1 : 0;
    }
  // Guards the comparison below, which two empty pictures would pass.
  EXPECT_GT(drawn, 200);
  EXPECT_EQ(differing, 0);
}

TEST_F(FluidDepthTest, ABlockOrSpriteInFrontOfTheWaterKeepsItsColourAndOneBehindItIsCovered) {
  BubbleWall wall;
  struct Case {
    const char* name;
    float blockZ;
    bool sprite;
    bool keepsColour;
  };
  for (const Case& c : {Case{"in front", -1.0f, false, true}, Case{"behind", 1.0f, false, false},
                        Case{"a sprite in front", -1.0f, true, true}, Case{"a sprite behind", 1.0f, true, false}}) {
    SCOPED_TRACE(c.name);
    // A point on the view axis falls on pixel (90, 160) at any depth, so all four cases read the
    // same pixel and differ in depth and shape alone.
    const Vector2Int block = PixelOf({0, 0, c.blockZ});
    // About 49 pixels right of and above the centre: outside the block, yet still inside the wall,
    // whose centres reach 1.2.
    const Vector2Int water = PixelOf({0.9f, 0.9f, 0});
    auto bare = Frame(c.blockZ, false, c.sprite);
    auto wet = Frame(c.blockZ, true, c.sprite);
    const Color32 before = bare->GetPixel32(block.x, block.y), after = wet->GetPixel32(block.x, block.y);
    // If the block were missing, the pixel would show the dark background with a red of about 25,
    // and the colour checks below would say nothing about a block.
    ASSERT_GT(before.r, 100) << "the block is where the test looks";
    if (c.keepsColour)
      EXPECT_LE(Distance(before, after), 3) << "water behind the block shows through it";
    else
      EXPECT_GT(after.b - before.b, 30) << "the water in front tints the block";
    EXPECT_GT(Distance(wet->GetPixel32(water.x, water.y), bare->GetPixel32(water.x, water.y)), 30) << "the water is drawn beside the block";
  }
}

TEST_F(FluidDepthTest, NothingIsDrawnWhereNoBubbleIs) {
  BubbleWall wall;
  auto bare = Frame(-1.0f, false);
  auto wet = Frame(-1.0f, true);
  // Two opposite corners and a point on the left edge at mid-height. The last is level with the
  // wall but beyond its side, so it also catches water spreading sideways. Equality is exact, with
  // no tolerance, as nothing should touch these pixels.
  for (Vector2Int p : {Vector2Int{2, 2}, Vector2Int{WIDTH - 3, HEIGHT - 3}, Vector2Int{2, HEIGHT / 2}})
    EXPECT_EQ(wet->GetPixel32(p.x, p.y), bare->GetPixel32(p.x, p.y)) << "at " << p.x << ", " << p.y;
}

// The frame as the game draws it: the main camera's scene, its fluid, then the UI.
class FluidUnderUiTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    // This fixture derives from UiFixture and not from GpuTest, so it checks the context itself.
    // BubbleWall dereferences the pointer, and a fatal failure here keeps the test body from
    // running.
    ASSERT_NE(GpuEnvironment::context, nullptr) << "no headless GPU context: " << GpuEnvironment::error;
    SetAssetRoot(Engine::BuiltInAssetRoot());
    Screen::SetSize(WIDTH, HEIGHT);
    GameObject* eye = GameObject::Create("Main Camera");
    // The tag marks this as the main camera. Its position, field of view and background match the
    // constants above, so the wall appears at the same scale as in the depth tests.
    eye->SetTag("MainCamera");
    eye->transform()->SetPosition(EYE);
    auto* camera = eye->AddComponent<Camera>();
    camera->fieldOfView = FIELD_OF_VIEW;
    camera->farClipPlane = 60.0f;
    camera->backgroundColor = BACKGROUND;
  }
};

TEST_F(FluidUnderUiTest, AnImageOverTheStreamKeepsItsColour) {
  BubbleWall wall;
  Canvas* canvas = MakeCanvas();
  MakeImage("panel", canvas->transform(), {0, 0}, {40, 40}, Color::green());
  auto shot = RenderSystem::Get().Capture(WIDTH, HEIGHT);
  // The 40 x 40 panel reaches 20 pixels from the centre, so offsets of 15 are inside it and 35 is
  // beside it. Pure green is compared exactly, because water drawn over the panel or blended into
  // it would shift some channel.
  EXPECT_EQ(shot->GetPixel32(WIDTH / 2, HEIGHT / 2), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(shot->GetPixel32(WIDTH / 2 + 15, HEIGHT / 2 - 15), (Color32{0, 255, 0, 255})) << "near the panel's corner";
  const Color32 beside = shot->GetPixel32(WIDTH / 2 + 35, HEIGHT / 2);
  // The offset of 35 pixels is about 0.63 units, well inside the wall. The background alone has a
  // blue of about 25, so a value over 60 has to come from the water.
  EXPECT_GT(beside.b, 60) << "the water around the panel is drawn";
}

}  // namespace
