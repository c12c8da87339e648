/*
 * Checks the life of a pop-up from showing to destruction: its place on the hub canvas, the count
 * of open pop-ups, the events it announces, its callback, its closing sound and its analytics
 * record. The fixture listens to the three pop-up events and writes what they carry into vectors,
 * which the tests compare with the expected sequence. Most tests use a bare pop-up without
 * animations, which is gone in the frame it is closed; the settings and information pop-ups bring
 * in the animated case, where time has to be simulated before the object disappears.
 */
#include <gtest/gtest.h>

#include "core/Tarquel.h"
#include "tests/ui/ui_test_fixture.h"
#include "ui/PopUpInfo.h"
#include "ui/PopUpSettings.h"

using namespace Engine;
using TQCore::UI::PopUpBase;
using TQCore::UI::PopUpInfo;
using TQUserInterface::PopUpSettings;

namespace {

/// A pop-up without animations and with a close button.
constexpr const char* PLAIN_POPUP = R"({"type": "Prefab", "root": {"name": "Plain", "id": "root",
  "transform": {"type": "RectTransform", "sizeDelta": [600, 400]},
  "components": [{"type": "Image"}, {"type": "PopUpBase"}],
  "children": [{"name": "Close", "transform": {"type": "RectTransform", "sizeDelta": [100, 100]},
                "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": {"ref": "root"}, "method": "OnClosedPopUpPressed"}]}]}]}})";

// Records what the pop-up events announce during a test. The event objects outlive the fixture, so
// each test has to add its listeners and take them off again.
class PopUpTest : public MillraceTest::UiGameFixture {
 protected:
  // Holds the number of open pop-ups carried by each announcement, in order, so opening and
  // closing one pop-up gives 1, 0.
  std::vector<int> counts;
  // Names of the pop-ups' objects, in the order in which they were shown and closed.
  std::vector<std::string> shown, closed;
  void SetUp() override {
    UiGameFixture::SetUp();
    TQCore::UIEvents::PopUpShown.Add(Delegate<void(int)>::FromCallable(this, [this](int n) { counts.push_back(n); }));
    TQCore::CoreEvents::PopupShown.Add(
        Delegate<void(Component*)>::FromCallable(this, [this](Component* c) { shown.push_back(c->gameObject()->name()); }));
    TQCore::CoreEvents::PopupClosed.Add(
        Delegate<void(Component*)>::FromCallable(this, [this](Component* c) { closed.push_back(c->gameObject()->name()); }));
  }
  // The listeners capture this fixture, which is destroyed after the test; one left behind would
  // write into dead vectors during the next test. They go before the base teardown, so nothing
  // that happens there is recorded.
  void TearDown() override {
    TQCore::UIEvents::PopUpShown.Clear();
    TQCore::CoreEvents::PopupShown.Clear();
    TQCore::CoreEvents::PopupClosed.Clear();
    UiGameFixture::TearDown();
  }
  // Shows the bare pop-up; the callback is optional and runs on closing. The result is null when
  // the hub has no canvas.
  PopUpBase* ShowPlain(std::function<void()> cb = {}) { return PopUpBase::ShowPopup<PopUpBase>(Template(PLAIN_POPUP), std::move(cb)); }
};

TEST_F(PopUpTest, AShownPopUpIsOnTopOfTheHubCanvasAndCounted) {
  ASSERT_EQ(Ostrum::Core()->GetCanvas().get(), safeCanvas) << "the root canvas registered itself";
  TQUserInterface::ScreenManager::Instance()->PushScreen(Template(R"({"type": "Prefab", "root": {"name": "S",
      "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      "components": [{"type": "Screen"}, {"type": "Image"}]}})"));
  PopUpBase* p = ShowPlain();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->transform()->parent(), safeCanvas->transform());
  // Siblings are drawn in order, so the last index is the front. The screen is pushed first to
  // give the pop-up something to be in front of.
  EXPECT_EQ(p->transform()->GetSiblingIndex(), safeCanvas->transform()->childCount() - 1) << "drawn above the screens";
  EXPECT_EQ(PopUpBase::NumPopupsActive(), 1);
  EXPECT_TRUE(PopUpBase::IsTherePopupActive());
  EXPECT_EQ(counts, std::vector<int>{1});
  EXPECT_EQ(shown, std::vector<std::string>{"Plain"});
}

TEST_F(PopUpTest, WithoutAnOutroThePopUpGoesInTheFrameItIsClosedAfterItsCallback) {
  std::vector<std::string> order;
  // The lambda captures p by reference and reads it only when the pop-up closes, by which time the
  // assignment from ShowPlain is done. A capture by value would copy p before it has a value.
  PopUpBase* p = ShowPlain([&] { order.push_back(p && p->IsAlive() ? "callback, pop-up alive" : "callback, pop-up gone"); });
  // Turns false once the object is destroyed, which the raw pointer cannot show.
  Ref<PopUpBase> ref(p);
  // No Step follows: the click itself runs the frame to its end, including the destruction.
  Click(Child(p->gameObject(), "Close"));
  EXPECT_EQ(order, std::vector<std::string>{"callback, pop-up alive"});
  EXPECT_FALSE(ref) << "destroyed by the end of the frame of the click";
  EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
  EXPECT_EQ(counts, (std::vector<int>{1, 0})) << "the count is announced on open and on close";
  EXPECT_EQ(closed, std::vector<std::string>{"Plain"});
  EXPECT_EQ(audio.Clips(), std::vector<std::string>{"ButtonNegative"}) << "closing plays the negative sound";
}

TEST_F(PopUpTest, TheBackKeyClosesOnlyASingleOpenPopUp) {
  PopUpSettings* settings = PopUpBase::ShowPopup<PopUpSettings>(PopUpSettings::PREFAB_NAME);
  PopUpBase* plain = ShowPlain();
  ASSERT_NE(settings, nullptr);
  Ref<PopUpBase> refSettings(settings), refPlain(plain);
  // Lets the settings pop-up finish its intro, so the back key is not pressed while it is still
  // opening.
  Simulate(0.5);
  BackKey();
  // Long enough for an Outro to finish, as the last part of this test shows, so a pop-up that had
  // started to close would be gone by now.
  Simulate(0.5);
  EXPECT_TRUE(refSettings);
  EXPECT_TRUE(refPlain) << "with two open the back key closes neither";
  EXPECT_EQ(PopUpBase::NumPopupsActive(), 2);

  // Brings the number of open pop-ups from two to one, which is what lets the next back key
  // through.
  Click(Child(plain->gameObject(), "Close"));
  EXPECT_FALSE(refPlain);
  BackKey();
  EXPECT_TRUE(refSettings) << "the settings pop-up plays its Outro first";
  EXPECT_EQ(settings->uiAnimator()->GetCurrentAnim(), "Outro");
  Simulate(0.5);
  EXPECT_FALSE(refSettings);
  EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
}

TEST_F(PopUpTest, ShowingFailsCleanly) {
  EXPECT_THROW(PopUpBase::ShowPopup<PopUpBase>("Prefabs/Popups/Nothing"), std::invalid_argument);
  EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);

  Ostrum::Core()->SetCanvas(nullptr);
  // Counted after the failed load above and before the attempt without a canvas, so the difference
  // belongs to that attempt alone.
  size_t before = World::Get().RootObjects(World::Get().activeSceneHandle()).size();
  EXPECT_EQ(ShowPlain(), nullptr) << "no hub canvas";
  EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
  // The prefab is instantiated before the missing canvas is noticed. The call returns null but
  // leaves the new object as a root of the active scene, hence one more root.
  EXPECT_EQ(World::Get().RootObjects(World::Get().activeSceneHandle()).size(), before + 1) << "the instance stays where it was made";
  // Covers both failures: neither the unknown prefab nor the missing canvas announces a count.
  EXPECT_TRUE(counts.empty());
}

TEST_F(PopUpTest, TheCloseButtonMarksAndClosesTheAnalyticsRecord) {
  PopUpBase* p = ShowPlain();
  p->CreateSchema();
  ASSERT_NE(p->GetSchema(), nullptr);
  // The record carries the name of the component type, not the name "Plain" of the object.
  EXPECT_EQ(p->GetSchema()->popup(), "PopUpBase");
  Click(Child(p->gameObject(), "Close"));
  const auto& lines = Ostrum::Analytics()->pending();
  // Has to be an assertion that stops the test, because back() on an empty container is undefined.
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("\"close_type\":\"Close\""), std::string::npos) << lines.back();
}

TEST_F(PopUpTest, TheHubsInformationPopUpIsARealPopUp) {
  int closedCalls = 0;
  Tarquel::ShowPopUpInfo([&] { ++closedCalls; });
  auto* info = FindObjectOfType<PopUpInfo>();
  ASSERT_NE(info, nullptr) << "installed by the root canvas";
  EXPECT_EQ(info->bodyText(), PopUpInfo::DEFAULT_BODY_TEXT);
  EXPECT_EQ(PopUpBase::NumPopupsActive(), 1);
  Simulate(0.5);
  Click(Child(info->gameObject(), "Panel/Body/Buttons/OkButton"));
  // This pop-up has an Outro, so its callback and the count are checked only after time has
  // passed.
  Simulate(0.5);
  EXPECT_EQ(closedCalls, 1);
  EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);

  // The first pop-up is gone by now, so the search below can only find this one.
  Tarquel::ShowPopUpInfo({}, "Saved.");
  EXPECT_EQ(FindObjectOfType<PopUpInfo>()->bodyText(), "Saved.");
}

TEST_F(PopUpTest, ClosingTwiceRunsTheCallbackOnce) {
  int calls = 0;
  PopUpBase* p = ShowPlain([&] { ++calls; });
  p->Close(false);
  // Comes in the same frame as the first call, while the object still exists because destruction
  // waits for the end of the frame. The second call must neither run the callback again nor take
  // the count below zero.
  p->Close(false);
  Step();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
}

}  // namespace
