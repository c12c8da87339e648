/*
 * Checks how anchors, pivot, size delta and anchored position combine into a rectangle, and how
 * that rectangle reacts to offsets, a resized screen, re-parenting, canvas scaling and template
 * loading. World corners are compared in screen pixels, while rect() is local and measured from
 * the pivot. GetWorldCorners fills four points, of which the tests read index 0 as the lower-left
 * and index 2 as the upper-right. Changes to the screen size or the parent are followed by
 * Canvas::ForceUpdateCanvases before positions are read, whereas direct setter calls on a
 * rectangle are expected to show at once.
 */
#include <gtest/gtest.h>

#include "engine/scene/prefab.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace Engine;

namespace {

class RectTransformTest : public MillraceTest::UiFixture {};

// The label is printed with each failed component, so a failure inside a table-driven loop still
// names its case.
void ExpectRect(const Rect& r, Rect want, const std::string& what) {
  EXPECT_NEAR(r.x, want.x, 1e-3) << what;
  EXPECT_NEAR(r.y, want.y, 1e-3) << what;
  EXPECT_NEAR(r.width, want.width, 1e-3) << what;
  EXPECT_NEAR(r.height, want.height, 1e-3) << what;
}

void ExpectCorner(Vector3 got, Vector2 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-3) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}

TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRectangleInScreenPixels) {
  Canvas* canvas = MakeCanvas();  // 540 x 960, scale 1: world space is screen pixels
  // Each size is the anchor span times the parent's size, plus sizeDelta. Anchors (0, 0) to (1, 1)
  // with a delta of (-20, -40) give 520 x 920, centred, hence corners (10, 20) and (530, 940).
  // When both anchors coincide the span is zero and sizeDelta is the size itself. The top-left
  // case puts its pivot at (0 + 16, 960 - 16) = (16, 944) and extends 200 right and 80 down from
  // there.
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
    Vector2 lowerLeft, upperRight;
  } cases[] = {
      {"centred box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {220, 455}, {320, 505}},
      {"moved by its anchored position", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, -20}, {230, 435}, {330, 485}},
      {"stretched over the parent with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}, {10, 20}, {530, 940}},
      {"top-left corner, pivot at its own top-left", {0, 1}, {0, 1}, {0, 1}, {200, 80}, {16, -16}, {16, 864}, {216, 944}},
      {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 120}, {0, 0}, {0, 0}, {540, 120}},
      {"lower-right pivot", {1, 0}, {1, 0}, {1, 0}, {60, 60}, {-8, 8}, {472, 8}, {532, 68}},
  };
  for (const Case& c : cases) {
    RectTransform* rt = MakeRect(c.name, canvas->transform(), {}, {});
    // The four setters depend on each other through the pivot and the anchor span, so corners are
    // read only after all of them have run. The case passes only if later setters leave the
    // earlier values intact.
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetSizeDelta(c.sizeDelta);
    rt->SetAnchoredPosition(c.anchored);
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    ExpectCorner(corners[0], c.lowerLeft, c.name);
    ExpectCorner(corners[2], c.upperRight, c.name);
  }
}

TEST_F(RectTransformTest, OffsetsMoveOneEdgeAndKeepTheOther) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = MakeRect("panel", canvas->transform(), {}, {});
  rt->SetAnchors({0, 0}, {1, 1});
  // The offsets are distances from the anchored corners: 100 up from the bottom and 50 down from
  // the top leave 960 - 150 = 810. The rectangle's local origin is its centred pivot, which gives
  // a lower-left of (-270, -405).
  rt->SetOffsetMin({0, 100});
  rt->SetOffsetMax({0, -50});
  ExpectRect(rt->rect(), {-270, -405, 540, 810}, "after both offsets");
  EXPECT_TRUE(rt->offsetMin() == Vector2(0, 100));
  EXPECT_TRUE(rt->offsetMax() == Vector2(0, -50));
  Vector3 c[4];
  rt->GetWorldCorners(c);
  ExpectCorner(c[0], {0, 100}, "lower-left");
  ExpectCorner(c[2], {540, 910}, "upper-right");
  rt->SetOffsetMin({20, 100});
  EXPECT_TRUE(rt->offsetMax() == Vector2(0, -50)) << "moving the lower-left edge keeps the upper-right one";
}

TEST_F(RectTransformTest, ChildrenFollowTheirParentWhenTheScreenChangesSize) {
  Canvas* canvas = MakeCanvas();
  RectTransform* panel = MakeRect("panel", canvas->transform(), {}, {});
  panel->SetAnchors({0, 0}, {1, 1});
  panel->SetSizeDelta({0, 0});
  RectTransform* badge = MakeRect("badge", panel, {-10, -10}, {40, 40});
  // Anchor and pivot both sit in the upper-right corner, so the anchored position (-10, -10) is
  // the gap between the two corners whatever size the panel has.
  badge->SetAnchors({1, 1}, {1, 1});
  badge->SetPivot({1, 1});

  // The canvas has no scaler, so it grows to 1080 x 1920 at scale 1 and the gap stays 10 real
  // pixels: 1080 - 10 and 1920 - 10.
  Screen::SetSize(1080, 1920);
  Canvas::ForceUpdateCanvases();
  Vector3 c[4];
  badge->GetWorldCorners(c);
  ExpectCorner(c[2], {1070, 1910}, "the badge stays 10 px inside the upper-right corner");
  EXPECT_TRUE(badge->anchoredPosition() == Vector2(-10, -10));
}

TEST_F(RectTransformTest, MovingTheLocalPositionMovesTheAnchoredPosition) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = MakeRect("box", canvas->transform(), {5, 5}, {10, 10});
  // The parent's pivot and the box's anchors are both centred, so the anchor point is the parent's
  // local origin. Local and anchored position are then the same numbers.
  rt->SetLocalPosition({30, -40, 0});
  EXPECT_TRUE(rt->anchoredPosition() == Vector2(30, -40));
  Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(rt->localPosition().x, 30, 1e-4) << "the layout pass keeps a position someone else set";

  // Re-parenting keeping local values re-applies the anchors in the new parent.
  RectTransform* other = MakeRect("other", canvas->transform(), {0, 0}, {200, 200});
  other->SetAnchors({0, 0}, {0, 0});
  other->SetPivot({0, 0});
  // Changing the anchors keeps the anchored position (30, -40) and measures it from the parent's
  // lower-left corner. The new parent's corner lies at screen (0, 0), and the centred pivot of the
  // 10 px box moves its own corner 5 px further, to (25, -45).
  rt->SetAnchors({0, 0}, {0, 0});
  rt->SetParent(other, false);
  Canvas::ForceUpdateCanvases();
  Vector3 c[4];
  rt->GetWorldCorners(c);
  ExpectCorner(c[0], {30 - 5, -40 - 5}, "anchored at the new parent's lower-left corner");

  // Re-parenting keeping the world place changes the anchored position instead.
  Vector3 before = rt->position();
  rt->SetParent(canvas->transform(), true);
  Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(rt->position().x, before.x, 1e-3);
  EXPECT_NEAR(rt->position().y, before.y, 1e-3);
}

TEST_F(RectTransformTest, ScaledCanvasMapsCanvasUnitsToPixels) {
  Screen::SetSize(1080, 1920);
  Canvas* canvas = MakeCanvas("Canvas", {540, 960});
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
  auto* root = canvas->rectTransform();
  ExpectRect(root->rect(), {-270, -480, 540, 960}, "the canvas is the reference resolution in its own units");
  // Position and size both double on the way to pixels. The centre lands at (540 + 50 * 2, 960)
  // and the half size is 100, so the box covers x 540 to 740. That puts 640 inside and 745 just
  // outside.
  RectTransform* rt = MakeRect("box", canvas->transform(), {50, 0}, {100, 100});
  Vector3 c[4];
  rt->GetWorldCorners(c);
  ExpectCorner(c[0], {540 + 100 - 100, 960 - 100}, "lower-left in pixels");
  EXPECT_TRUE(rt->ContainsWorldPoint({640, 960}));
  EXPECT_FALSE(rt->ContainsWorldPoint({745, 960}));
}

TEST_F(RectTransformTest, TemplateFieldsTakeEffectWhenInstantiated) {
  Canvas* canvas = MakeCanvas();
  // The panel stretches over the canvas width and spans y 10 to 210. The title's pivot is its own
  // top centre, attached to the panel's top centre at (270, 210), so with a width of 300 its
  // upper-right corner is (270 + 150, 210).
  Json doc = Json::parse(R"({"type": "Prefab", "root": {
      "name": "Panel", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0],
                                      "pivot": [0.5, 0], "sizeDelta": [0, 200], "anchoredPosition": [0, 10]},
      "children": [{"name": "Title", "transform": {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
                                                    "pivot": [0.5, 1], "sizeDelta": [300, 40]}}]}})");
  auto prefab = Prefab::FromJson(doc, "test-panel.json");
  GameObject* go = Instantiate(*prefab, canvas->transform());
  ASSERT_NE(go, nullptr);
  // The cast checks that the template really created a RectTransform for the child rather than a
  // plain Transform.
  auto* title = dynamic_cast<RectTransform*>(go->transform()->Find("Title"));
  ASSERT_NE(title, nullptr);
  Vector3 c[4];
  title->GetWorldCorners(c);
  ExpectCorner(c[2], {420, 210}, "the title hangs from the panel's top edge, before any frame ran");
}

}  // namespace
