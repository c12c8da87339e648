// The drag, offset and joystick controls on fixed screen widths: what they send for a finger
// at a given distance, when they stay silent, how listeners come and go, and two fingers on
// two touch areas driving two controls at once.

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "controls/JoystickWidget.h"
#include "controls/TQDragControl.h"
#include "controls/TQVirtualJoystick.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "tests/support/engine_fixture.h"

namespace {

using Engine::Vector2;
using Engine::Vector3;
using TQGameplay::IVirtualControllable;
using TQGameplay::TQDragControl;
using TQGameplay::TQOffsetControl;
using TQGameplay::TQVirtualJoystick;
using PressType = TQGameplay::TouchArea::PressType;

// Drives the controls by hand in the first group of tests: ProcessInput gives the press or
// release, UpdateControl the finger position and the screen width, so each output can be worked
// out on paper without running frames. The recorder notes what a listener hears and can change the
// listener list from inside a callback. The last two tests go the whole way instead, from fed
// fingers through the event system and touch areas to the controls, with a Step after the events
// so that they are delivered.
struct Recorder : IVirtualControllable {
  std::vector<std::string> calls;
  std::vector<Vector2> outputs;
  // Runs inside the notification, after the change has been noted, so a test can alter the
  // listener list in the middle of a round.
  std::function<void()> onChanged;
  void ControlChanged(Vector2 offset) override {
    calls.push_back("changed");
    outputs.push_back(offset);
    if (onChanged) onChanged();
  }
  void ControlStop() override { calls.push_back("stop"); }
  void ControlStart() override { calls.push_back("start"); }
};

// A listener that is also an engine component, so the engine can destroy it while a control still
// has it listed.
class RecorderBehaviour : public Engine::Behaviour, public Recorder {};

class ControlsTest : public MillraceTest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The pressed state and the Input channel are shared by all touch areas, so both are cleared
    // before a test and the channel again after it.
    TQGameplay::TouchArea::ResetPressed();
    TQGameplay::TouchArea::Input.Clear();
  }
  void TearDown() override {
    Engine::World::Get().Reset();
    TQGameplay::TouchArea::Input.Clear();
    Engine::Screen::SetSize(540, 960);
    EngineFixture::TearDown();
  }
  /// Listeners outlive the controls (which stop them when the world is torn down).
  Recorder& NewRecorder() { return m_recorders.emplace_back(); }
  // A deque keeps earlier recorders at their address when another is added, which matters because
  // the controls hold plain pointers to them.
  std::deque<Recorder> m_recorders;

  template <typename T>
  T* Make() {
    return Engine::GameObject::Create("Control")->AddComponent<T>();
  }
  // Presses at the origin, then holds the finger at `x` pixels to the right for one update.
  static void PressAndMove(TQGameplay::TQControlBase* c, float x, float width) {
    c->ProcessInput(PressType::DOWN, Vector3::zero());
    c->UpdateControl({x, 0, 0}, width);
  }
  static void ExpectOutput(const Recorder& r, Vector2 expected, const std::string& what) {
    // Ends the helper here if nothing was sent, before back() is used on an empty vector.
    ASSERT_FALSE(r.outputs.empty()) << what;
    EXPECT_NEAR(r.outputs.back().x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(r.outputs.back().y, expected.y, 1e-4f) << what;
  }
};

TEST_F(ControlsTest, TheOffsetControlIsSilentInsideItsDeadZoneOnA1080PixelScreen) {
  auto* c = Make<TQOffsetControl>();
  Recorder& r = NewRecorder();
  c->RegisterControllable(&r);
  PressAndMove(c, 27, 1080);
  EXPECT_TRUE(r.outputs.empty()) << "2 x 27 / 1080 = 0.05 is not above the dead zone";
  // 2 x 28 / 1080 = 0.052 is just above the dead zone. The doubling is used only for that test;
  // the value sent is the plain 28 / 1080 = 0.026.
  c->UpdateControl({28, 0, 0}, 1080);
  ExpectOutput(r, {28.0f / 1080.0f, 0}, "28 pixels");
  c->UpdateControl({1080, 0, 0}, 1080);
  ExpectOutput(r, {1, 0}, "unbounded: a whole screen width is 1");
}

TEST_F(ControlsTest, TheJoystickOnA1000PixelScreen) {
  struct Case { float x; bool follow; std::optional<Vector2> sent; float pressAfter; };
  // The radius is 100 pixels, a tenth of the width, so 50 pixels give 0.5. 4 pixels are swallowed
  // in the middle, and 96 already count as full deflection instead of 0.96. At 300 the output is
  // held at 1, and with followInput the press point moves to 300 - 100 = 200, one radius behind
  // the finger.
  const Case cases[] = {{4, false, std::nullopt, 0}, {50, false, Vector2{0.5f, 0}, 0}, {96, false, Vector2{1, 0}, 0},
                        {300, false, Vector2{1, 0}, 0}, {300, true, Vector2{1, 0}, 200}};
  for (const Case& k : cases) {
    auto* j = Make<TQVirtualJoystick>();
    j->Settings().followInput = k.follow;
    Recorder& r = NewRecorder();
    j->RegisterControllable(&r);
    PressAndMove(j, k.x, 1000);
    if (k.sent) ExpectOutput(r, *k.sent, std::to_string(k.x));
    else EXPECT_TRUE(r.outputs.empty()) << k.x;
    EXPECT_NEAR(j->PressPosition().x, k.pressAfter, 1e-3f) << k.x;
    EXPECT_NEAR(j->ScreenOffset().x, k.x, 1e-3f) << "the offset keeps the unclamped value";
  }
}

TEST_F(ControlsTest, ASquaredJoystickStretchesTheInscribedSquare) {
  struct Case { float in, out; };
  // Each axis is multiplied by the square root of 2 and held within -1 and 1: 0.6 becomes 0.8485,
  // while -0.8 would be -1.13 and is cut to -1.
  const Case cases[] = {{0.6f, 0.8485281f}, {-0.8f, -1.0f}, {0.2f, 0.2828427f}, {0.9f, 1.0f}, {-0.7f, -0.9899495f}, {0, 0}};
  for (const Case& c : cases) EXPECT_NEAR(TQGameplay::SquareAxis(c.in), c.out, 1e-5f) << c.in;

  auto* j = Make<TQVirtualJoystick>();
  j->Settings().joystickShape = TQVirtualJoystick::JoystickSettings::JoystickShape::Squared;
  Recorder& r = NewRecorder();
  j->RegisterControllable(&r);
  j->ProcessInput(PressType::DOWN, Vector3::zero());
  // The length of (0.6, 0.6) is about 0.85, inside the round limit, so only the stretch changes
  // it. Without the stretch a full diagonal could not get beyond about 0.71 on each axis.
  j->UpdateControl({60, 60, 0}, 1000);  // out (0.6, 0.6)
  ExpectOutput(r, {0.8485281f, 0.8485281f}, "diagonal");
}

TEST_F(ControlsTest, TheJoystickSendsItsUnscaledOutputAndKeepsTheScaledOne) {
  auto* j = Make<TQVirtualJoystick>();
  j->Settings().outputScale = 3.0f;
  Recorder& r = NewRecorder();
  j->RegisterControllable(&r);
  PressAndMove(j, 500, 1000);
  ExpectOutput(r, {1, 0}, "full deflection");
  // The listener heard 1 although the scale is 3; the factor is visible only here and in the text
  // below, whose magnitude is that of the scaled output.
  EXPECT_EQ(j->ScaledOutput(), Vector2(3, 0));
  EXPECT_EQ(j->ToString(),
            "MouseDown: True\nPress Position: (0, 0, 0)\nRaw Output: (1.00, 0.00)\nScaled Output: (3.00, 0.00)\nOutput Magnitude: 3.00\n");
}

TEST_F(ControlsTest, TheDragControlSendsItsMovementAndOneZeroWhenTheFingerStops) {
  auto* d = Make<TQDragControl>();
  d->Settings().outputScale = 2.0f;
  Recorder& r = NewRecorder();
  d->RegisterControllable(&r);
  d->ProcessInput(PressType::DOWN, {100, 100, 0});
  // 50 pixels of 1000 are 0.05, doubled to 0.1. Unlike the joystick, the drag control sends the
  // scaled value.
  d->UpdateControl({150, 100, 0}, 1000);
  d->UpdateControl({150, 100, 0}, 1000);
  // The finger has rested since the update before, which already sent the one zero, so this one
  // sends nothing. The next moves by (-10, 20) pixels and sends (-0.02, 0.04).
  d->UpdateControl({150, 100, 0}, 1000);
  d->UpdateControl({140, 120, 0}, 1000);
  ASSERT_EQ(r.outputs.size(), 3u);
  EXPECT_EQ(r.outputs[0], Vector2(0.1f, 0));
  EXPECT_EQ(r.outputs[1], Vector2(0, 0));
  EXPECT_EQ(r.outputs[2], Vector2(-0.02f, 0.04f));
  // The release carries the origin as its position. If that were taken as movement, a large jump
  // from (140, 120) would be sent.
  d->ProcessInput(PressType::UP, {});
  EXPECT_EQ(r.calls.back(), "stop") << "a release sends no last change";
  EXPECT_EQ(d->RawOutput(), Vector2::zero());
}

TEST_F(ControlsTest, ListenersAreListedOnceAndStartedOnEveryRegistrationWhilePressed) {
  auto* c = Make<TQOffsetControl>();
  Recorder& r = NewRecorder();
  c->RegisterControllable(&r);
  c->ProcessInput(PressType::DOWN, Vector3::zero());
  // Already listed, so the list does not grow, but the control is pressed and the listener is
  // started once more.
  c->RegisterControllable(&r);
  EXPECT_EQ(c->Controllables().size(), 1u);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"start", "start"}));
  Recorder& unlisted = NewRecorder();
  // This recorder was never registered and still gets its stop, so a listener has to put up with a
  // stop that had no start before it.
  c->DeregisterControllable(&unlisted);
  EXPECT_EQ(unlisted.calls, std::vector<std::string>{"stop"}) << "deregistering always stops";
  // No release comes in between: the second press simply replaces the press point.
  c->ProcessInput(PressType::DOWN, {10, 0, 0});
  EXPECT_EQ(r.calls.back(), "start") << "a second press restarts";
  EXPECT_EQ(c->PressPosition(), Vector3(10, 0, 0));
}

TEST_F(ControlsTest, AListenerLeavingInsideACallbackDoesNotBreakTheRound) {
  auto* c = Make<TQOffsetControl>();
  Recorder& a = NewRecorder();
  Recorder& b = NewRecorder();
  Recorder& late = NewRecorder();
  // The first listener takes itself out and adds another while the control is still going through
  // its list.
  a.onChanged = [&] {
    c->DeregisterControllable(&a);
    c->RegisterControllable(&late);
  };
  // The order matters: b stands right behind the listener that leaves, where a loop over the
  // changing list could skip it.
  c->RegisterControllable(&a);
  c->RegisterControllable(&b);
  PressAndMove(c, 500, 1000);
  EXPECT_EQ(a.outputs.size(), 1u);
  EXPECT_EQ(b.outputs.size(), 1u) << "the next listener still hears the change";
  EXPECT_TRUE(late.outputs.empty()) << "one registered during the round waits for the next";
  c->UpdateControl({600, 0, 0}, 1000);
  EXPECT_EQ(a.outputs.size(), 1u);
  EXPECT_EQ(b.outputs.size(), 2u);
  EXPECT_EQ(late.outputs.size(), 1u);
}

TEST_F(ControlsTest, ADestroyedListenerIsDropped) {
  auto* c = Make<TQVirtualJoystick>();
  auto* listener = Engine::GameObject::Create("Listener")->AddComponent<RecorderBehaviour>();
  Recorder& other = NewRecorder();
  c->RegisterControllable(listener);
  c->RegisterControllable(&other);
  // The control is not told and still holds an entry for the destroyed listener, which it must
  // drop instead of calling.
  Engine::DestroyImmediate(listener->gameObject());
  PressAndMove(c, 50, 1000);
  EXPECT_EQ(c->Controllables().size(), 1u);
  EXPECT_EQ(other.outputs.size(), 1u);
}

TEST_F(ControlsTest, NoWidthOrNoSizeGivesNothingAndNeverANonFiniteOutput) {
  auto* j = Make<TQVirtualJoystick>();
  auto* zeroSize = Make<TQVirtualJoystick>();
  zeroSize->Settings().joystickSize = 0.0f;
  auto* o = Make<TQOffsetControl>();
  auto* d = Make<TQDragControl>();
  Recorder& r = NewRecorder();
  // All four controls share one recorder, so a single check shows that none of them sent anything.
  for (TQGameplay::TQControlBase* c : std::initializer_list<TQGameplay::TQControlBase*>{j, zeroSize, o, d}) {
    c->RegisterControllable(&r);
    c->ProcessInput(PressType::DOWN, Vector3::zero());
  }
  for (TQGameplay::TQControlBase* c : std::initializer_list<TQGameplay::TQControlBase*>{j, o, d}) c->UpdateControl({50, 0, 0}, 0.0f);
  // This control gets a real width, so its missing size is the only thing that can keep it silent.
  zeroSize->UpdateControl({50, 0, 0}, 1000.0f);
  EXPECT_TRUE(r.outputs.empty());
  for (TQGameplay::TQControlBase* c : std::initializer_list<TQGameplay::TQControlBase*>{j, zeroSize, o, d}) {
    EXPECT_TRUE(std::isfinite(c->RawOutput().x) && std::isfinite(c->ScaledOutput().x));
  }
}

TEST_F(ControlsTest, DestroyingAPressedControlStopsItsListeners) {
  auto* c = Make<TQDragControl>();
  Recorder& r = NewRecorder();
  c->RegisterControllable(&r);
  c->ProcessInput(PressType::DOWN, Vector3::zero());
  // The stop has to come from the destruction itself, since no release is ever sent.
  Engine::DestroyImmediate(c->gameObject());
  EXPECT_EQ(r.calls, (std::vector<std::string>{"start", "stop"}));
}

// Two touch areas side by side on a 540 x 960 screen: the joystick answers the left one, the
// drag control the right one; each keeps its own finger.
class TwoFingerControlsTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    Engine::Screen::SetSize(540, 960);
    // Drops fingers an earlier test may have left pressed; TearDown does the same before the world
    // is cleared.
    Engine::EventSystem::current()->Reset();
    Engine::UiSystem::Install();
    root = Engine::GameObject::CreateWith<Engine::RectTransform>("Canvas");
    root->AddComponent<Engine::Canvas>();
    static_cast<Engine::RectTransform*>(root->transform())->SetSizeDelta({540, 960});
    // The left area spans x from 0 to 270 and the right one from 270 to 540, each over the full
    // height.
    left = Area(root, "Left", {0, 0}, {0.5f, 1});
    right = Area(root, "Right", {0.5f, 0}, {1, 1});
    joystick = Make<TQVirtualJoystick>();
    joystick->SetTouchArea(left);
    joystick->RegisterControllable(&stick);
    drag = Make<TQDragControl>();
    drag->SetTouchArea(right);
    drag->RegisterControllable(&dragged);
  }
  void TearDown() override {
    Engine::EventSystem::current()->Reset();
    ControlsTest::TearDown();
  }
  static TQGameplay::TouchArea* Area(Engine::GameObject* root, const char* name, Vector2 min, Vector2 max) {
    Engine::GameObject* go = Engine::GameObject::CreateWith<Engine::RectTransform>(name, root->transform());
    auto* rt = static_cast<Engine::RectTransform*>(go->transform());
    rt->SetAnchors(min, max);
    // With a size delta of zero the area is exactly as large as the part of the parent its anchors
    // span.
    rt->SetSizeDelta({0, 0});
    go->AddComponent<Engine::Image>();
    return go->AddComponent<TQGameplay::TouchArea>();
  }
  Engine::GameObject* root = nullptr;
  TQGameplay::TouchArea* left = nullptr;
  TQGameplay::TouchArea* right = nullptr;
  TQVirtualJoystick* joystick = nullptr;
  TQDragControl* drag = nullptr;
  // These are fixture members and so still exist when TearDown clears the world and a pressed
  // control stops its listener.
  Recorder stick, dragged;
};

TEST_F(TwoFingerControlsTest, TwoFingersDriveTwoControlsAtOnce) {
  using Event = Engine::Input::FingerEvent;
  // x = 100 falls into the left area and x = 400 into the right one. The fingers go down in
  // different frames, so the second press arrives while the first is held.
  Engine::Input::FeedFinger(0, Event::Down, {100, 300});
  Step();
  Engine::Input::FeedFinger(1, Event::Down, {400, 300});
  Step();
  EXPECT_TRUE(joystick->MouseDown());
  EXPECT_TRUE(drag->MouseDown());
  EXPECT_EQ(drag->Finger(), 1);
  Engine::Input::FeedFinger(0, Event::Move, {127, 300});  // half the radius of 54 pixels
  // 54 pixels of a 540-pixel screen are 0.1. Both fingers move in the same frame, so a control
  // reading the wrong one would send a different value.
  Engine::Input::FeedFinger(1, Event::Move, {454, 300});
  Step();
  ExpectOutput(stick, {0.5f, 0}, "the joystick follows finger 0");
  ExpectOutput(dragged, {0.1f, 0}, "the drag control follows finger 1");

  Engine::Input::FeedFinger(1, Event::Up, {454, 300});
  Step();
  EXPECT_FALSE(drag->MouseDown());
  EXPECT_TRUE(joystick->MouseDown()) << "the other finger's release leaves the joystick held";
  // The last thing the joystick's listener heard is still a change, so no stop reached it from the
  // other finger.
  EXPECT_EQ(stick.calls.back(), "changed");
  Engine::Input::FeedFinger(0, Event::Up, {127, 300});
  Step();
  EXPECT_FALSE(joystick->MouseDown());
  EXPECT_EQ(stick.calls.back(), "stop");
}

TEST_F(TwoFingerControlsTest, TheWidgetHooksUpTheVisualsAndSizesItself) {
  Engine::GameObject* widget = Engine::GameObject::CreateWith<Engine::RectTransform>("Widget", root->transform());
  Engine::GameObject* back = Engine::GameObject::CreateWith<Engine::RectTransform>("Back", widget->transform());
  Engine::GameObject* handle = Engine::GameObject::CreateWith<Engine::RectTransform>("Handle", widget->transform());
  // Kept inactive until the back and handle are set, so the widget has both when it becomes
  // active.
  widget->SetActive(false);
  widget->AddComponent<TQGameplay::JoystickWidget>()->SetVisuals(back, handle);
  widget->SetActive(true);
  Step();
  // A fifth of the screen width, 108 pixels, which is twice the joystick's radius of 54.
  EXPECT_FLOAT_EQ(static_cast<Engine::RectTransform*>(widget->transform())->sizeDelta().x, 0.2f * 540.0f);
  // The finger lands in the left area. The visuals have to appear with the press and the back has
  // to go again with the release.
  Engine::Input::FeedFinger(0, Engine::Input::FingerEvent::Down, {100, 300});
  Step();
  EXPECT_TRUE(back->activeSelf());
  EXPECT_TRUE(handle->activeSelf());
  Engine::Input::FeedFinger(0, Engine::Input::FingerEvent::Up, {100, 300});
  Step();
  EXPECT_FALSE(back->activeSelf());
}

}  // namespace
