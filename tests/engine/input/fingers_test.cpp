// Several fingers beside the mouse: their edges and positions, the touches they make, the
// numbers platform touches get, the UI pointers they drive and the script steps that feed them.

#include <gtest/gtest.h>

#include "app/automation.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "tests/support/engine_fixture.h"

namespace {

using Engine::Input;
using Event = Engine::Input::FingerEvent;

// Each test gets a 540 by 960 screen and a reset event system, so expected positions can be worked
// out by hand and no pointer is left from the test before.
class FingersTest : public MillraceTest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Engine::Screen::SetSize(540, 960);
    Engine::EventSystem::current()->Reset();
    Engine::UiSystem::Install();
  }
  void TearDown() override {
    // The world goes first, so the test's objects are gone before the event system is reset and
    // the engine fixture closes.
    Engine::World::Get().Reset();
    Engine::EventSystem::current()->Reset();
    EngineFixture::TearDown();
  }
};

TEST_F(FingersTest, FurtherFingersHaveTheirOwnEdgesAndPositionsBesideTheMouse) {
  // Fed events show once BeginFrame has run. Both presses are fed before the same BeginFrame, so
  // both down edges belong to one frame.
  Input::FeedFinger(0, Event::Down, {10, 20});
  Input::FeedFinger(1, Event::Down, {300, 400});
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetFingerDown(0));
  EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "finger 0 is the mouse";
  EXPECT_TRUE(Input::GetFingerDown(1));
  EXPECT_EQ(Input::fingerPosition(1), Engine::Vector2(300, 400));
  EXPECT_EQ(Input::fingerPosition(0), Engine::Vector2(10, 20));
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(1).phase, Engine::TouchPhase::Began);

  // Finger 1 went down at x 300, so a move to 320 gives a delta of (20, 0), and its down edge is
  // over in this second frame.
  Input::FeedFinger(1, Event::Move, {320, 400});
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetFinger(1));
  EXPECT_FALSE(Input::GetFingerDown(1));
  EXPECT_EQ(Input::GetTouch(1).phase, Engine::TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(1).deltaPosition, Engine::Vector2(20, 0));
  EXPECT_EQ(Input::mousePosition(), Engine::Vector3(10, 20, 0)) << "a further finger leaves the pointer alone";

  Input::FeedFinger(1, Event::Up, {320, 400});
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetFingerUp(1));
  EXPECT_TRUE(Input::GetFinger(0));
  // The first BeginFrame after the release shows the up edge. One more frame must pass before the
  // count drops from two to one, for finger 0, which is still held.
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 1);
  // -1 and MAX_FINGERS are the nearest numbers on each side of the valid range, 0 to MAX_FINGERS -
  // 1.
  for (int f : {-1, Input::MAX_FINGERS, 99}) {
    Input::FeedFinger(f, Event::Down, {1, 1});
    EXPECT_FALSE(Input::GetFinger(f));
  }
}

TEST(FingerSlots, TheFirstFingerTakesTheMouseWhenItIsFreeAndLaterOnesTheLowestFreeNumber) {
  Engine::FingerSlots slots;
  // The second argument says whether the mouse is already pressed. Here it is not, so platform id
  // 500 may take number 0.
  EXPECT_EQ(slots.Acquire(500, false), 0);
  EXPECT_EQ(slots.Acquire(501, true), 1);
  EXPECT_EQ(slots.Acquire(502, true), 2);
  EXPECT_EQ(slots.Acquire(501, true), 1) << "a finger already down keeps its number";
  EXPECT_EQ(slots.Release(501), 1);
  // Id 502 still holds 2, so the number freed by 501 is the lowest one open and 503 gets 1, not 3.
  EXPECT_EQ(slots.Acquire(503, true), 1);
  EXPECT_EQ(slots.Find(777), -1);
  EXPECT_EQ(slots.Release(777), -1);

  Engine::FingerSlots busy;
  EXPECT_EQ(busy.Acquire(1, true), 1) << "the mouse holds finger 0";
  // Numbers 2 to MAX_FINGERS - 1 go to these ids. With 1 taken and 0 kept for the mouse, the next
  // id finds nothing and gets -1.
  for (int i = 2; i < Input::MAX_FINGERS; ++i) busy.Acquire(i, true);
  EXPECT_EQ(busy.Acquire(1000, true), -1) << "no number left";
}

// Two fingers on two UI areas at once: each area hears its own finger's press and release.
class PressLog : public Engine::Behaviour, public Engine::IPointerDownHandler, public Engine::IPointerUpHandler {
 public:
  // Borrowed from the test and used unchecked by both handlers, so it must be set before a frame
  // can deliver a press.
  std::vector<std::string>* log = nullptr;
  void OnPointerDown(Engine::PointerEventData& e) override { log->push_back(name() + " down " + std::to_string(e.pointerId)); }
  void OnPointerUp(Engine::PointerEventData& e) override { log->push_back(name() + " up " + std::to_string(e.pointerId)); }
};

TEST_F(FingersTest, EachFingerPressesTheUiElementUnderIt) {
  Engine::GameObject* root = Engine::GameObject::CreateWith<Engine::RectTransform>("Canvas");
  root->AddComponent<Engine::Canvas>();
  std::vector<std::string> log;
  // With a zero size delta the rectangle fills exactly the part of its parent between the two
  // anchors, so Left and Right share the canvas half and half and do not overlap.
  auto area = [&](const char* name, Engine::Vector2 min, Engine::Vector2 max) {
    Engine::GameObject* go = Engine::GameObject::CreateWith<Engine::RectTransform>(name, root->transform());
    auto* rt = static_cast<Engine::RectTransform*>(go->transform());
    rt->SetAnchors(min, max);
    rt->SetSizeDelta({0, 0});
    go->AddComponent<Engine::Image>();
    go->AddComponent<PressLog>()->log = &log;
  };
  area("Left", {0, 0}, {0.5f, 1});
  area("Right", {0.5f, 0}, {1, 1});
  float w = static_cast<float>(Engine::Screen::width()), h = static_cast<float>(Engine::Screen::height());
  // On the 540 by 960 screen finger 0 lands at (135, 480) in Left and finger 1 at (405, 480) in
  // Right. Each event gets its own Step, so the log order is the feeding order.
  Input::FeedFinger(0, Event::Down, {w * 0.25f, h * 0.5f});
  Step();
  Input::FeedFinger(1, Event::Down, {w * 0.75f, h * 0.5f});
  Step();
  Input::FeedFinger(1, Event::Up, {w * 0.75f, h * 0.5f});
  Step();
  Input::FeedFinger(0, Event::Up, {w * 0.25f, h * 0.5f});
  Step();
  // Finger 0 is the mouse and reports pointer id -1, while finger 1 reports its own number.
  EXPECT_EQ(log, (std::vector<std::string>{"Left down -1", "Right down 1", "Right up 1", "Left up -1"}));
}

TEST_F(FingersTest, ScriptFingerStepsFeedTheirFinger) {
  // Each line becomes one step, waits included, so the move is steps[3]. The waits put press, move
  // and release in separate frames.
  auto steps = Millrace::ParseScript("finger 0 down 10 10\nfinger 1 down 50% 50%\nwait 1f\nfinger 1 move 60 70\nwait 1f\nfinger 1 up 60 70\n");
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ(steps[1].op, Millrace::ScriptStep::Op::Finger);
  EXPECT_EQ(steps[1].finger, 1);
  EXPECT_EQ(steps[3].fingerEvent, Event::Move);
  Millrace::AutomationRunner runner(steps, {}, false);
  // The application is given a pointer to this local runner, so it must be removed again before
  // the test returns.
  Engine::Application::Get().AddSystem(&runner);
  std::vector<std::string> seen;
  // Ten frames are more than the two one-frame waits need. An edge that lasted longer than one
  // frame would be listed twice and fail the comparison.
  for (int f = 0; f < 10; ++f) {
    Engine::Application::Get().RunFrame();
    if (Input::GetFingerDown(0)) seen.push_back("0 down");
    if (Input::GetFingerDown(1)) seen.push_back("1 down");
    if (Input::GetTouch(1).phase == Engine::TouchPhase::Moved && Input::fingerPosition(1) == Engine::Vector2(60, 70))
      seen.push_back("1 at 60 70");
    if (Input::GetFingerUp(1)) seen.push_back("1 up");
  }
  Engine::Application::Get().RemoveSystem(&runner);
  EXPECT_EQ(seen, (std::vector<std::string>{"0 down", "1 down", "1 at 60 70", "1 up"}));
  // The script has no release for finger 0, so it is still held after the last step.
  EXPECT_TRUE(Input::GetFinger(0));

  // In turn: no position, a finger that is no number, numbers too high and too low, an unknown
  // event and a fractional finger.
  for (const char* bad : {"finger 1 down", "finger x down 1 1", "finger 10 down 1 1", "finger -1 up 1 1", "finger 1 hover 1 1",
                          "finger 1.5 down 1 1"}) {
    EXPECT_THROW(Millrace::ParseScript(bad), Millrace::ScriptError) << bad;
  }
}

}  // namespace
