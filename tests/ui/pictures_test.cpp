// Headless pictures of a screen with buttons and text, and of the settings pop-up opened from
// it, written as PNG files below the test build folder (test-tmp/ui-pictures/).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/gpu/context.h"
#include "engine/gpu/texture.h"
#include "engine/render/render_system.h"
#include "tests/ui/ui_test_fixture.h"
#include "ui/PopUpSettings.h"

using namespace Engine;

namespace {

// The layout is in units of the 1080 by 1920 reference resolution, so at 720 by 1280 pixels each
// length shrinks to two thirds. The id "settings" ties the button's onClick to the SettingsButton
// component on the same object, and the picture test relies on that link to open the pop-up. The
// labels have raycastTarget off, which leaves the pointer to the image of the button under them.
// Colours matter as well: the test counts pixels of the coin yellow #FFD54A and of the play green
// #3DA35D, so changing either one here means changing the expected values there.
constexpr const char* DEMO_SCREEN = R"({"type": "Prefab", "root": {
  "name": "Screen-Demo", "id": "screen",
  "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "components": [{"type": "Screen"}],
  "children": [
    {"name": "TopBar", "transform": {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                      "sizeDelta": [0, 200]},
     "components": [{"type": "Image", "color": "#1E3D66"}],
     "children": [
       {"name": "Coins", "transform": {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
                                        "sizeDelta": [560, 130], "anchoredPosition": [40, 0]},
        "components": [{"type": "Image", "color": "#0F2340"}],
        "children": [{"name": "Amount", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-40, 0]},
                      "components": [{"type": "Text", "text": "$1,234", "fontSize": 80, "fontStyle": "Bold", "alignment": "MiddleLeft",
                                      "color": "#FFD54A", "raycastTarget": false}]}]},
       {"name": "SettingsButton", "id": "settings",
        "transform": {"type": "RectTransform", "anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pivot": [1, 0.5],
                      "sizeDelta": [300, 130], "anchoredPosition": [-40, 0]},
        "components": [{"type": "Image", "color": "#3C78C8"}, {"type": "SettingsButton"},
                       {"type": "Button", "onClick": [{"target": {"ref": "settings"}, "method": "OnPress"}]}],
        "children": [{"name": "Label", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                      "components": [{"type": "Text", "text": "Settings", "fontSize": 56, "fontStyle": "Bold",
                                      "alignment": "MiddleCenter", "color": "#FFFFFF", "raycastTarget": false}]}]}]},
    {"name": "Title", "transform": {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                     "sizeDelta": [-80, 220], "anchoredPosition": [0, -260]},
     "components": [{"type": "Text", "text": "Millrace", "fontSize": 150, "fontStyle": "Bold", "alignment": "MiddleCenter",
                     "color": "#FFFFFF", "raycastTarget": false}]},
    {"name": "Subtitle", "transform": {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                        "sizeDelta": [-160, 240], "anchoredPosition": [0, -480]},
     "components": [{"type": "Text", "text": "Pour water on the wheels, merge them and watch the coins roll in.",
                     "fontSize": 56, "alignment": "UpperCenter", "color": "#E8F1FF", "raycastTarget": false}]},
    {"name": "Upgrades", "transform": {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                                        "sizeDelta": [900, 560], "anchoredPosition": [0, 460]},
     "components": [{"type": "VerticalLayoutGroup", "spacing": 30, "childForceExpandHeight": false}],
     "children": [
       {"name": "Wheel", "transform": {"type": "RectTransform"},
        "components": [{"type": "Image", "color": "#FFFFFF"}, {"type": "Button"}, {"type": "LayoutElement", "preferredHeight": 160}],
        "children": [
          {"name": "Label", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-80, 0]},
           "components": [{"type": "Text", "text": "New wheel   Lv 3", "fontSize": 60, "fontStyle": "Bold", "alignment": "MiddleLeft",
                           "color": "#1E3D66", "raycastTarget": false}]},
          {"name": "Price", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-80, 0]},
           "components": [{"type": "Text", "text": "$150", "fontSize": 60, "fontStyle": "Bold", "alignment": "MiddleRight",
                           "color": "#2E8B57", "raycastTarget": false}]}]},
       {"name": "Flow", "transform": {"type": "RectTransform"},
        "components": [{"type": "Image", "color": "#FFFFFF"}, {"type": "Button", "interactable": false},
                       {"type": "LayoutElement", "preferredHeight": 160}],
        "children": [
          {"name": "Label", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-80, 0]},
           "components": [{"type": "Text", "text": "Flow   Lv 7", "fontSize": 60, "fontStyle": "Bold", "alignment": "MiddleLeft",
                           "color": "#1E3D66", "raycastTarget": false}]},
          {"name": "Price", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-80, 0]},
           "components": [{"type": "Text", "text": "$12,500", "fontSize": 60, "fontStyle": "Bold", "alignment": "MiddleRight",
                           "color": "#B03A2E", "raycastTarget": false}]}]},
       {"name": "Hint", "transform": {"type": "RectTransform"},
        "components": [{"type": "LayoutElement", "preferredHeight": 120},
                       {"type": "Text", "text": "Not enough coins for the flow yet", "fontSize": 48, "alignment": "MiddleCenter",
                        "color": "#FFFFFF", "raycastTarget": false}]}]},
    {"name": "PlayButton", "transform": {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                                          "sizeDelta": [600, 220], "anchoredPosition": [0, 140]},
     "components": [{"type": "Image", "color": "#3DA35D"}, {"type": "Button"}],
     "children": [{"name": "Label", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                   "components": [{"type": "Text", "text": "PLAY", "fontSize": 110, "fontStyle": "Bold", "alignment": "MiddleCenter",
                                   "color": "#FFFFFF", "raycastTarget": false}]}]}]}})";

// Adds a headless GPU context and an output folder to the shared UI fixture, so that the same
// world the other tests click through can also be rendered to pixels.
class PicturesTest : public MillraceTest::UiGameFixture {
 protected:
  // Created per test and released in TearDown after the world has been emptied.
  std::unique_ptr<GpuContext> gpu;
  // Folder of the PNG files. This class only builds the path and leaves creating the folder to the
  // saving code.
  std::filesystem::path dir;
  void SetUp() override {
    UiGameFixture::SetUp();
    gpu = GpuContext::Create({GpuContextKind::Headless});
    // Replaces the fixture's smaller screen and keeps its 9:16 proportions. The canvas factor
    // becomes 720 / 1080 = 1280 / 1920 = 2/3 on both axes, so the layout is not distorted.
    Screen::SetSize(720, 1280);
    // getenv returns null when the variable is not set, so the result has to be tested before a
    // path is made from it; /tmp is the fallback.
    const char* base = std::getenv("MILLRACE_TEST_TMP");
    dir = std::filesystem::path(base ? base : "/tmp") / "ui-pictures";
  }
  // Takes things down in the reverse order of SetUp.
  void TearDown() override {
    // The world is emptied while the context still exists, so no object that was rendered outlives
    // the GPU context. Swapping this with the next line would break that order.
    World::Get().Reset();
    gpu.reset();
    UiGameFixture::TearDown();
  }
  // Counts the pixels whose red, green and blue each lie within the tolerance of the wanted
  // colour, limits included; alpha is ignored. For {0x3D, 0xA3, 0x5D} = (61, 163, 93) and a
  // tolerance of 6, red 55 to 67, green 157 to 169 and blue 87 to 99 count.
  static int CountNear(const Texture2D& img, Color32 want, int tolerance) {
    int n = 0;
    // The whole condition is a bool, so each pixel adds 1 or 0 to the total.
    for (const Color32& p : img.GetPixels32())
      n += std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance && std::abs(p.b - want.b) <= tolerance;
    return n;
  }
};

// Goes through one session in two pictures: the screen alone, then the same screen under the
// settings pop-up. Pixel counts stand in for a comparison with stored images, so small changes in
// text rendering do not fail the test.
TEST_F(PicturesTest, AScreenWithButtonsAndTextThenTheSettingsPopUpOverIt) {
  // About (84, 153, 219) in bytes, which is more than the tolerance away from each colour counted
  // below, so bare sky never adds to a count.
  const Color sky{0.33f, 0.6f, 0.86f, 1.0f};
  TQUserInterface::ScreenManager::Instance()->PushScreen(Template(DEMO_SCREEN, "Screen-Demo.json"));
  Step();
  // The file is for people to look at; the checks use the separate capture below. No frame runs
  // between the two calls and both get the same size and sky, so they show the same state.
  ASSERT_TRUE(RenderSystem::Get().SavePNG(dir / "screen_with_buttons.png", Screen::width(), Screen::height(), sky));
  auto screen = RenderSystem::Get().Capture(Screen::width(), Screen::height(), sky);
  // Text edges blend with the dark plate behind the amount and drop out of the tolerance, so
  // mainly the solid inside of the glyphs counts. That is why the bound is low.
  EXPECT_GT(CountNear(*screen, {0xFF, 0xD5, 0x4A, 255}, 10), 300) << "the yellow coin amount is drawn";
  // The button is 600 by 220 units, so about 400 by 147 pixels or 58,700 in all. The bound of
  // 20,000 leaves ample room for the white label. The green price text (46, 139, 87) differs by 24
  // in its green channel and is not counted.
  EXPECT_GT(CountNear(*screen, {0x3D, 0xA3, 0x5D, 255}, 6), 20000) << "the green play button";

  // Has to be set before the press, because the pop-up takes the state of its switches when it
  // opens.
  haptics.enabled = false;  // one switch on, one off
  GameObject* settings = Child(TQUserInterface::ScreenManager::Instance()->GetCurrentScreen()->gameObject(), "TopBar/SettingsButton");
  Click(settings);
  // Stops the test here if the press opened nothing, since the second picture would then show only
  // the screen.
  ASSERT_NE(FindObjectOfType<TQUserInterface::PopUpSettings>(), nullptr);
  // Without this wait the picture would catch the pop-up part of the way through its opening
  // animation.
  Simulate(0.6);  // the pop-up's intro
  ASSERT_TRUE(RenderSystem::Get().SavePNG(dir / "settings_popup.png", Screen::width(), Screen::height(), sky));
  auto popup = RenderSystem::Get().Capture(Screen::width(), Screen::height(), sky);
  // The settings button on the screen behind has a similar blue, (60, 120, 200) against (47, 109,
  // 181), but it is 13, 11 and 19 away and so stays out of the count even undimmed.
  EXPECT_GT(CountNear(*popup, {0x2F, 0x6D, 0xB5, 255}, 6), 10000) << "the pop-up's blue header";
  // The same colour and tolerance gave more than 20,000 pixels before the pop-up opened. Darkening
  // by only 4% takes the green channel from 163 to about 156, already below the accepted 157, so a
  // dimmed button leaves the count entirely.
  EXPECT_LT(CountNear(*popup, {0x3D, 0xA3, 0x5D, 255}, 6), 1000) << "the backdrop dims the screen behind";
  EXPECT_TRUE(std::filesystem::exists(dir / "screen_with_buttons.png"));
  EXPECT_TRUE(std::filesystem::exists(dir / "settings_popup.png"));
}

}  // namespace
