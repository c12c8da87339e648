/*
 * Plays pointer input into a canvas and checks which object receives which event. Press, Release,
 * Click and PointerTo from the fixture supply the input, with positions given through Centre as
 * offsets from the middle, and Step runs frames for hover and drag. Results are read from click
 * counters, from the log of a recording handler or from the current EventSystem. SetUp provides
 * the canvas that the scenes are built on.
 */
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace Engine;

namespace {

class EventSystemTest : public MillraceTest::UiFixture {
 protected:
  Canvas* canvas = nullptr;
  void SetUp() override {
    UiFixture::SetUp();
    canvas = MakeCanvas();
  }
  /// Counts clicks of a button.
  static void Count(Button* b, int& n) {
    // n is captured by reference, so the counter must live as long as the button can be clicked.
    b->onClick().AddListener([&n] { ++n; });
  }
};

/// Records every pointer event it gets.
class Recorder : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler {
 public:
  std::vector<std::string> log;
  // The id tells the mouse buttons apart: the tests below see -1 for button 0 and -2 for button 1.
  void OnPointerDown(PointerEventData& e) override { log.push_back("down " + std::to_string(e.pointerId)); }
  void OnPointerUp(PointerEventData& e) override { log.push_back("up " + std::to_string(e.pointerId)); }
  void OnPointerClick(PointerEventData&) override { log.push_back("click"); }
  void OnPointerEnter(PointerEventData&) override { log.push_back("enter"); }
  void OnPointerExit(PointerEventData&) override { log.push_back("exit"); }
};

TEST_F(EventSystemTest, ClickingAButtonRunsItsClickOnceOnRelease) {
  Button* b = MakeButton("ok", canvas->transform(), {0, 0}, {200, 80});
  int clicks = 0;
  Count(b, clicks);
  Press(Centre());
  EXPECT_EQ(clicks, 0) << "a click needs the release";
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), b->gameObject());
  Release(Centre());
  EXPECT_EQ(clicks, 1);
  Step(3);
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, WhatStopsAClick) {
  struct Case {
    const char* name;
    // Gets the fresh button and the cover lying over it, and sets up what should stop the click,
    // if the case needs more than its positions or mouse button.
    std::function<void(Button*, Image* cover)> arrange;
    Vector2 pressAt, releaseAt;
    int button;
  } cases[] = {
      {"released outside the button", [](Button*, Image*) {}, {0, 0}, {300, 0}, 0},
      {"not interactable", [](Button* b, Image*) { b->SetInteractable(false); }, {0, 0}, {0, 0}, 0},
      {"a canvas group forbids interaction", [](Button* b, Image*) { b->gameObject()->AddComponent<CanvasGroup>()->SetInteractable(false); }, {0, 0}, {0, 0}, 0},
      {"the right button", [](Button*, Image*) {}, {0, 0}, {0, 0}, 1},
      {"covered by a later image", [](Button*, Image* cover) { cover->SetRaycastTarget(true); }, {0, 0}, {0, 0}, 0},
      {"the button's object is inactive", [](Button* b, Image*) { b->gameObject()->SetActive(false); }, {0, 0}, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    Button* b = MakeButton(c.name, canvas->transform(), {0, 0}, {200, 80});
    Image* cover = MakeImage("cover", canvas->transform(), {0, 0}, {300, 300}, {0, 0, 0, 0.3f});
    // The 300 by 300 cover lies over the whole 200 by 80 button. Were it a raycast target from the
    // start, the cases would count zero clicks because of it and prove nothing about their own
    // reason.
    cover->SetRaycastTarget(false);
    int clicks = 0;
    Count(b, clicks);
    c.arrange(b, cover);
    Press(Centre(c.pressAt), c.button);
    Release(Centre(c.releaseAt), c.button);
    EXPECT_EQ(clicks, 0) << c.name;
    DestroyImmediate(b->gameObject());
    DestroyImmediate(cover->gameObject());
  }
}

TEST_F(EventSystemTest, PointersPassThroughNonTargetsAndOpenCanvasGroups) {
  Button* b = MakeButton("under", canvas->transform(), {0, 0}, {200, 80});
  int clicks = 0;
  Count(b, clicks);
  Image* glass = MakeImage("glass", canvas->transform(), {0, 0}, {400, 400});
  glass->SetRaycastTarget(false);
  Click(Centre());
  EXPECT_EQ(clicks, 1) << "a graphic that is no raycast target lets the pointer through";

  glass->SetRaycastTarget(true);
  auto* group = glass->gameObject()->AddComponent<CanvasGroup>();
  group->SetAlpha(0.0f);
  Click(Centre());
  EXPECT_EQ(clicks, 1) << "an invisible group still blocks while it blocks raycasts";
  group->SetBlocksRaycasts(false);
  Click(Centre());
  EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, TheTopMostHitWinsByDrawingOrder) {
  // lower reaches from -100 to 100 and upper from -50 to 150 across, so offset 0 hits both and
  // drawing order has to decide.
  Button* lower = MakeButton("lower", canvas->transform(), {0, 0}, {200, 80});
  Button* upper = MakeButton("upper", canvas->transform(), {50, 0}, {200, 80});
  int lowerClicks = 0, upperClicks = 0;
  Count(lower, lowerClicks);
  Count(upper, upperClicks);
  Click(Centre({0, 0}));  // both cover it; the later sibling is drawn on top
  EXPECT_EQ(upperClicks, 1);
  EXPECT_EQ(lowerClicks, 0);
  lower->transform()->SetAsLastSibling();
  Click(Centre({0, 0}));
  EXPECT_EQ(lowerClicks, 1);

  // A canvas with a higher sorting order is above everything of a lower one.
  Canvas* top = MakeCanvas("top");
  top->SetSortingOrder(10);
  // top was made later, yet 20 beats its 10, so the click goes to lower, by now the last sibling
  // on canvas.
  canvas->SetSortingOrder(20);
  Button* onTop = MakeButton("onTop", top->transform(), {0, 0}, {200, 80});
  int topClicks = 0;
  Count(onTop, topClicks);
  Click(Centre({0, 0}));
  EXPECT_EQ(topClicks, 0) << "the canvas with the higher sorting order is on top";
  EXPECT_EQ(lowerClicks, 2);
}

TEST_F(EventSystemTest, EventsGoToTheNearestHandlerAboveTheHitGraphic) {
  RectTransform* panel = MakeRect("panel", canvas->transform(), {0, 0}, {300, 300});
  auto* rec = panel->gameObject()->AddComponent<Recorder>();
  Image* label = MakeImage("label", panel, {0, 0}, {100, 40});
  (void)label;
  // Hovering for a frame first puts enter into the log on its own, ahead of the press.
  PointerTo(Centre());
  Step();
  Press(Centre());
  Release(Centre());
  std::vector<std::string> want{"enter", "down -1", "up -1", "click"};
  EXPECT_EQ(rec->log, want) << "the panel itself has no graphic; its label's hit bubbles up to it";

  rec->log.clear();
  Press(Centre(), 1);
  Release(Centre(), 1);
  EXPECT_EQ(rec->log, (std::vector<std::string>{"down -2", "up -2", "click"})) << "each button is a pointer of its own";

  rec->log.clear();
  // 250 is beyond the panel's half width of 150, so the pointer leaves label and panel at once.
  PointerTo(Centre({250, 0}));
  Step();
  EXPECT_EQ(rec->log, std::vector<std::string>{"exit"});
}

TEST_F(EventSystemTest, PressingEmptySpaceClearsTheSelection) {
  Button* b = MakeButton("b", canvas->transform(), {0, 0}, {100, 100});
  Click(Centre());
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), b->gameObject());
  // The button ends 50 from the middle, so (200, 300) hits nothing; the press alone clears the
  // selection, before the release.
  Press(Centre({200, 300}));
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), nullptr);
  EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject());
  Release(Centre({200, 300}));
}

TEST_F(EventSystemTest, APressedButtonShowsItsPressedTintUntilReleased) {
  Button* b = MakeButton("b", canvas->transform(), {0, 0}, {100, 100});
  ColorBlock colors;
  colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
  // The press also selects the button, so this colour is fixed too and the tint after the release
  // isn't left to a default.
  colors.selectedColor = Color::white();
  // Without a fade the tint is there at once, so the colours can be read right after the press
  // with no frames in between.
  colors.fadeDuration = 0.0f;
  b->SetColors(colors);
  Graphic* g = b->targetGraphic();
  ASSERT_NE(g, nullptr) << "the button takes the graphic on its own object";
  Press(Centre());
  EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Pressed);
  EXPECT_NEAR(g->DrawColor().r, 0.5f, 1e-4);
  Release(Centre());
  EXPECT_NEAR(g->DrawColor().r, 1.0f, 1e-4);

  b->SetInteractable(false);
  Step();
  EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Disabled);
  EXPECT_NEAR(g->DrawColor().a, colors.disabledColor.a, 1e-4);
}

// Writes into the log it inherits, so drag and pointer events stand in one sequence and their
// order can be checked.
class DragRecorder : public Recorder, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  void OnBeginDrag(PointerEventData&) override { log.push_back("begin"); }
  void OnDrag(PointerEventData&) override { log.push_back("drag"); }
  void OnEndDrag(PointerEventData&) override { log.push_back("end"); }
};

TEST_F(EventSystemTest, DraggingPastTheThresholdCancelsTheClick) {
  Image* area = MakeImage("area", canvas->transform(), {0, 0}, {400, 400});
  auto* rec = area->gameObject()->AddComponent<DragRecorder>();
  PointerTo(Centre());
  Step();
  Press(Centre());
  PointerTo(Centre({5, 0}));
  Step();
  EXPECT_EQ(rec->log, (std::vector<std::string>{"enter", "down -1"})) << "below the threshold nothing starts";
  // 30 is past the threshold where 5 was not. One frame gives both begin and drag, and the release
  // gives up before end, with no click.
  PointerTo(Centre({30, 0}));
  Step();
  Release(Centre({30, 0}));
  EXPECT_EQ(rec->log, (std::vector<std::string>{"enter", "down -1", "begin", "drag", "up -1", "end"}))
      << "the drag ends the press without a click";
}

TEST_F(EventSystemTest, AClickHandlerMayDestroyItsButtonAtOnce) {
  Button* b = MakeButton("b", canvas->transform(), {0, 0}, {100, 100});
  GameObject* go = b->gameObject();
  int clicks = 0;
  // The listener destroys the button that is running it, so the event call has to cope with its
  // owner vanishing. go is fetched beforehand because b is gone afterwards. The second click finds
  // no button there.
  b->onClick().AddListener([&] {
    ++clicks;
    DestroyImmediate(go);
  });
  Click(Centre());
  EXPECT_EQ(clicks, 1);
  Click(Centre());
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ACanvasWithoutARectangleSaysSo) {
  std::string log;
  Log::SetCapture(&log);
  GameObject::Create("plain")->AddComponent<Canvas>();
  Log::SetCapture(nullptr);
  EXPECT_NE(log.find("'plain' has no RectTransform"), std::string::npos) << log;
}

TEST_F(EventSystemTest, AHandlerThatDestroysItsObjectMidPressIsSkippedSafely) {
  Button* b = MakeButton("b", canvas->transform(), {0, 0}, {100, 100});
  int clicks = 0;
  Count(b, clicks);
  Press(Centre());
  // Destroy is followed by a frame so that the object is gone by the release. The press then has
  // no object left, and the release must not count a click.
  Destroy(b->gameObject());
  Step();
  Release(Centre());
  EXPECT_EQ(clicks, 0);
}

}  // namespace
