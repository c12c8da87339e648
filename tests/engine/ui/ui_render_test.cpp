/*
 * Draws canvases through a headless GPU context and checks the pixels and batch counts that come
 * out. Each test builds its images and labels on a 320 by 240 screen, captures a frame through the
 * render system and reads chosen pixels or the UI system's statistics for that frame. Canvas
 * positions count from the screen's centre with y upwards, so a graphic at (x, y) is sampled
 * around (160 + x, 120 + y).
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/gpu/context.h"
#include "engine/gpu/texture.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/scene/resources.h"
#include "tests/engine/ui/ui_fixture.h"
#include "engine/base/asset_root.h"

using namespace Engine;

namespace {

class UiRenderTest : public MillraceTest::UiFixture {
 protected:
  std::unique_ptr<GpuContext> gpu;
  Canvas* canvas = nullptr;
  void SetUp() override {
    UiFixture::SetUp();
    Screen::SetSize(320, 240);
    gpu = GpuContext::Create({GpuContextKind::Headless});
    canvas = MakeCanvas();
  }
  // The world's objects and the cached UI images go first, while the GPU context still exists; the
  // context is released after them.
  void TearDown() override {
    World::Get().Reset();
    UiImages::Clear();
    gpu.reset();
    UiFixture::TearDown();
  }
  // The folder is created if needed but never emptied, so files from an earlier run can still be
  // there and a caller has to cope with them.
  static std::filesystem::path TmpDir(const std::string& name) {
    const char* base = std::getenv("MILLRACE_TEST_TMP");
    std::filesystem::path dir = std::filesystem::path(base ? base : "/tmp") / "engine-ui" / name;
    std::filesystem::create_directories(dir);
    return dir;
  }
};

TEST_F(UiRenderTest, ImagesAreDrawnWhereTheirRectanglesAreWithTheirColourAndAlpha) {
  MakeImage("red", canvas->transform(), {-80, 0}, {60, 60}, Color::red());
  MakeImage("glass", canvas->transform(), {80, 0}, {60, 60}, {1, 1, 1, 0.5f});
  Image* faded = MakeImage("faded", canvas->transform(), {0, 80}, {40, 40}, Color::green());
  faded->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  auto shot = RenderSystem::Get().Capture(Screen::width(), Screen::height(), Color::black());
  // Screen centre is (160, 120); rows count from the bottom.
  EXPECT_EQ(shot->GetPixel32(80, 120), (Color32{255, 0, 0, 255}));
  // The red image is 60 wide around column 80 and covers columns 50 to 110, so column 20 must
  // still show the black background.
  EXPECT_EQ(shot->GetPixel32(20, 120), (Color32{0, 0, 0, 255}));
  Color32 glass = shot->GetPixel32(240, 120);
  EXPECT_NEAR(glass.r, 128, 2) << "half-transparent white over black";
  Color32 green = shot->GetPixel32(160, 200);
  EXPECT_NEAR(green.g, 128, 2) << "the group's alpha halves the image";
  EXPECT_EQ(green.r, 0);
}

TEST_F(UiRenderTest, TheUiIsDrawnOverWhatTheCamerasDrew) {
  GameObject* camGo = GameObject::Create("Cam");
  camGo->SetTag("MainCamera");
  camGo->transform()->SetPosition({0, 0, -10});
  camGo->AddComponent<Camera>()->backgroundColor = Color::blue();
  MakeImage("red", canvas->transform(), {0, 0}, {60, 60}, Color::red());
  auto shot = RenderSystem::Get().Capture(Screen::width(), Screen::height(), Color::black());
  EXPECT_EQ(shot->GetPixel32(160, 120), (Color32{255, 0, 0, 255})) << "the image over the camera's picture";
  EXPECT_EQ(shot->GetPixel32(20, 20), (Color32{0, 0, 255, 255})) << "the camera's background around it";
}

// Three graphics in one draw call: plain colours and glyphs must be able to share a batch,
// whatever their tints.
TEST_F(UiRenderTest, PlainColoursAndTextShareOneDrawCall) {
  MakeImage("a", canvas->transform(), {-100, 0}, {40, 40}, Color::red());
  MakeImage("b", canvas->transform(), {0, 0}, {40, 40}, Color::blue());
  RectTransform* rt = MakeRect("label", canvas->transform(), {0, -80}, {300, 40});
  auto* text = rt->gameObject()->AddComponent<Text>();
  text->SetText("$1,234");
  text->SetFontSize(28);
  text->SetColor(Color::black());
  text->SetAlignment(TextAnchor::MiddleCenter);
  auto shot = RenderSystem::Get().Capture(Screen::width(), Screen::height(), Color::white());
  EXPECT_EQ(UiSystem::Get().lastDrawStats().drawCalls, 1);
  EXPECT_EQ(UiSystem::Get().lastDrawStats().graphics, 3);
  // The label is 300 by 40 around (160, 40), which is exactly the area scanned. The coloured
  // images lie higher, from row 100, and cannot add to the count. The upper limit of 6000 pixels
  // catches glyph quads filled solid.
  int dark = 0;
  for (int y = 20; y < 60; ++y)
    for (int x = 10; x < 310; ++x) dark += shot->GetPixel32(x, y).r < 100;
  EXPECT_GT(dark, 150) << "the label's glyphs are drawn";
  EXPECT_LT(dark, 300 * 40 / 2) << "and only the glyphs";
}

TEST_F(UiRenderTest, SpriteImagesSampleTheirFileAndSplitTheBatch) {
  std::filesystem::path dir = TmpDir("sprites");
  {
    // Point filtering keeps the two texels from blending. Stretched to 100 pixels, the picture is
    // red from column 110 to 160 and blue from there to 210, and the samples at 120 and 200 lie
    // well inside each half.
    Texture2D tex(2, 1, FilterMode::Point);
    tex.SetPixel(0, 0, Color::red());
    tex.SetPixel(1, 0, Color::blue());
    tex.SavePNG(dir / "pair.png");
  }
  // The picture's own assets folder, with the game's shaders to draw it.
  std::filesystem::remove(dir / "shaders");
  // Creating a link fails if the name is already taken, and the folder outlasts a run, so any
  // earlier link has to be gone before this.
  std::filesystem::create_directory_symlink(BuiltInAssetRoot() / "shaders", dir / "shaders");
  SetAssetRoot(dir);
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = "pair.png";
  MakeImage("before", canvas->transform(), {-120, 0}, {20, 20}, Color::green());
  Image* img = MakeImage("sprite", canvas->transform(), {0, 0}, {100, 50});
  img->SetSprite(sprite);
  MakeImage("after", canvas->transform(), {120, 0}, {20, 20}, Color::green());
  auto shot = RenderSystem::Get().Capture(Screen::width(), Screen::height(), Color::black());
  // The sprite stands between two plain images in drawing order, so these cannot join into one
  // batch across it.
  EXPECT_EQ(UiSystem::Get().lastDrawStats().drawCalls, 3);
  Color32 left = shot->GetPixel32(120, 120), right = shot->GetPixel32(200, 120);
  EXPECT_GT(left.r, 200);
  EXPECT_LT(left.b, 60);
  EXPECT_GT(right.b, 200);
  EXPECT_LT(right.r, 60);
}

TEST_F(UiRenderTest, ASampleScreenIsWrittenAsPng) {
  MakeImage("panel", canvas->transform(), {0, 0}, {280, 200}, {0.15f, 0.35f, 0.6f, 1});
  Button* b = MakeButton("button", canvas->transform(), {0, -50}, {160, 50});
  b->targetGraphic()->SetColor({0.95f, 0.75f, 0.2f, 1});
  // Parented to the button, so the offset (0, 0) is the button's centre and not the canvas's.
  RectTransform* label = MakeRect("label", b->transform(), {0, 0}, {160, 50});
  auto* t = label->gameObject()->AddComponent<Text>();
  t->SetText("Collect");
  t->SetFontSize(24);
  t->SetFontStyle(FontStyle::Bold);
  t->SetAlignment(TextAnchor::MiddleCenter);
  t->SetColor({0.2f, 0.1f, 0, 1});
  RectTransform* title = MakeRect("title", canvas->transform(), {0, 50}, {260, 60});
  auto* tt = title->gameObject()->AddComponent<Text>();
  tt->SetText("$1,234");
  tt->SetFontSize(40);
  tt->SetAlignment(TextAnchor::MiddleCenter);
  std::filesystem::path file = TmpDir("pictures") / "engine_ui_sample.png";
  // Stops the test on failure, because file_size throws for a file that does not exist. The size
  // check after it only rules out a nearly empty file; how the picture looks is not tested.
  ASSERT_TRUE(RenderSystem::Get().SavePNG(file, Screen::width(), Screen::height(), {0.9f, 0.9f, 0.9f, 1}));
  EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

}  // namespace
