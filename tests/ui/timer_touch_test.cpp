/*
 * Tests a timer widget and a full-screen touch area with a simulated clock and simulated pointers.
 * The countdown tests build one prefab whose two timed actions call a probe on the same object,
 * and the probe logs the label's text with the action time, so an entry shows what both held at
 * the moment of the call. The touch tests compare the presses announced through a static event
 * with the static pressed state.
 */
#include <gtest/gtest.h>

#include "engine/object/type_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_event.h"
#include "tests/ui/ui_test_fixture.h"
#include "ui/TimerWidget.h"
#include "ui/TouchArea.h"

using namespace Engine;
using TQGameplay::TimerWidget;
using TQGameplay::TouchArea;

namespace {

/// Records the display text whenever one of its handlers is called by a time action.
class ActionProbe : public Behaviour {
 public:
  // The template sets no reference here, so a test assigns it before the countdown runs; Fired
  // reads through it.
  Ref<Text> display;
  std::vector<std::string> log;
  void Fired() { log.push_back(display->text() + "@" + std::to_string(TimerWidget::ActionTime())); }
};

constexpr const char* TIMER_TEMPLATE = R"({"type": "Prefab", "root": {"name": "Timer", "id": "timer",
  "transform": {"type": "RectTransform", "sizeDelta": [300, 100]},
  "components": [{"type": "Text", "id": "label"}, {"type": "ActionProbe"},
                 {"type": "TimerWidget", "m_display": {"ref": "label"}, "m_displayFormat": "SECONDS",
                  "m_timeActions": [{"time": 3, "action": [{"target": {"ref": "timer"}, "method": "Fired"}]},
                                    {"time": 5, "action": [{"target": {"ref": "timer"}, "method": "Fired"}]}]}]}})";

class TimerTest : public MillraceTest::UiGameFixture {
 protected:
  // The rate is set before the base SetUp, which hands it to the clock: at 10, one step is 0.1 s.
  // The probe's type and handler must be registered before Build meets their names in the
  // template.
  void SetUp() override {
    fps = 10.0;
    UiGameFixture::SetUp();
    TypeRegistry::Get().Component<ActionProbe>("ActionProbe");
    UiHandlers::Register<ActionProbe>("Fired", &ActionProbe::Fired);
  }
};

TEST_F(TimerTest, CountdownActionsFireWhenTheDisplayFirstShowsTheirSecond) {
  GameObject* go = Build(TIMER_TEMPLATE, safeCanvas->transform());
  auto* timer = go->GetComponent<TimerWidget>();
  auto* probe = go->GetComponent<ActionProbe>();
  probe->display = Ref<Text>(go->GetComponent<Text>());
  ASSERT_EQ(timer->timeActions().front().time, 5) << "sorted largest first when created";
  int finished = 0;
  timer->StartCountDown(10, [&] { ++finished; });
  // SECONDS drops the fraction, so "5" first shows once the time falls below 6, a little over 4 s
  // in. The action for 3 has to wait until the time is below 4.
  Simulate(4.95);
  EXPECT_EQ(probe->log, std::vector<std::string>{"5@5"});
  Simulate(2.0);
  EXPECT_EQ(probe->log, (std::vector<std::string>{"5@5", "3@3"}));
  Simulate(4.0);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(timer->IsRunning());
  EXPECT_EQ(timer->GetTime(), 0.0f);
  EXPECT_EQ(go->GetComponent<Text>()->text(), "0");
}

TEST_F(TimerTest, ASkippedSecondFiresAtTheNextChangeOnePerChange) {
  GameObject* go = Build(TIMER_TEMPLATE, safeCanvas->transform());
  auto* timer = go->GetComponent<TimerWidget>();
  auto* probe = go->GetComponent<ActionProbe>();
  probe->display = Ref<Text>(go->GetComponent<Text>());
  timer->StartCountDown(10);
  Step();
  timer->AddTime(-7.5f);  // jumps from 9.9 to 2.4: both seconds were skipped
  // This frame goes from 2.4 to 2.3 and the label from "9" to "2". One change runs one action, so
  // 5 fires now with action time 2, and 3 waits for the change to "1".
  Step();
  EXPECT_EQ(probe->log, std::vector<std::string>{"2@2"}) << "the larger action, at the new second";
  Simulate(1.0);
  EXPECT_EQ(probe->log, (std::vector<std::string>{"2@2", "1@1"}));
}

// Fractions are cut, not rounded, and minutes do not roll over into hours: 3600.9 s is 60:00.
// SECONDS_PLUS_1 adds one after the cut, so 4.99 gives 4 + 1 = 5.
TEST_F(TimerTest, DisplayFormats) {
  struct Case {
    float seconds;
    TimerWidget::Format format;
    const char* want;
  } cases[] = {
      {65.4f, TimerWidget::Format::MINUTES_SECONDS, "01:05"}, {5.0f, TimerWidget::Format::MINUTES_SECONDS, "00:05"},
      {3600.9f, TimerWidget::Format::MINUTES_SECONDS, "60:00"}, {65.4f, TimerWidget::Format::SECONDS, "65"},
      {4.99f, TimerWidget::Format::SECONDS_PLUS_1, "5"},       {0.0f, TimerWidget::Format::SECONDS_PLUS_1, "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(TimerWidget::FormatTime(c.seconds, c.format), c.want) << c.seconds;
}

TEST_F(TimerTest, CountUpPauseResumeAndReset) {
  auto* timer = GameObject::Create("t")->AddComponent<TimerWidget>();
  timer->StartTimer();
  Simulate(1.0);
  EXPECT_NEAR(timer->GetTime(), 1.0f, 1e-4);
  timer->PauseTimer();
  Simulate(1.0);
  EXPECT_NEAR(timer->GetTime(), 1.0f, 1e-4);
  timer->ResumeTimer();
  // One second at half speed adds 0.5 to the 1.0 kept through the pause. The scale is put back
  // before the countdown below.
  Time::SetTimeScale(0.5f);
  Simulate(1.0);
  Time::SetTimeScale(1.0f);
  EXPECT_NEAR(timer->GetTime(), 1.5f, 1e-4) << "scaled time";
  timer->Reset();
  EXPECT_EQ(timer->GetTime(), 0.0f) << "no countdown yet: back to 0";
  timer->StartCountDown(8);
  Simulate(1.0);
  timer->Reset();
  EXPECT_EQ(timer->GetTime(), 0.0f) << "a countdown resets to 0";
}

/// Listens to every touch area.
struct PressLog {
  std::vector<std::string> events;
  PressLog() {
    TouchArea::Input.Add(Delegate<void(TouchArea::PressType)>::FromCallable(
        this, [this](TouchArea::PressType t) { events.push_back(t == TouchArea::PressType::DOWN ? "DOWN" : "UP"); }));
  }
  // The delegate captures this, so it must not outlive the log. Clear empties the shared event, so
  // use one log at a time.
  ~PressLog() { TouchArea::Input.Clear(); }
};

class TouchAreaTest : public MillraceTest::UiGameFixture {
 protected:
  TouchArea* area = nullptr;
  Vector2 centre;
  void SetUp() override {
    UiGameFixture::SetUp();
    GameObject* go = Build(R"({"type": "Prefab", "root": {"name": "Touch",
        "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        "components": [{"type": "Image", "color": [0, 0, 0, 0]}, {"type": "TouchArea"}]}})",
                           safeCanvas->transform());
    area = go->GetComponent<TouchArea>();
    // The middle of the 540 x 960 screen that UiGameFixture sets.
    centre = {270, 480};
  }
};

TEST_F(TouchAreaTest, PressAndReleaseAreAnnounced) {
  PressLog log;
  Press(centre);
  EXPECT_TRUE(TouchArea::IsInputDown());
  Release(centre);
  EXPECT_FALSE(TouchArea::IsInputDown());
  EXPECT_EQ(log.events, (std::vector<std::string>{"DOWN", "UP"}));
}

TEST_F(TouchAreaTest, WithoutMultiTouchASecondPointerChangesNothing) {
  area->SetSupportMultiTouch(false);
  PressLog log;
  Press(centre, 0);
  Press(centre, 1);  // a second pointer while the first is held
  Release(centre, 1);
  EXPECT_TRUE(TouchArea::IsInputDown());
  EXPECT_EQ(log.events, std::vector<std::string>{"DOWN"});
  Release(centre, 0);
  EXPECT_EQ(log.events, (std::vector<std::string>{"DOWN", "UP"}));
}

// Multi-touch is not set here, so the test relies on it being on by default. The pressed state is
// a flag and not a count: pointer 1's release clears it while pointer 0 is still down.
TEST_F(TouchAreaTest, WithMultiTouchEveryPointerCounts) {
  PressLog log;
  Press(centre, 0);
  Press(centre, 1);
  Release(centre, 1);
  EXPECT_FALSE(TouchArea::IsInputDown()) << "the first release lifts the shared state";
  Release(centre, 0);
  EXPECT_EQ(log.events, (std::vector<std::string>{"DOWN", "DOWN", "UP", "UP"}));
}

TEST_F(TouchAreaTest, DisablingWhilePressedReleases) {
  PressLog log;
  Press(centre);
  // No Step follows, so the UP must come from the deactivation itself; listeners are not left
  // holding a press.
  area->gameObject()->SetActive(false);
  EXPECT_EQ(log.events, (std::vector<std::string>{"DOWN", "UP"}));
  EXPECT_FALSE(TouchArea::IsInputDown());
  Release(centre);
  EXPECT_EQ(log.events.size(), 2u) << "the release of a gone area is not announced again";
}

}  // namespace
