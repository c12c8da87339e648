/*
 * Checks layout groups, the content size fitter and image mesh generation by comparing world
 * rectangles and vertex positions with hand-computed numbers. The layout tests build a tree under
 * one canvas, run Canvas::ForceUpdateCanvases and only then read rectangles, because sizes and
 * positions set by a group come from that pass. The image tests skip the pass and call
 * PopulateMesh directly, which yields vertices in the image's own space, centred on its pivot.
 * With the fixture's 540 x 960 screen at scale 1, the canvas centre is pixel (270, 480), and the
 * expected world values follow from it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/ui_layout.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace Engine;

namespace {

class LayoutImageTest : public MillraceTest::UiFixture {
 protected:
  Canvas* canvas = nullptr;
  // The base SetUp has to come first: it sets the screen size and installs the UI system that
  // MakeCanvas relies on when it forces an update.
  void SetUp() override {
    UiFixture::SetUp();
    canvas = MakeCanvas();
  }
};

TEST_F(LayoutImageTest, VerticalGroupStacksChildrenFromTheTop) {
  RectTransform* list = MakeRect("list", canvas->transform(), {0, 0}, {300, 400});  // x 120..420, y 280..680
  auto* group = list->gameObject()->AddComponent<VerticalLayoutGroup>();
  // The order is left, right, top, bottom. The rows therefore span x 130 to 410 and start at y 680
  // - 20 = 660.
  group->SetPadding({10, 10, 20, 0});
  group->SetSpacing(5);
  group->SetChildForceExpand(true, false);
  RectTransform* a = MakeRect("a", list, {}, {});
  a->gameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(50);
  RectTransform* hidden = MakeRect("hidden", list, {}, {});
  // The height is far larger than the list, so counting this inactive row by mistake would push b
  // about a thousand pixels down instead of leaving its top at 605.
  hidden->gameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(999);
  hidden->gameObject()->SetActive(false);
  RectTransform* b = MakeRect("b", list, {}, {});
  b->gameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(30);
  Canvas::ForceUpdateCanvases();

  Rect ra = WorldRect(a), rb = WorldRect(b);
  EXPECT_NEAR(ra.x, 130, 1e-3);
  EXPECT_NEAR(ra.width, 280, 1e-3) << "expanded to the width inside the padding";
  EXPECT_NEAR(ra.yMax(), 660, 1e-3) << "20 below the top";
  EXPECT_NEAR(ra.height, 50, 1e-3);
  EXPECT_NEAR(rb.yMax(), 660 - 50 - 5, 1e-3) << "inactive children take no room";
  EXPECT_NEAR(rb.height, 30, 1e-3);
  EXPECT_NEAR(group->preferredHeight(300), 20 + 50 + 5 + 30, 1e-3);

  // Padding and spacing leave 375 px for the rows, 295 more than their preferred 50 + 30. Only the
  // sum is checked, so the test does not fix how the spare height is split between them.
  group->SetChildForceExpand(true, true);
  Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(WorldRect(a).height + WorldRect(b).height, 400 - 20 - 5, 1e-3) << "force-expand shares the free height";
}

TEST_F(LayoutImageTest, VerticalGroupAlignsFixedSizeChildren) {
  RectTransform* list = MakeRect("list", canvas->transform(), {0, 0}, {300, 400});
  auto* group = list->gameObject()->AddComponent<VerticalLayoutGroup>();
  // With control off, the group moves the children but leaves their 100 x 40 and 60 x 40 sizes
  // alone. The two rows form a block 80 px high, which spans y 440 to 520 in the list.
  group->SetChildControl(false, false);
  group->SetChildForceExpand(false, false);
  group->SetChildAlignment(TextAnchor::MiddleCenter);
  RectTransform* a = MakeRect("a", list, {}, {100, 40});
  RectTransform* b = MakeRect("b", list, {}, {60, 40});
  Canvas::ForceUpdateCanvases();
  Rect ra = WorldRect(a), rb = WorldRect(b);
  EXPECT_NEAR(ra.center().x, 270, 1e-3);
  EXPECT_NEAR(rb.center().x, 270, 1e-3);
  EXPECT_NEAR(ra.yMax(), 480 + 40, 1e-3) << "the 80 px block is centred";
  EXPECT_NEAR(rb.yMin(), 480 - 40, 1e-3);
  EXPECT_NEAR(rb.width, 60, 1e-3) << "sizes are left alone without the control flags";
}

TEST_F(LayoutImageTest, AContentSizeFitterGrowsAPanelToItsRows) {
  RectTransform* panel = MakeRect("panel", canvas->transform(), {0, 0}, {300, 50});
  auto* group = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->SetPadding({0, 0, 10, 10});
  group->SetChildForceExpand(true, false);
  panel->gameObject()->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  // The rows need 3 * 40 px plus 20 px of padding, so the panel grows from 50 to 140. Its pivot is
  // in the middle, so it then spans y 410 to 550.
  for (int i = 0; i < 3; ++i) MakeRect("row", panel, {}, {})->gameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(40);
  Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(WorldRect(panel).height, 10 + 3 * 40 + 10, 1e-3);
  EXPECT_NEAR(WorldRect(panel).center().y, 480, 1e-3) << "grown about its pivot";
  panel->GetChild(1)->gameObject()->SetActive(false);
  Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(WorldRect(panel).height, 10 + 2 * 40 + 10, 1e-3) << "and shrunk when a row goes";
  // A deactivated row keeps its child index, so the last row is still child 2. The panel now spans
  // y 430 to 530 and this row 440 to 480. Rows placed against the earlier 140 px panel would end
  // at 460 and fail the check.
  Rect last = WorldRect(dynamic_cast<RectTransform*>(panel->GetChild(2)));
  EXPECT_NEAR(last.yMin(), WorldRect(panel).yMin() + 10, 1e-3) << "the rows were placed in the fitted panel";
}

TEST_F(LayoutImageTest, SlicedImageKeepsItsBordersAndStretchesTheMiddle) {
  auto sprite = std::make_shared<Sprite>();
  sprite->rect = {0, 0, 30, 30};
  sprite->border = {10, 10, 10, 10};
  Image* img = MakeImage("panel", canvas->transform(), {0, 0}, {200, 100});
  img->SetSprite(sprite);
  img->SetType(Image::Type::Sliced);
  UiMeshBuilder mesh;
  img->PopulateMesh(mesh);
  // The borders cut the sprite into a 3 x 3 grid, and each cell is a separate quad with four
  // vertices of its own.
  EXPECT_EQ(mesh.vertexCount(), 9 * 4);
  // The set folds the 36 vertices into the distinct column edges. Floats are compared exactly
  // here, so the edges of neighbouring cells must be bit-identical, not merely close.
  std::set<float> xs;
  for (const UiVertex& v : mesh.vertices()) xs.insert(v.position.x);
  EXPECT_EQ(xs, (std::set<float>{-100, -90, 90, 100})) << "10 px borders at 100 sprite pixels per 100 canvas pixels";

  img->SetFillCenter(false);
  mesh.Clear();
  img->PopulateMesh(mesh);
  EXPECT_EQ(mesh.vertexCount(), 8 * 4);

  // Two 10 px borders cannot fit into a 10 px box. Unless they are scaled down, the inner edges
  // would cross and land outside the box's half width of 5.
  img->GetComponent<Image>()->rectTransform()->SetSizeDelta({10, 10});
  mesh.Clear();
  img->PopulateMesh(mesh);
  for (const UiVertex& v : mesh.vertices()) EXPECT_LE(std::abs(v.position.x), 5.0f + 1e-4f) << "borders shrink into a small box";
}

// Sums the triangle areas in the xy plane, taking half the absolute cross product of two edges.
// Winding does not matter because of the absolute value, but overlapping triangles count twice, so
// a fill that covers a region more than once shows up as too large an area.
float Area(const UiMeshBuilder& m) {
  float a = 0;
  const auto& v = m.vertices();
  const auto& idx = m.indices();
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    Vector3 p = v[idx[i]].position, q = v[idx[i + 1]].position, r = v[idx[i + 2]].position;
    a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
  }
  return a;
}

TEST_F(LayoutImageTest, FilledImagesCoverTheirFillAmount) {
  Image* img = MakeImage("bar", canvas->transform(), {0, 0}, {200, 100});
  img->SetType(Image::Type::Filled);
  struct Case {
    Image::FillMethod method;
    int origin;
    float amount;
  } cases[] = {
      {Image::FillMethod::Horizontal, 0, 0.25f}, {Image::FillMethod::Horizontal, 1, 0.6f}, {Image::FillMethod::Vertical, 0, 0.5f},
      {Image::FillMethod::Radial360, 0, 0.125f}, {Image::FillMethod::Radial360, 2, 0.5f},  {Image::FillMethod::Radial360, 1, 0.9f},
      {Image::FillMethod::Radial360, 3, 1.0f},
  };
  // The full rectangle is 200 * 100 = 20000. A horizontal fill of 0.25 must cover 5000 almost
  // exactly, while a radial fill of 0.125 may cover between 500 and 4500.
  for (const Case& c : cases) {
    img->SetFillMethod(c.method);
    img->SetFillOrigin(c.origin);
    img->SetFillAmount(c.amount);
    UiMeshBuilder mesh;
    img->PopulateMesh(mesh);
    float area = Area(mesh);
    if (c.method == Image::FillMethod::Radial360) {
      // A radial sweep of a rectangle is not proportional to the angle; it is bounded by the
      // sectors of the inscribed and the enclosing shape, and exact at quarters and halves.
      if (c.amount == 0.5f || c.amount == 1.0f) EXPECT_NEAR(area, 20000 * c.amount, 1.0f);
      else EXPECT_NEAR(area / 20000, c.amount, 0.1f);
    } else {
      EXPECT_NEAR(area, 20000 * c.amount, 1e-2) << static_cast<int>(c.method);
    }
  }
  // The area alone cannot tell which side was filled, so this checks the position too. Half of a
  // bar spanning -100 to 100, filled from the right, has no vertex left of 0.
  img->SetFillMethod(Image::FillMethod::Horizontal);
  img->SetFillOrigin(1);
  img->SetFillAmount(0.5f);
  UiMeshBuilder mesh;
  img->PopulateMesh(mesh);
  for (const UiVertex& v : mesh.vertices()) EXPECT_GE(v.position.x, -1e-4f) << "filled from the right";
}

}  // namespace
