/*
 * Checks the stack of screens: pushing, popping and replacing, which screen is active, which one
 * is drawn in front and when the removed ones are destroyed. Four prefabs that differ only in name
 * are made for each test, and the tests tell the screens apart by asking which one receives a
 * click in the middle. Removal happens in two steps throughout: a screen is deactivated and off
 * the stack within the call, but its object lives until the end of the frame, so a Step comes
 * before each check that it is gone.
 */
#include <gtest/gtest.h>

#include "tests/ui/ui_test_fixture.h"

using namespace Engine;
using UiScreen = TQUserInterface::Screen;
using TQUserInterface::ScreenManager;

namespace {

/// A full-screen screen with a button that counts its clicks and a back button.
std::string ScreenJson(const std::string& name) {
  // The name is spliced between two raw strings. "Hit" is 400 units shorter than the canvas, which
  // leaves a strip of 200 units free at the top and bottom; "Back" is 150 high and fits into the
  // top strip, so the two never overlap. On the 540 by 960 test screen, at half scale, "Hit" spans
  // y from 100 to 860. It has to stay the first child, because Clicked() takes the first button it
  // finds.
  return R"({"type": "Prefab", "root": {"name": ")" + name + R"(", "id": "screen",
    "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    "components": [{"type": "Screen"}],
    "children": [
      {"name": "Hit", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, -400]},
       "components": [{"type": "Image"}, {"type": "Button"}]},
      {"name": "Back", "transform": {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                      "sizeDelta": [200, 150]},
       "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": {"ref": "screen"}, "method": "OnBackPressed"}]}]}]}})";
}

// Holds the screen manager and one prefab for each letter; the same prefab can be pushed more than
// once and gives a new screen each time.
class ScreenManagerTest : public MillraceTest::UiGameFixture {
 protected:
  ScreenManager* sm = nullptr;
  std::shared_ptr<Prefab> a, b, c, d;
  void SetUp() override {
    UiGameFixture::SetUp();
    // Fetched after the base SetUp, which builds the canvas and the objects under test.
    sm = ScreenManager::Instance();
    a = Template(ScreenJson("A"), "a.json");
    b = Template(ScreenJson("B"), "b.json");
    c = Template(ScreenJson("C"), "c.json");
    d = Template(ScreenJson("D"), "d.json");
  }
  /// Which screen's big button a click in the middle of the screen reaches.
  std::string Clicked() {
    // Stays empty when no screen's button receives the click.
    std::string who;
    // Listens on each screen of the stack, the inactive ones too, which is what the true argument
    // asks for. A click that wrongly reached a covered screen would therefore show up in the
    // result.
    for (const Ref<UiScreen>& s : sm->GetScreenStack())
      if (s) s->gameObject()->GetComponentInChildren<Button>(true)->onClick().AddListener([&who, n = s->gameObject()->name()] { who = n; });
    // The centre of the 540 by 960 screen, inside the big button of each screen.
    Click(Vector2(270, 480));
    // The listeners hold a reference to the local string above, so they have to be off before this
    // method returns.
    for (const Ref<UiScreen>& s : sm->GetScreenStack())
      if (s) s->gameObject()->GetComponentInChildren<Button>(true)->onClick().RemoveAllListeners();
    return who;
  }
};

TEST_F(ScreenManagerTest, PushPushPopReactivatesTheFirstAndDestroysTheSecond) {
  UiScreen* sa = sm->PushScreen(a);
  UiScreen* sb = sm->PushScreen(b);
  // Kept because sb can still be read after the pop but dangles after the Step, when only the Ref
  // can tell that the object is gone.
  Ref<UiScreen> refB(sb);
  EXPECT_FALSE(sa->gameObject()->activeSelf()) << "the screen below is deactivated";
  EXPECT_EQ(Clicked(), "B");
  // The returned screen is the one that becomes current, not the one taken off.
  EXPECT_EQ(sm->PopScreen(), sa);
  EXPECT_FALSE(sb->gameObject()->activeSelf()) << "deactivated in the same call";
  EXPECT_TRUE(sa->gameObject()->activeSelf());
  EXPECT_EQ(sm->GetCurrentScreen(), sa);
  EXPECT_EQ(sm->GetScreenStackCount(), 1);
  Step();
  EXPECT_FALSE(refB) << "and destroyed by the end of the frame";
  EXPECT_EQ(Clicked(), "A");
}

TEST_F(ScreenManagerTest, PushBehindIsTopOfTheStackButDrawnBehind) {
  UiScreen* sa = sm->PushScreen(a);
  // The second argument puts the new screen behind the others, the third leaves the previous top
  // active. Stack order and drawing order then differ: b is current, yet a is in front.
  UiScreen* sb = sm->PushScreen(b, true, false);
  EXPECT_EQ(sm->GetCurrentScreen(), sb);
  EXPECT_LT(sb->transform()->GetSiblingIndex(), sa->transform()->GetSiblingIndex());
  EXPECT_TRUE(sa->gameObject()->activeSelf());
  EXPECT_TRUE(sb->gameObject()->activeSelf());
  EXPECT_EQ(Clicked(), "A") << "the screen drawn in front takes the pointer";

  // Leaves out the third argument to show its default; this screen goes behind as well.
  UiScreen* sc = sm->PushScreen(c, true);
  EXPECT_FALSE(sb->gameObject()->activeSelf()) << "by default the previous top is deactivated";
  EXPECT_EQ(sm->GetCurrentScreen(), sc);
}

TEST_F(ScreenManagerTest, ReplaceOperations) {
  UiScreen* first = sm->ReplaceScreen(a);
  EXPECT_EQ(sm->GetScreenStackCount(), 1) << "replacing on an empty stack is a push";
  EXPECT_TRUE(first->gameObject()->activeSelf());

  sm->PushScreen(b);
  sm->PushScreen(c);
  // A copy, since the call below changes the manager's own stack. Its Refs can still be asked
  // after the screens are destroyed.
  std::vector<Ref<UiScreen>> old = sm->GetScreenStack();
  UiScreen* only = sm->ReplaceAllScreens(d);
  EXPECT_EQ(sm->GetScreenStackCount(), 1);
  EXPECT_EQ(sm->GetCurrentScreen(), only);
  Step();
  for (const Ref<UiScreen>& s : old) EXPECT_FALSE(s) << "all three old screens are gone";

  UiScreen* e = sm->PushScreen(a);
  // The stack holds two screens here, so level 5 is beyond it and the call acts as a plain push: 2
  // + 1 = 3.
  UiScreen* f = sm->ReplaceScreenAtStackLevel(b, 5);
  EXPECT_EQ(sm->GetScreenStackCount(), 3) << "a level above the stack size pops nothing";
  EXPECT_FALSE(e->gameObject()->activeSelf()) << "the old top stays on the stack, deactivated";
  EXPECT_EQ(sm->GetCurrentScreen(), f);

  // One off and one on, so the count stays at 3. The screen below was already covered and must not
  // be reactivated in between and left that way.
  UiScreen* g = sm->ReplaceScreen(c);
  Ref<UiScreen> refF(f);
  EXPECT_EQ(sm->GetScreenStackCount(), 3);
  EXPECT_EQ(sm->GetCurrentScreen(), g);
  Step();
  EXPECT_FALSE(refF) << "the replaced top is destroyed";
  EXPECT_FALSE(e->gameObject()->activeSelf());
}

TEST_F(ScreenManagerTest, FailuresChangeNothing) {
  UiScreen* sa = sm->PushScreen(a);
  EXPECT_THROW(sm->PushScreen("Prefabs/Screens/Screen-DoesNotExist"), std::invalid_argument);
  // A valid prefab whose root has no Screen component, so the failure comes only after it has been
  // instantiated.
  auto noScreen = Template(R"({"type": "Prefab", "root": {"name": "Plain", "transform": {"type": "RectTransform"}}})");
  // Taken just before the call and compared with no Step in between, so the clean-up has to happen
  // before the exception reaches the test.
  size_t objects = World::Get().Objects().size();
  EXPECT_THROW(sm->ReplaceScreen(noScreen), std::invalid_argument);
  EXPECT_EQ(World::Get().Objects().size(), objects) << "the half-made instance is removed";
  EXPECT_EQ(sm->GetScreenStackCount(), 1);
  EXPECT_EQ(sm->GetCurrentScreen(), sa);
  EXPECT_TRUE(sa->gameObject()->activeSelf());

  sm->PopScreen();
  Step();
  // The only screen was popped above, so the stack is empty; popping again is an error, while
  // asking for the current screen just gives null.
  EXPECT_THROW(sm->PopScreen(), std::logic_error);
  EXPECT_EQ(sm->GetCurrentScreen(), nullptr);
}

TEST_F(ScreenManagerTest, TheBackButtonPopsTheScreen) {
  UiScreen* sa = sm->PushScreen(a);
  UiScreen* sb = sm->PushScreen(b);
  // Reaches the screen through the prefab's onClick entry, which calls OnBackPressed on the object
  // with the id "screen".
  Click(Child(sb->gameObject(), "Back"));
  EXPECT_EQ(sm->GetCurrentScreen(), sa);
  EXPECT_EQ(sm->GetScreenStackCount(), 1);
}

TEST_F(ScreenManagerTest, CanvasSizes) {
  EXPECT_TRUE(sm->GetCanvasRefResolution() == Vector2(1080, 1920)) << "the root canvas's scaler serves the nested one";
  // Computed from the 540 by 960 screen divided by the scale of 0.5, hence the tolerance, where
  // the reference resolution above is compared exactly.
  Vector2 res = sm->GetCanvasResolution();
  EXPECT_NEAR(res.x, 1080, 1e-2);
  EXPECT_NEAR(res.y, 1920, 1e-2);
}

}  // namespace
