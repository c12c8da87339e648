// The older single-listener controls and the pointer utilities on a 1000-pixel-wide screen.

#include <gtest/gtest.h>

#include <deque>

#include "controls/LegacyControls.h"
#include "controls/SwipeDetector.h"
#include "engine/input/input.h"
#include "tests/core/core_fixture.h"
#include "tests/support/engine_fixture.h"

namespace {

using Engine::Vector2;
using Engine::Vector3;
using namespace TQGameplay;

// Presses the controls directly or through TouchArea messages, moves the pointer by feeding
// positions, and compares what a recording listener hears frame by frame. The pointer has to be
// placed before the press, since movement is measured from there. Swipes are tested both by
// calling Release with a chosen duration and by feeding a mouse button through real frames. The
// last test has a fixture of its own, because it asks the hub for buttons and fingers and takes
// the hub down on the way.
template <typename I>
struct Recorder : I {
  // Holds the order of all three notifications, while outputs holds just the values sent.
  std::vector<std::string> calls;
  std::vector<Vector2> outputs;
  void ControlChanged(Vector2 offset) override {
    calls.push_back("changed");
    outputs.push_back(offset);
  }
  void ControlStop() override { calls.push_back("stop"); }
  void ControlStart() override { calls.push_back("start"); }
};
using Log = Recorder<IJoyControllable>;
using DragLog = Recorder<IDragControllable>;
using OffsetLog = Recorder<IOffsetControllable>;

class LegacyControlsTest : public MillraceTest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // On this width a pixel is 0.001, so the expected values can be read straight off the pointer
    // positions.
    Engine::Screen::SetSize(1000, 1000);
    // The pressed state belongs to the TouchArea class, not to one area, and would carry over from
    // an earlier test.
    TouchArea::ResetPressed();
  }
  void TearDown() override {
    // A control destroyed while pressed still calls stop on its listener, so the world is cleared
    // while the recorders below exist.
    Engine::World::Get().Reset();
    Engine::Screen::SetSize(540, 960);
    EngineFixture::TearDown();
  }
  // Each call is exactly one frame, so a control can send at most one change per update. The fixed
  // height keeps the y output at zero.
  void PointerAt(float x) {
    Engine::Input::FeedPointerPosition({x, 100});
    Step();
  }
  template <typename T>
  T* Make() {
    return Engine::GameObject::Create("Control")->AddComponent<T>();
  }
  template <typename L>
  static void ExpectLast(const L& l, Vector2 v, const std::string& what) {
    // The assertion leaves this helper before back() is called on an empty vector.
    ASSERT_FALSE(l.outputs.empty()) << what;
    EXPECT_NEAR(l.outputs.back().x, v.x, 1e-4f) << what;
    EXPECT_NEAR(l.outputs.back().y, v.y, 1e-4f) << what;
  }
  // Deques, because the controls keep plain pointers to the recorders and emplace_back on a deque
  // leaves earlier elements where they are.
  std::deque<DragLog> drags;
  std::deque<OffsetLog> offsets;
  std::deque<Log> joys;
};

TEST_F(LegacyControlsTest, SmallDragMovementsAddUpUntilTheyLeaveTheDeadZone) {
  auto* d = Make<DragControl>();
  d->m_factor = 2.0f;
  DragLog& log = drags.emplace_back();
  d->RegisterControllable(&log);
  PointerAt(0);
  d->DownActions();
  PointerAt(40);
  EXPECT_TRUE(log.outputs.empty()) << "0.04 is inside the dead zone";
  // The 40 pixels that were held back are not lost: 0.04 + 0.03 = 0.07 leaves the dead zone and is
  // sent in one piece, doubled by the factor.
  PointerAt(70);
  ExpectLast(log, {0.14f, 0}, "0.07 x 2");
  // 5 pixels give 0.005 x 2 = 0.01. That is far inside the dead zone, which no longer counts for
  // this press.
  PointerAt(75);
  ExpectLast(log, {0.01f, 0}, "then each frame its own movement");
  PointerAt(75);
  ExpectLast(log, {0, 0}, "once moving, a resting finger sends zero");
}

TEST_F(LegacyControlsTest, TheOffsetControlKeepsSendingAfterLeavingTheDeadZone) {
  auto* o = Make<OffsetControl>();
  OffsetLog& log = offsets.emplace_back();
  o->RegisterControllable(&log);
  PointerAt(0);
  o->DownActions();
  PointerAt(30);
  EXPECT_TRUE(log.outputs.empty());
  PointerAt(100);
  ExpectLast(log, {0.1f, 0}, "out");
  size_t sent = log.outputs.size();
  // Unlike the drag control, this one sends the distance from the press point, so coming back to
  // it gives zero, and it is sent on both frames.
  PointerAt(0);
  PointerAt(0);
  EXPECT_EQ(log.outputs.size(), sent + 2);
  ExpectLast(log, {0, 0}, "back at the press point");
}

TEST_F(LegacyControlsTest, TheOlderJoystickOnA1000PixelScreen) {
  // The outputs are the same in both modes; what differs is whether the press point trails the
  // finger. The radius is 200 pixels, so at 400 the output is held at 1 and a following press
  // point moves to 400 - 200 = 200.
  for (bool follow : {false, true}) {
    auto* j = Make<VirtualJoystick>();
    j->m_followInput = follow;
    Log& log = joys.emplace_back();
    j->RegisterControllable(&log, false);
    PointerAt(0);
    j->DownActions();
    PointerAt(30);
    EXPECT_TRUE(log.outputs.empty()) << "30 pixels is inside the 50-pixel dead zone";
    PointerAt(100);
    ExpectLast(log, {0.5f, 0}, "100 pixels");
    PointerAt(400);
    ExpectLast(log, {1, 0}, "400 pixels");
    EXPECT_NEAR(j->ScreenOffset().x, 200.0f, 1e-3f) << "the handle on the rim";
    EXPECT_NEAR(j->InitialMousePress().x, follow ? 200.0f : 0.0f, 1e-3f);
    // Measured from wherever the press point now is, 10 pixels give 10 / 200 = 0.05 in both modes.
    PointerAt(j->InitialMousePress().x + 10);
    ExpectLast(log, {0.05f, 0}, "after the first drag the dead zone no longer applies");
    Engine::DestroyImmediate(j->gameObject());
    EXPECT_EQ(log.calls.back(), "stop") << "destroyed while pressed";
  }
}

TEST_F(LegacyControlsTest, WithTheDeadZoneAlwaysOnComingBackSendsZeroEveryUpdate) {
  auto* j = Make<VirtualJoystick>();
  j->m_deadZoneOnlyOnFirstDrag = false;
  Log& log = joys.emplace_back();
  j->RegisterControllable(&log, false);
  PointerAt(0);
  j->DownActions();
  PointerAt(100);
  PointerAt(10);
  PointerAt(10);
  // One output at 100 pixels, then a zero for each of the two frames spent at 10 pixels, inside
  // the 50-pixel dead zone.
  ASSERT_EQ(log.outputs.size(), 3u);
  EXPECT_EQ(log.outputs[1], Vector2::zero());
  EXPECT_EQ(log.outputs[2], Vector2::zero());
}

TEST_F(LegacyControlsTest, SwitchingInputOffReleasesAndIgnoresPresses) {
  auto* j = Make<VirtualJoystick>();
  Log& log = joys.emplace_back();
  Engine::GameObject* back = Engine::GameObject::Create("Back");
  Engine::GameObject* handle = Engine::GameObject::Create("Handle");
  j->RegisterControllable(&log, false);
  j->RegisterUIVisuals(back, handle, nullptr);
  Step();  // its first frame turns input on
  ASSERT_TRUE(j->InputEnabled());
  j->DownActions();
  EXPECT_TRUE(back->activeSelf());
  // Switching off has to act like a release: the listener is stopped and both visuals are hidden.
  j->ToggleInputEnabled(false);
  EXPECT_EQ(log.calls.back(), "stop");
  EXPECT_FALSE(back->activeSelf());
  EXPECT_FALSE(handle->activeSelf());
  TouchArea::Input.Send(TouchArea::PressType::DOWN);
  EXPECT_FALSE(j->MouseDown()) << "presses are ignored while input is off";
  j->ToggleInputEnabled(true);
  // The same message now gets through, which shows that the switch held back the earlier one and
  // not a lost subscription.
  TouchArea::Input.Send(TouchArea::PressType::DOWN);
  EXPECT_TRUE(j->MouseDown());
}

TEST_F(LegacyControlsTest, ReplacingThePressedListenerStopsItAndStartsTheNewOne) {
  auto* d = Make<DragControl>();
  DragLog& first = drags.emplace_back();
  DragLog& second = drags.emplace_back();
  d->RegisterControllable(&first);
  d->DownActions();
  // The press is still held, so it passes to the new listener: the old one gets its stop and the
  // new one its start without another press.
  d->RegisterControllable(&second);
  EXPECT_EQ(first.calls, (std::vector<std::string>{"start", "stop"}));
  EXPECT_EQ(second.calls, std::vector<std::string>{"start"});
  d->DeregisterControllble();
  EXPECT_EQ(second.calls.back(), "stop");

  auto* j = Make<VirtualJoystick>();
  Log& a = joys.emplace_back();
  Log& b = joys.emplace_back();
  j->RegisterControllable(&a, false);
  j->DownActions();
  j->RegisterControllable(&b, true);
  EXPECT_EQ(a.calls.back(), "stop");
  EXPECT_EQ(b.calls.back(), "start");
}

TEST_F(LegacyControlsTest, NoScreenWidthOrNoSizeSendsNothing) {
  auto* j = Make<VirtualJoystick>();
  auto* d = Make<DragControl>();
  Log& jl = joys.emplace_back();
  DragLog& dl = drags.emplace_back();
  j->RegisterControllable(&jl, false);
  d->RegisterControllable(&dl);
  PointerAt(0);
  j->DownActions();
  d->DownActions();
  // With no width an offset cannot be turned into a share of the screen, so neither control may
  // send in this frame.
  Engine::Screen::SetSize(0, 0);
  PointerAt(300);
  Engine::Screen::SetSize(1000, 1000);
  // The width is back but the joystick now has no radius to divide by. It stays silent while the
  // drag control sends its single change.
  j->m_joystickSize = 0.0f;
  PointerAt(600);
  EXPECT_TRUE(jl.outputs.empty());
  EXPECT_EQ(dl.outputs.size(), 1u) << "only the frame with a width sends";
  for (Vector2 v : dl.outputs) EXPECT_TRUE(std::isfinite(v.x));
}

TEST_F(LegacyControlsTest, SwipesFireTheEventOfTheirOwnDirection) {
  auto* s = Make<SwipeDetector>();
  std::vector<std::string> fired;
  s->m_onSwipeLeft.AddListener([&] { fired.push_back("left"); });
  s->m_onSwipeRight.AddListener([&] { fired.push_back("right"); });
  s->m_onSwipeUp.AddListener([&] { fired.push_back("up"); });
  s->m_onSwipeDown.AddListener([&] { fired.push_back("down"); });
  struct Case { Vector2 to; double seconds; const char* event; };
  // A swipe must be both quick and long enough: 100 pixels count in 0.05 s but not in 0.1 s, and
  // 50 pixels do not count even in 0.01 s. The larger axis picks the direction, so (90, 30) is
  // right, while an even diagonal has none. A duration of zero fires nothing.
  const Case cases[] = {{{-100, 0}, 0.05, "left"}, {{-100, 0}, 0.1, ""},   {{100, 0}, 0.05, "right"}, {{0, 100}, 0.05, "up"},
                        {{0, -100}, 0.05, "down"}, {{50, 0}, 0.01, ""},     {{100, 100}, 0.05, ""},    {{-100, 0}, 0.0, ""},
                        {{90, 30}, 0.05, "right"}, {{-30, -90}, 0.05, "down"}};
  for (const Case& c : cases) {
    fired.clear();
    s->Release({0, 0}, c.to, c.seconds);
    // The whole list is compared, so a second event fired by the same swipe would fail as well.
    std::vector<std::string> expected;
    if (*c.event) expected.push_back(c.event);
    EXPECT_EQ(fired, expected) << c.to.x << "," << c.to.y << " in " << c.seconds;
  }
}

TEST_F(LegacyControlsTest, APressAndReleaseInOneFrameIsNoSwipe) {
  auto* s = Make<SwipeDetector>();
  int fired = 0;
  for (SwipeEvent* e : {&s->m_onSwipeLeft, &s->m_onSwipeRight, &s->m_onSwipeUp, &s->m_onSwipeDown}) e->AddListener([&] { ++fired; });
  // Press and release are both fed before the next frame starts. The 400 pixels between them would
  // be long enough, but no time has passed to measure a speed.
  Engine::Input::FeedPointerPosition({500, 500});
  Engine::Input::FeedMouseButton(0, true);
  Engine::Input::FeedPointerPosition({100, 500});
  Engine::Input::FeedMouseButton(0, false);
  Step(2);
  EXPECT_EQ(fired, 0);
  // Here the release comes one frame after the press while scaled game time stands still, so only
  // an unscaled clock gives a usable duration.
  Engine::Time::SetTimeScale(0.0f);
  Engine::Input::FeedPointerPosition({500, 500});
  Engine::Input::FeedMouseButton(0, true);
  Step();
  Engine::Input::FeedPointerPosition({300, 500});
  Engine::Input::FeedMouseButton(0, false);
  Step();
  // The time scale is global and is put back for the tests that follow.
  Engine::Time::SetTimeScale(1.0f);
  EXPECT_EQ(fired, 1) << "a stopped game clock still measures real time: 200 pixels in one frame";
}

TEST_F(LegacyControlsTest, HideCursorHidesThePointer) {
  // If the pointer were hidden already, the final check would prove nothing.
  ASSERT_TRUE(Engine::Input::cursorVisible());
  Engine::GameObject::Create("Cursor")->AddComponent<HideCursor>();
  Step();
  EXPECT_FALSE(Engine::Input::cursorVisible());
}

}  // namespace

namespace {

// Built on the core fixture, whose dataDir is needed to start the hub again at the end.
class HubInputTest : public MillraceTest::CoreFixture {};

// The hub answers a pointer index as a mouse button or a finger: the right button stays
// index 1 on the desktop, and a second finger is index 1 on a touch screen.
TEST_F(HubInputTest, TQInputAsksTheHubForButtonsAndFingers) {
  using Engine::Input;
  EXPECT_FALSE(TQGameplay::TQInput::GetMouseButton(0));
  Input::FeedMouseButton(1, true);
  // Fed events show up only once a frame begins, and the down and up answers last for that single
  // frame. This is why the finger below still counts as held after the second BeginFrame but no
  // longer as just pressed.
  Input::BeginFrame();
  EXPECT_TRUE(TQGameplay::TQInput::GetMouseButtonDown(1));
  Input::FeedMouseButton(1, false);
  Input::BeginFrame();
  EXPECT_TRUE(TQGameplay::TQInput::GetMouseButtonUp(1));
  Input::FeedFinger(2, Input::FingerEvent::Down, {5, 5});
  Input::BeginFrame();
  EXPECT_TRUE(TQGameplay::TQInput::GetMouseButtonDown(2));
  Input::BeginFrame();
  EXPECT_TRUE(TQGameplay::TQInput::GetMouseButton(2));
  EXPECT_FALSE(TQGameplay::TQInput::GetMouseButtonDown(2));
  Ostrum::Destroy();
  EXPECT_FALSE(TQGameplay::TQInput::GetMouseButton(2)) << "no hub, no answer";
  // Starts a hub again, so that the fixture's teardown does not run without one.
  TQCore::HubLifecycle::StartUp({dataDir});
}

}  // namespace
