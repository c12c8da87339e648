/*
 * Checks how the canvas component fits its rectangle to the safe area of the screen, shows or
 * hides its background, and whether pop-ups end up inside the same area. Each test sets a safe
 * area or builds a second canvas, runs a frame so that the change is picked up, and compares world
 * rectangles, which are in pixels here. The second canvas also shows that the hub keeps the canvas
 * it registered first unless a later one is told to override it.
 */
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "tests/ui/ui_test_fixture.h"
#include "core/Tarquel.h"
#include "ui/PopUpInfo.h"

using namespace Engine;

namespace {

// Adds nothing to the shared fixture; it only gives these tests a name of their own.
class TarquelCanvasTest : public MillraceTest::UiGameFixture {};

TEST_F(TarquelCanvasTest, TheCanvasKeepsInsideTheSafeArea) {
  GameObject* safe = safeCanvas->gameObject();
  Rect r = WorldRect(safe);
  EXPECT_NEAR(r.yMin(), 0, 1e-3) << "the whole screen while the safe area is the screen";
  EXPECT_NEAR(r.yMax(), 960, 1e-3);

  // The rectangle is x, y, width and height with y counted from the bottom: the top edge is 40 +
  // 880 = 920, which leaves 960 - 920 = 40 above it.
  Screen::SetSafeArea({0, 40, 540, 880});  // a 40 px strip at the bottom and at the top
  Step();
  r = WorldRect(safe);
  EXPECT_NEAR(r.yMin(), 40, 1e-2);
  EXPECT_NEAR(r.yMax(), 920, 1e-2);
  EXPECT_NEAR(r.width, 540, 1e-2);

  // Fitting again (a hierarchy change) gives the same edges, not insets of insets.
  safe->GetComponent<TQCore::UI::TarquelCanvas>()->UpdateSafeArea();
  // Brings the layout up to date without a frame, so the rectangles show the result of the direct
  // call above.
  Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(WorldRect(safe).yMin(), 40, 1e-2);
  EXPECT_NEAR(WorldRect(safe).yMax(), 920, 1e-2);

  // A screen of another size with the same proportions.
  Screen::SetSize(1080, 1920);
  // Twice the earlier numbers in each direction: the edges are now at 80 and 80 + 1760 = 1840, so
  // insets kept from the old size would be noticed.
  Screen::SetSafeArea({0, 80, 1080, 1760});
  Step();
  EXPECT_NEAR(WorldRect(safe).yMin(), 80, 1e-2);
  EXPECT_NEAR(WorldRect(safe).yMax(), 1840, 1e-2);
}

TEST_F(TarquelCanvasTest, EdgesAreInsetOnlyWhenAskedAndTheBackgroundWithoutAPictureIsHidden) {
  Screen::SetSafeArea({0, 40, 540, 880});
  // Built with no parent, so it is a root canvas of its own beside the fixture's. Only the bottom
  // edge is asked for and no picture is named, though a background image is linked; the checks
  // below cover both omissions.
  GameObject* root = Build(R"({"type": "Prefab", "root": {"name": "Other", "transform": {"type": "RectTransform"},
      "components": [{"type": "Canvas", "sortingOrder": 5}],
      "children": [{"name": "Inner", "id": "inner",
                    "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                    "components": [{"type": "Canvas"},
                                   {"type": "TarquelCanvas", "m_canvas": {"ref": "inner"}, "m_useBottomSafeArea": true,
                                    "m_backgroundImage": {"ref": "bg"}}],
                    "children": [{"name": "Background", "id": "bg", "transform": {"type": "RectTransform"},
                                  "components": [{"type": "Image"}]}]}]}})",
                           nullptr);
  Step();
  GameObject* inner = Child(root, "Inner");
  // The safe area takes 40 px off both ends, but only the bottom one follows it.
  EXPECT_NEAR(WorldRect(inner).yMin(), 40, 1e-2);
  EXPECT_NEAR(WorldRect(inner).yMax(), 960, 1e-2) << "the top edge is left alone";
  EXPECT_FALSE(Child(root, "Inner/Background")->activeSelf());
  EXPECT_EQ(Ostrum::Core()->GetCanvas().get(), safeCanvas) << "a canvas that does not override keeps the hub's";
}

TEST_F(TarquelCanvasTest, TheBackgroundShowsItsPictureWhenOneIsSet) {
  // Like the canvas of the previous test but with a picture named, so the background has to stay
  // visible.
  GameObject* root = Build(R"({"type": "Prefab", "root": {"name": "Other", "transform": {"type": "RectTransform"},
      "components": [{"type": "Canvas", "sortingOrder": 5}],
      "children": [{"name": "Inner", "id": "inner",
                    "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                    "components": [{"type": "Canvas"},
                                   {"type": "TarquelCanvas", "m_canvas": {"ref": "inner"}, "m_backgroundImage": {"ref": "bg"},
                                    "m_bgSprite": "Sprites/Square"}],
                    "children": [{"name": "Background", "id": "bg", "transform": {"type": "RectTransform"},
                                  "components": [{"type": "Image"}]}]}]}})",
                           nullptr);
  Step();
  GameObject* bg = Child(root, "Inner/Background");
  EXPECT_TRUE(bg->activeSelf());
  // Stops the test if there is no sprite, since the comparison below would also hold if both sides
  // were null.
  ASSERT_NE(bg->GetComponent<Image>()->sprite(), nullptr);
  // Compares pointers, which relies on loading the same path twice giving the same sprite object.
  EXPECT_EQ(bg->GetComponent<Image>()->sprite(), Resources::Load<Sprite>("Sprites/Square")) << "the picture set on the canvas";
}

TEST_F(TarquelCanvasTest, PopUpsAreShownInsideTheSafeArea) {
  Screen::SetSafeArea({0, 40, 540, 880});
  Step();
  Tarquel::ShowPopUpInfo({}, "Inside");
  auto* info = FindObjectOfType<TQCore::UI::PopUpInfo>();
  ASSERT_NE(info, nullptr);
  // The pop-up was made after the last frame, so its rectangle has to be laid out before it is
  // measured.
  Canvas::ForceUpdateCanvases();
  // The pop-up's root stretches over its parent, so its edges are those of the safe canvas: 40 and
  // 920, not 0 and 960.
  Rect r = WorldRect(info->gameObject());
  EXPECT_NEAR(r.yMin(), 40, 1e-2);
  EXPECT_NEAR(r.yMax(), 920, 1e-2);
}

}  // namespace
