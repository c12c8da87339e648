/*
 * Runs the smaller interface widgets and the UIAnimator on the simulated clock and checks what
 * they show after a known number of frames. Widgets are built from JSON templates or by code,
 * driven by pointer presses, application events or direct calls, and read back through their
 * transforms, text and state. The frame counter tests depend on exact frame lengths, and one of
 * them swaps in a clock it can change while running. The animator tests write their own
 * controllers to a temporary folder and run at ten frames a second, so a frame is a tenth of a
 * clip. Overlays that a test switches on are switched off or destroyed again before it ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/GameplayEvents.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "tests/ui/ui_test_fixture.h"
#include "ui/FakeSplashScreen.h"
#include "ui/FrameCounterOverlay.h"
#include "ui/FrameCounterWidget.h"
#include "ui/HiddenOnPlay.h"
#include "ui/NoticeOverlay.h"
#include "ui/PopUpInfo.h"
#include "ui/PressFeedback.h"
#include "ui/SoundToggleWidget.h"
#include "ui/UIAnimator.h"
#include "engine/base/asset_root.h"

using namespace Engine;

namespace {

class WidgetsTest : public MillraceTest::UiGameFixture {};

TEST_F(WidgetsTest, AButtonSinksWhileHeldSpringsBackAndShakesWhenItCannotBeUsed) {
  GameObject* go = Build(R"({"type": "Prefab", "root": {"name": "Buy",
      "transform": {"type": "RectTransform", "sizeDelta": [300, 150]},
      "components": [{"type": "Image"}, {"type": "Button"},
                     {"type": "PressFeedback", "m_refuseSound": {"audioClip": null}}]}})",
                         safeCanvas->transform());
  auto* feedback = go->GetComponent<TQGameplay::PressFeedback>();
  Step();
  // The layout is brought up to date before the centre and the resting position are read, since
  // the presses and the later comparisons rely on both.
  Canvas::ForceUpdateCanvases();
  const Vector2 at = CentreOf(go);
  const Vector3 home = go->transform()->localPosition();
  Press(at);
  Step(10);
  EXPECT_NEAR(go->transform()->localScale().x, 0.93f, 0.01f) << "held down";
  Release(at);
  // The frame with the overshoot is not known in advance, so the widest scale over 40 frames, two
  // thirds of a second, is kept. Starting at 1, it can only end above 1 if the button really grew
  // past its size.
  float widest = 1.0f;
  for (int i = 0; i < 40; ++i) {
    Step();
    widest = std::max(widest, go->transform()->localScale().x);
  }
  EXPECT_GT(widest, 1.0f) << "it springs back past its size";
  EXPECT_LT(widest, 1.05f);
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.0f) << "and comes to rest";
  EXPECT_FALSE(feedback->Shaking()) << "a usable button does not shake";

  // The same press now has to take the other path: a shake with the scale left alone.
  go->GetComponent<Selectable>()->SetInteractable(false);
  Press(at);
  Step();
  EXPECT_TRUE(feedback->Shaking());
  float reach = 0.0f;
  for (int i = 0; i < 8; ++i) {
    Step();
    // The shake swings to both sides, so the largest distance from home over eight frames is kept.
    // A single frame could catch it as it passes through the middle.
    reach = std::max(reach, std::abs(go->transform()->localPosition().x - home.x));
    EXPECT_NEAR(go->transform()->localScale().x, 1.0f, 1e-4f) << "an unusable button does not sink";
  }
  Release(at);
  EXPECT_GT(reach, 4.0f) << "it shakes from side to side";
  // Half a second is enough for the shake to end, and the object must then be back at its exact
  // starting position without having drifted.
  Simulate(0.5);
  EXPECT_FALSE(feedback->Shaking());
  EXPECT_TRUE(go->transform()->localPosition() == home) << "and stands where it stood";
}

TEST_F(WidgetsTest, TheFrameCounterScalesWithTheWindowAndStaysUnderTheBalancePanel) {
  ASSERT_TRUE(FrameCounterOverlay::Toggle());
  // The game screen's balance panel reaches 190 units down from the top of a 1080 x 1920 canvas.
  struct Size {
    int w, h;
  };
  for (Size size : {Size{400, 960}, Size{540, 960}, Size{1080, 1920}}) {
    SCOPED_TRACE(testing::Message() << size.w << "x" << size.h);
    Screen::SetSize(size.w, size.h);
    Step(2);
    Canvas::ForceUpdateCanvases();
    // The scale is the geometric mean of the two ratios. At 540 x 960 both are 0.5, so the panel
    // takes 190 * 0.5 = 95 pixels and the counter is 32 high. At 400 x 960 it is sqrt(0.370 * 0.5)
    // = 0.430, giving about 82 and 27.5.
    const float scale = std::sqrt((size.w / 1080.0f) * (size.h / 1920.0f));
    // The corners run from bottom left to top left, top right and bottom right, so corner 1 less
    // corner 0 is the height.
    Vector3 corners[4];
    static_cast<RectTransform*>(FrameCounterOverlay::Widget()->transform())->GetWorldCorners(corners);
    EXPECT_LE(corners[1].y, size.h - 190.0f * scale) << "below the balance panel";
    EXPECT_NEAR(corners[1].y - corners[0].y, 64.0f * scale, 1.0f) << "as tall as the window makes it";
    EXPECT_GE(corners[0].x, 0.0f);
  }
  FrameCounterOverlay::Toggle();
  Screen::SetSize(540, 960);
}

TEST_F(WidgetsTest, TheNoticeOverlaySaysPausedWhilePausedOrUnfocusedAndShowsNotesForAWhile) {
  NoticeOverlay* notice = NoticeOverlay::Install();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(NoticeOverlay::Install(), notice) << "one overlay";
  Step();
  EXPECT_FALSE(notice->PausedShown());
  // Focus and pause are separate causes and either one is enough. Focus comes back while the pause
  // still holds, so the text goes only when both have ended. No frame runs in between: the overlay
  // changes within the event itself.
  Application::Get().SendFocus(false);
  EXPECT_TRUE(notice->PausedShown());
  Application::Get().SendPause(true);
  Application::Get().SendFocus(true);
  EXPECT_TRUE(notice->PausedShown()) << "still paused";
  Application::Get().SendPause(false);
  EXPECT_FALSE(notice->PausedShown());

  notice->Flash();
  notice->ShowNote("Screenshot saved: a.png");
  Step();
  EXPECT_EQ(notice->Note(), "Screenshot saved: a.png");
  auto* flash = World::Get().Find("Flash")->GetComponent<Image>();
  EXPECT_GT(flash->color().a, 0.3f);
  // The flash and the note run on separate times. Half a second ends the flash while the note
  // still stands; two more seconds end the note.
  Simulate(0.5);
  EXPECT_FLOAT_EQ(flash->color().a, 0.0f) << "the flash has faded";
  EXPECT_EQ(notice->Note(), "Screenshot saved: a.png");
  Simulate(2.0);
  EXPECT_EQ(notice->Note(), "") << "the note has gone";
  // Install hands out one overlay however often it is called, so its canvas is removed here and
  // not left standing for later code.
  World::Get().DestroyImmediate(World::Get().Find("NoticeCanvas"));
}

TEST_F(WidgetsTest, TheSoundToggleSwitchesMusicAndEffectsTogether) {
  GameObject* go = Build(R"({"type": "Prefab", "root": {"name": "Toggle", "id": "toggle",
      "transform": {"type": "RectTransform", "sizeDelta": [200, 200]},
      "components": [{"type": "Image"}, {"type": "SoundToggleWidget", "m_on": {"ref": "on"}, "m_off": {"ref": "off"}},
                     {"type": "Button", "onClick": [{"target": {"ref": "toggle"}, "method": "OnMusicTooglePressed"}]}],
      "children": [{"name": "On", "id": "on", "transform": {"type": "RectTransform"}},
                   {"name": "Off", "id": "off", "transform": {"type": "RectTransform"}}]}})",
                         safeCanvas->transform());
  audio.sfx = false;  // the music switch decides
  Step();
  GameObject* on = Child(go, "On");
  GameObject* off = Child(go, "Off");
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());
  // Music is on and effects are off at this point. Flipping each of them would turn effects on;
  // instead both follow the new music state and are off.
  Click(go);
  EXPECT_FALSE(audio.music);
  EXPECT_FALSE(audio.sfx);
  EXPECT_FALSE(on->activeSelf());
  EXPECT_TRUE(off->activeSelf());
  Click(go);
  EXPECT_TRUE(audio.music);
  EXPECT_TRUE(audio.sfx);
  EXPECT_TRUE(on->activeSelf());
}

TEST_F(WidgetsTest, TheFakeSplashScreenGoesWhenTheLevelIsGenerated) {
  GameObject* go = Build(R"({"type": "Prefab", "root": {"name": "Splash", "id": "splash",
      "transform": {"type": "RectTransform"},
      "components": [{"type": "CanvasGroup", "alpha": 0.2}, {"type": "FakeSplashScreen", "m_canvasGroup": {"ref": "splash"}}]}})",
                         safeCanvas->transform());
  // The template sets alpha to 0.2, and no frame has run yet, so the component raises it to 1
  // while it is being created.
  EXPECT_EQ(go->GetComponent<CanvasGroup>()->alpha(), 1.0f) << "shown fully when created";
  Ref<GameObject> ref(go);
  // One listener shows that the splash subscribed on creation. It has to be gone again after the
  // destruction, or the next event would call into a dead object.
  EXPECT_EQ(GameplayEvents::LevelGeneratedEvent.Count(), 1u);
  GameplayEvents::SendLevelGeneratedEvent();
  Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(GameplayEvents::LevelGeneratedEvent.Count(), 0u) << "unsubscribed when destroyed";
}

/// A simulated clock whose frame length can change without restarting its time.
class SteppedClock : public Clock {
 public:
  // The test writes step while the clock is in use, so the new length holds from the end of the
  // current frame and now never jumps.
  double now = 0, step = 0.02;
  double Now() override { return now; }
  // The frame rate passed in is ignored: time moves by step alone, once a frame.
  void EndFrame(int) override { now += step; }
};

TEST_F(WidgetsTest, TheFrameCounterCountsTheFramesOfTheLastSecond) {
  auto clock = std::make_unique<SteppedClock>();
  // The application takes over the clock in the move below. This pointer stays usable only as long
  // as that clock remains installed.
  SteppedClock* c = clock.get();
  // Starts one ordinary frame after the present time, so time does not run backwards when the
  // clocks are exchanged.
  c->now = Time::realtimeSinceStartup() + 1.0 / 60.0;
  Application::Get().SetClock(std::move(clock));
  Step();
  GameObject* go = GameObject::CreateWith<RectTransform>("fps", safeCanvas->transform());
  auto* text = go->AddComponent<Text>();
  go->AddComponent<FrameCounterWidget>();
  // 80 frames of 0.02 s are 1.6 s, more than the second that is counted, and 1 / 0.02 = 50.
  Step(80);
  EXPECT_EQ(text->text(), "FPS: 50");
  // Uneven frames: the rate is what was drawn, not the mean of each frame's own rate (which
  // reads 62.5 for frames of 10 and 40 ms, while 40 frames a second are drawn).
  for (int i = 0; i < 80; ++i) {
    // Each pair of frames lasts 10 + 40 = 50 ms, which is 40 frames a second. The 80 frames take 2
    // s, long enough to push the earlier even frames out of the count.
    c->step = i % 2 ? 0.04 : 0.01;
    Step();
  }
  // The first five characters are the "FPS: " label. The tolerance allows for the one-second
  // window cutting through a pair of unequal frames.
  EXPECT_NEAR(std::stof(text->text().substr(5)), 40.0f, 1.5f) << text->text();
  // Such a frame lasts 16.807 ms. Rounded to 17 ms it would read 58.8, so the exact text shows
  // that the fraction is kept.
  c->step = 1.0 / 59.5;
  Step(120);
  EXPECT_EQ(text->text(), "FPS: 59.5") << "no whole-millisecond rounding";
}

TEST_F(WidgetsTest, TheFrameCounterIsOffUntilToggledThenDrawnLastAndGoneWhenToggledAgain) {
  EXPECT_FALSE(FrameCounterOverlay::IsShown()) << "off by default";
  EXPECT_EQ(FrameCounterOverlay::Widget(), nullptr);
  ASSERT_TRUE(FrameCounterOverlay::Toggle());
  ASSERT_NE(FrameCounterOverlay::Widget(), nullptr);
  // 40 frames are only two thirds of a second, yet the reading is already 60: until a full second
  // has passed, the rate is taken over the time covered so far.
  Step(40);
  auto* text = FrameCounterOverlay::Widget()->GetComponent<Text>();
  // Searching backwards from position 0 can match only at the start, so this checks the prefix. It
  // must hold before the number is cut out behind it.
  ASSERT_EQ(text->text().rfind("FPS: ", 0), 0u) << text->text();
  EXPECT_NEAR(std::stof(text->text().substr(5)), 60.0f, 0.5f) << "the fixed clock's rate";
  std::vector<Canvas*> order = Canvas::DrawRoots();
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.back()->gameObject()->name(), "FrameCounterCanvas") << "drawn above every other canvas";
  // It sits in the top-left corner and takes no presses.
  Vector3 corners[4];
  static_cast<RectTransform*>(text->transform())->GetWorldCorners(corners);
  EXPECT_LT(corners[0].x, Screen::width() * 0.5f);
  EXPECT_GT(corners[0].y, Screen::height() * 0.5f);
  EXPECT_FALSE(text->raycastTarget());
  EXPECT_FALSE(FrameCounterOverlay::Toggle());
  // Toggle already reports the counter as off, but its canvas is looked for only after a frame has
  // run.
  Step();
  EXPECT_FALSE(FrameCounterOverlay::IsShown());
  EXPECT_EQ(World::Get().Find("FrameCounterCanvas"), nullptr);
  ASSERT_TRUE(FrameCounterOverlay::Toggle());
  Step(2);
  EXPECT_EQ(FrameCounterOverlay::Widget()->samples().size(), 3u) << "shown again, it counts afresh: its start and two frames";
  FrameCounterOverlay::Toggle();
}

TEST_F(WidgetsTest, HiddenOnPlayHidesItsObject) {
  GameObject* go = GameObject::Create("gizmo");
  go->AddComponent<HiddenOnPlay>();
  // No frame is needed: adding the component already switches the object off.
  EXPECT_FALSE(go->activeSelf());
}

// Plays two small controllers whose motion can be worked out by hand. Make and MakePulse each
// build an animated object, and X reads its position, which at time t in "Move" is 100 * t unless
// a state's flags change it.
class UIAnimatorTest : public MillraceTest::UiGameFixture {
 protected:
  void SetUp() override {
    // Must come before the base SetUp, which reads it to set the clock. From then on one Step is
    // 0.1 s.
    fps = 10.0;
    UiGameFixture::SetUp();
    // A controller of its own: "Move" shifts x from 0 to 100 over one second, "Wait" has no clip.
    const char* base = std::getenv("MILLRACE_TEST_TMP");
    // A folder per test: tests run in parallel processes, and none may read another's half-written file.
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    root = std::filesystem::path(base ? base : "/tmp") / ("ui-animator-" + test);
    std::filesystem::create_directories(root / "Resources" / "Anim");
    // No default state is named, so the animator starts in the first one, "Wait". The tangents of
    // 100 equal the slope between the keys and make the path a straight line. The stream is a
    // temporary, so the file is closed and complete at the end of the statement.
    std::ofstream(root / "Resources" / "Anim" / "Move.json") << R"({"type": "AnimatorController", "layers": [{"name": "Base Layer",
        "states": [{"name": "Wait"},
                   {"name": "Move", "clip": {"curves": [{"path": "", "property": "localPosition.x",
                       "curve": {"keys": [{"time": 0, "value": 0, "outTangent": 100}, {"time": 1, "value": 100, "inTangent": 100}]}}]}}]}]})";
    // "Pulse" lasts a second and says it has finished half-way through, by an animation event.
    std::ofstream(root / "Resources" / "Anim" / "Pulse.json") << R"({"type": "AnimatorController", "layers": [{"name": "Base Layer",
        "defaultState": "Move", "states": [{"name": "Wait"},
                   {"name": "Pulse", "clip": {"length": 1, "events": [{"time": 0.5, "function": "AnimationFinished"}]}},
                   {"name": "Move", "clip": {"curves": [{"path": "", "property": "localPosition.x",
                       "curve": {"keys": [{"time": 0, "value": 0, "outTangent": 100}, {"time": 1, "value": 100, "inTangent": 100}]}}]}}]}]})";
    // From here on, resource names such as "Anim/Move" are looked up below this folder's Resources
    // directory.
    SetAssetRoot(root);
  }
  std::filesystem::path root;
  /// An object on the "Pulse" controller, which starts in "Move".
  TQCore::UI::UIAnimator* MakePulse(const std::string& fields) {
    GameObject* go = Build(R"({"type": "Prefab", "root": {"name": "Pulsing", "transform": {"type": "RectTransform"},
        "components": [{"type": "Animator", "runtimeAnimatorController": "Anim/Pulse"},
                       {"type": "UIAnimator", "m_animStates": [{"animationName": "Wait"}, {"animationName": "Pulse"},
                                                               {"animationName": "Move"}])" + fields + R"(}]}})",
                           safeCanvas->transform());
    return go->GetComponent<TQCore::UI::UIAnimator>();
  }

  // The text in flags lands inside the entry for "Move", not on the component, and has to start
  // with a comma. The object begins at x = 40, away from the clip's start at 0, so that the
  // position flags make a visible difference.
  TQCore::UI::UIAnimator* Make(const std::string& flags) {
    GameObject* go = Build(R"({"type": "Prefab", "root": {"name": "Animated", "transform": {"type": "RectTransform",
        "anchoredPosition": [40, 0]},
        "components": [{"type": "Animator", "runtimeAnimatorController": "Anim/Move"},
                       {"type": "UIAnimator", "m_animStates": [{"animationName": "Wait"}, {"animationName": "Move")" + flags + R"(}]}]}})",
                           safeCanvas->transform());
    Step();
    return go->GetComponent<TQCore::UI::UIAnimator>();
  }
  static float X(TQCore::UI::UIAnimator* ui) { return ui->transform()->localPosition().x; }
};

TEST_F(UIAnimatorTest, FinishedCallbacksAndTheCallsItIgnores) {
  TQCore::UI::UIAnimator* ui = Make("");
  EXPECT_EQ(ui->GetCurrentAnim(), "Wait") << "the animator's own state is followed";
  int done = 0;
  ui->PlayAnimation("Move", [&] { ++done; });
  Simulate(0.5);
  EXPECT_EQ(ui->GetCurrentAnim(), "Move");
  EXPECT_EQ(done, 0);
  Simulate(0.7);
  EXPECT_EQ(done, 1) << "once the normalised time reaches 1";
  Simulate(1.0);
  EXPECT_EQ(done, 1);

  // Three calls that are ignored along with their callbacks: an unknown state, a disabled
  // animator, and a request for the state already playing with the last flag set. After 1.5 s,
  // longer than the clip, none of the callbacks may have run.
  int never = 0;
  ui->PlayAnimation("Missing", [&] { ++never; });
  ui->GetAnimator()->SetEnabled(false);
  ui->PlayAnimation("Wait", [&] { ++never; });
  ui->GetAnimator()->SetEnabled(true);
  ui->PlayAnimation("Move", [&] { ++never; }, 0, true);  // already in "Move"
  Simulate(1.5);
  EXPECT_EQ(never, 0);

  ui->PlayAnimation("Wait", [&] { ++done; });
  Step(3);
  EXPECT_EQ(done, 2) << "a state without a clip finishes at once";
}

TEST_F(UIAnimatorTest, RelativeAndFirstPositionStates) {
  TQCore::UI::UIAnimator* rel = Make(R"(, "isPositionRelative": true)");
  ASSERT_NEAR(X(rel), 40, 1e-3);
  rel->PlayAnimation("Move");
  Simulate(0.5);
  // The clip alone would put the object at 50 here and at 100 in the end. The relative flag adds
  // the 40 it stood at when the state started.
  EXPECT_NEAR(X(rel), 40 + 50, 2.0f) << "the clip's path, from where the object stood";
  Simulate(1.0);
  EXPECT_NEAR(X(rel), 40 + 100, 1e-3);

  TQCore::UI::UIAnimator* first = Make(R"(, "overrideFirstPosition": true)");
  first->PlayAnimation("Move");
  Step();
  // The weight of the old position falls from 1 to 0 over the clip. After one frame the clip is at
  // 10, so x = 10 + 30 * 0.9 = 37; half-way it is 50 - 10 * 0.5 = 45.
  EXPECT_NEAR(X(first), 10 + (40 - 10) * 0.9f, 1e-3) << "a tenth in: mostly where it was";
  Simulate(0.4);
  EXPECT_NEAR(X(first), 50 + (40 - 50) * 0.5f, 2.0f) << "half-way: half blended into the clip";
  Simulate(1.0);
  EXPECT_NEAR(X(first), 100, 1e-3) << "and on the clip's path at the end";
}

TEST_F(UIAnimatorTest, ReEnablingResumesTheStateWhereItStopped) {
  TQCore::UI::UIAnimator* ui = Make("");
  ui->PlayAnimation("Move");
  Simulate(0.5);
  float t = ui->currentClipTime();
  ui->gameObject()->SetActive(false);
  EXPECT_FALSE(ui->GetAnimator()->enabled());
  Simulate(2.0);
  ui->gameObject()->SetActive(true);
  EXPECT_TRUE(ui->GetAnimator()->enabled());
  Step();
  // The clip was about half done when it was hidden. A restart would read near 0 and a clip that
  // ran on would be past its end; both lie outside t - 0.01 to t + 0.21.
  EXPECT_NEAR(ui->currentClipTime(), t + 0.1f, 0.11f) << "not restarted, not run on while hidden";
}

TEST_F(UIAnimatorTest, AnAnimationEventAtTheClipsEndCallsTheHandlerThen) {
  TQCore::UI::UIAnimator* ui = MakePulse("");
  Step();
  int done = 0;
  ui->PlayAnimation("Pulse", [&] { ++done; });
  Simulate(0.3);
  EXPECT_EQ(done, 0);
  // 0.6 s in total: past the event at 0.5 but short of the clip's end at 1, so only the event can
  // have made this call.
  Simulate(0.3);
  EXPECT_EQ(done, 1) << "the event half-way through the clip calls the handler";
  EXPECT_LT(ui->currentClipTime(), 1.0f);
  Simulate(1.0);
  EXPECT_EQ(done, 1) << "the handler was cleared: the clip's end does not call it again";
}

TEST_F(UIAnimatorTest, ACrossFadeReachesTheStateAndCallsBack) {
  TQCore::UI::UIAnimator* ui = Make("");
  int done = 0;
  // The fade lasts 0.25 s, so at 0.5 s the new state is the current one. The callback still waits
  // for the clip's end and not for the end of the fade.
  ui->PlayAnimation("Move", [&] { ++done; }, 0, false, 0.25f);
  Simulate(0.5);
  EXPECT_EQ(ui->GetCurrentAnim(), "Move");
  EXPECT_GT(X(ui), 10.0f) << "the clip drives the object once the fade is under way";
  EXPECT_EQ(done, 0);
  Simulate(1.0);
  EXPECT_EQ(done, 1);
  EXPECT_NEAR(X(ui), 100, 1e-3);
}

TEST_F(UIAnimatorTest, TheFirstFrameRuleShowsTheFirstPoseAtOnce) {
  // Both start in "Move"; the one with the rule is advanced by 0.02 s right after it starts.
  TQCore::UI::UIAnimator* plain = MakePulse("");
  TQCore::UI::UIAnimator* hacked = MakePulse(R"(, "m_useFirstFrameHack": true)");
  // Both objects get this one frame together, so it cancels out in the difference and only the
  // extra advance is left.
  Step();
  const float plainX = plain->transform()->localPosition().x;
  const float hackedX = hacked->transform()->localPosition().x;
  EXPECT_NEAR(hackedX - plainX, 2.0f, 0.05f) << "0.02 s of a clip that moves 100 units a second";
}

TEST_F(WidgetsTest, TheInformationPopUpFallsBackToTheLogWithoutACanvas) {
  // Takes away the pop-up canvas that the fixture gave the hub, which leaves the service with
  // nowhere to show anything.
  Ostrum::Core()->SetCanvas(nullptr);
  int closed = 0;
  TQCore::UI::PopUpInfoService().Show([&] { ++closed; }, "");
  // The callback has already run when Show returns, without a frame in between, so a caller
  // waiting for the pop-up to close is not left hanging.
  EXPECT_EQ(closed, 1) << "nothing can show it: the callback runs at once";
  EXPECT_EQ(TQCore::UI::PopUpBase::NumPopupsActive(), 0);
}

}  // namespace
