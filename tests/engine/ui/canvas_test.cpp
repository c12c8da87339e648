/*
 * Checks how canvases fit the screen, pass changes down their tree, combine groups and sort for
 * drawing. Objects are made through the fixture's MakeCanvas and MakeRect, then changed, and the
 * result is read from the canvas, a probe or static queries such as EffectiveAlpha and DrawRoots.
 * Screen is global state that some tests resize; they then run ForceUpdateCanvases or a Step so
 * that the canvases take it up.
 */
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

using namespace Engine;

namespace {

class CanvasTest : public MillraceTest::UiFixture {};

// With the reference of 540 by 960, a 1080 by 1440 screen gives 1080 / 540 = 2 by width and 1440 /
// 960 = 1.5 by height; the scaling modes pick or mix these two.
TEST_F(CanvasTest, ScalerFactorsForEachMode) {
  struct Case {
    const char* name;
    CanvasScaler::ScaleMode mode;
    CanvasScaler::ScreenMatchMode match;
    float matchWidthOrHeight;
    Vector2 screen;
    float want;
  } cases[] = {
      {"constant pixel size", CanvasScaler::ScaleMode::ConstantPixelSize, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, {1080, 1920}, 1},
      {"match width", CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, {1080, 1440}, 2},
      {"match height", CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1, {1080, 1440}, 1.5f},
      // Halfway in log space between 2 and 0.5 is 1, not the arithmetic 1.25.
      {"half-way blends in log space", CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, {1080, 480}, 1},
      {"expand takes the smaller", CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::Expand, 0, {1080, 1440}, 1.5f},
      {"shrink takes the larger", CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::Shrink, 0, {1080, 1440}, 2},
  };
  for (const Case& c : cases) {
    Screen::SetSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    Canvas* canvas = MakeCanvas(c.name);
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(c.mode);
    scaler->SetReferenceResolution({540, 960});
    scaler->SetScreenMatchMode(c.match);
    scaler->SetMatchWidthOrHeight(c.matchWidthOrHeight);
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(canvas->scaleFactor(), c.want, 1e-4) << c.name;
    // The rectangle is in canvas units: at factor 2 the screen of 1080 by 1440 is 540 by 720, and
    // multiplying back must give the pixels.
    Rect r = canvas->rectTransform()->rect();
    EXPECT_NEAR(r.width * c.want, c.screen.x, 1e-2) << c.name << ": the canvas covers the screen";
    EXPECT_NEAR(r.height * c.want, c.screen.y, 1e-2) << c.name;
    DestroyImmediate(canvas->gameObject());
  }
}

class HierarchyProbe : public Behaviour, public ICanvasHierarchyHandler {
 public:
  int calls = 0;
  void OnCanvasHierarchyChanged() override { ++calls; }
};

TEST_F(CanvasTest, ScreenAndSafeAreaChangesReachTheCanvasTree) {
  Canvas* canvas = MakeCanvas();
  // Placed on a child, so a call proves that the change went down the tree from the canvas.
  auto* probe = MakeRect("probe", canvas->transform(), {}, {10, 10})->gameObject()->AddComponent<HierarchyProbe>();
  Step(2);
  EXPECT_EQ(probe->calls, 0) << "nothing changed since the canvas's first fit";
  Screen::SetSafeArea({0, 40, 540, 880});
  Step();
  EXPECT_EQ(probe->calls, 1);
  Screen::SetSize(600, 1000);
  Step();
  EXPECT_EQ(probe->calls, 2);
  Step();
  EXPECT_EQ(probe->calls, 2);
}

TEST_F(CanvasTest, CanvasGroupsMultiplyAlphaAndCombineTheirFlagsUpToAnIgnoringGroup) {
  Canvas* canvas = MakeCanvas();
  RectTransform* outer = MakeRect("outer", canvas->transform(), {}, {100, 100});
  RectTransform* inner = MakeRect("inner", outer, {}, {50, 50});
  RectTransform* leaf = MakeRect("leaf", inner, {}, {10, 10});
  auto* go = outer->gameObject()->AddComponent<CanvasGroup>();
  auto* gi = inner->gameObject()->AddComponent<CanvasGroup>();
  go->SetAlpha(0.5f);
  gi->SetAlpha(0.5f);
  go->SetInteractable(false);
  // 0.5 * 0.5 = 0.25, and one group that forbids interaction is enough; raycasts stay allowed as
  // neither group changed that flag.
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.25f);
  EXPECT_FALSE(CanvasGroup::AllowsInteraction(leaf));
  EXPECT_TRUE(CanvasGroup::AllowsRaycasts(leaf));

  gi->SetIgnoreParentGroups(true);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.5f);
  EXPECT_TRUE(CanvasGroup::AllowsInteraction(leaf)) << "the outer group no longer counts";

  // The alpha is 0.5 again but now comes from the outer group, as the inner one drops out together
  // with its ignore flag. Interaction turning false tells the two cases apart.
  gi->SetEnabled(false);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.5f) << "a disabled group counts for nothing, and stops nothing";
  EXPECT_FALSE(CanvasGroup::AllowsInteraction(leaf));
}

TEST_F(CanvasTest, DrawRootsFollowSortingOrderThenEnablingOrder) {
  Canvas* a = MakeCanvas("a");
  Canvas* b = MakeCanvas("b");
  Canvas* c = MakeCanvas("c");
  // -1 puts b first although it was made second; a and c keep equal orders and so follow in the
  // order they were made.
  b->SetSortingOrder(-1);
  RectTransform* nestedRt = MakeRect("nested", a->transform(), {}, {10, 10});
  auto* nested = nestedRt->gameObject()->AddComponent<Canvas>();
  auto roots = Canvas::DrawRoots();
  ASSERT_EQ(roots.size(), 3u) << "a nested canvas draws with its parent";
  EXPECT_EQ(roots[0], b);
  EXPECT_EQ(roots[1], a);
  EXPECT_EQ(roots[2], c);
  // Overriding makes the nested canvas a draw root with its own order 5, yet its rootCanvas stays
  // a.
  nested->SetOverrideSorting(true);
  nested->SetSortingOrder(5);
  roots = Canvas::DrawRoots();
  ASSERT_EQ(roots.size(), 4u);
  EXPECT_EQ(roots[3], nested);
  EXPECT_FALSE(nested->isRootCanvas());
  EXPECT_EQ(nested->rootCanvas(), a);
}

}  // namespace
