#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/GameplayEvents.h"
#include "engine/ui/image.h"
#include "tests/ui/ui_test_fixture.h"
#include "ui/FakeSplashScreen.h"
#include "ui/FrameCounterOverlay.h"
#include "ui/FrameCounterWidget.h"
#include "ui/HiddenOnPlay.h"
#include "ui/PopUpInfo.h"
#include "ui/SoundToggleWidget.h"
#include "ui/UIAnimator.h"
#include "engine/base/asset_root.h"

using namespace Engine;

namespace {

class WidgetsTest : public MillraceTest::UiGameFixture {};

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
  EXPECT_EQ(go->GetComponent<CanvasGroup>()->alpha(), 1.0f) << "shown fully when created";
  Ref<GameObject> ref(go);
  EXPECT_EQ(GameplayEvents::LevelGeneratedEvent.Count(), 1u);
  GameplayEvents::SendLevelGeneratedEvent();
  Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(GameplayEvents::LevelGeneratedEvent.Count(), 0u) << "unsubscribed when destroyed";
}

/// A simulated clock whose frame length can change without restarting its time.
class SteppedClock : public Clock {
 public:
  double now = 0, step = 0.02;
  double Now() override { return now; }
  void EndFrame(int) override { now += step; }
};

TEST_F(WidgetsTest, TheFrameCounterShowsTheMeanOfTheLastThirtyFrames) {
  auto clock = std::make_unique<SteppedClock>();
  SteppedClock* c = clock.get();
  c->now = Time::realtimeSinceStartup() + 1.0 / 60.0;
  Application::Get().SetClock(std::move(clock));
  Step();
  GameObject* go = GameObject::CreateWith<RectTransform>("fps", safeCanvas->transform());
  auto* text = go->AddComponent<Text>();
  auto* counter = go->AddComponent<FrameCounterWidget>();
  Step(40);
  EXPECT_EQ(counter->samples().size(), FrameCounterWidget::MAX_SAMPLES);
  EXPECT_EQ(text->text(), "FPS: 50");
  c->step = 0.04;  // from the frame after next: a frame's length shows in the next one's time
  Step(11);
  EXPECT_EQ(text->text(), "FPS: 41.67") << "twenty 20 ms and ten 40 ms frames: (20 x 50 + 10 x 25) / 30";
  Step(20);
  EXPECT_EQ(text->text(), "FPS: 25") << "the older samples have dropped out";
}

TEST_F(WidgetsTest, TheFrameCounterIsOffUntilToggledThenDrawnLastAndGoneWhenToggledAgain) {
  EXPECT_FALSE(FrameCounterOverlay::IsShown()) << "off by default";
  EXPECT_EQ(FrameCounterOverlay::Widget(), nullptr);
  ASSERT_TRUE(FrameCounterOverlay::Toggle());
  ASSERT_NE(FrameCounterOverlay::Widget(), nullptr);
  Step(40);
  auto* text = FrameCounterOverlay::Widget()->GetComponent<Text>();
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
  Step();
  EXPECT_FALSE(FrameCounterOverlay::IsShown());
  EXPECT_EQ(World::Get().Find("FrameCounterCanvas"), nullptr);
  ASSERT_TRUE(FrameCounterOverlay::Toggle());
  Step(2);
  EXPECT_EQ(FrameCounterOverlay::Widget()->samples().size(), 2u) << "shown again, it counts afresh";
  FrameCounterOverlay::Toggle();
}

TEST_F(WidgetsTest, HiddenOnPlayHidesItsObject) {
  GameObject* go = GameObject::Create("gizmo");
  go->AddComponent<HiddenOnPlay>();
  EXPECT_FALSE(go->activeSelf());
}

class UIAnimatorTest : public MillraceTest::UiGameFixture {
 protected:
  void SetUp() override {
    fps = 10.0;
    UiGameFixture::SetUp();
    // A controller of its own: "Move" shifts x from 0 to 100 over one second, "Wait" has no clip.
    const char* base = std::getenv("MILLRACE_TEST_TMP");
    // A folder per test: tests run in parallel processes, and none may read another's half-written file.
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    root = std::filesystem::path(base ? base : "/tmp") / ("ui-animator-" + test);
    std::filesystem::create_directories(root / "Resources" / "Anim");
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
  EXPECT_NEAR(X(rel), 40 + 50, 2.0f) << "the clip's path, from where the object stood";
  Simulate(1.0);
  EXPECT_NEAR(X(rel), 40 + 100, 1e-3);

  TQCore::UI::UIAnimator* first = Make(R"(, "overrideFirstPosition": true)");
  first->PlayAnimation("Move");
  Step();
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
  EXPECT_NEAR(ui->currentClipTime(), t + 0.1f, 0.11f) << "not restarted, not run on while hidden";
}

TEST_F(UIAnimatorTest, AnAnimationEventAtTheClipsEndCallsTheHandlerThen) {
  TQCore::UI::UIAnimator* ui = MakePulse("");
  Step();
  int done = 0;
  ui->PlayAnimation("Pulse", [&] { ++done; });
  Simulate(0.3);
  EXPECT_EQ(done, 0);
  Simulate(0.3);
  EXPECT_EQ(done, 1) << "the event half-way through the clip calls the handler";
  EXPECT_LT(ui->currentClipTime(), 1.0f);
  Simulate(1.0);
  EXPECT_EQ(done, 1) << "the handler was cleared: the clip's end does not call it again";
}

TEST_F(UIAnimatorTest, ACrossFadeReachesTheStateAndCallsBack) {
  TQCore::UI::UIAnimator* ui = Make("");
  int done = 0;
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
  Step();
  const float plainX = plain->transform()->localPosition().x;
  const float hackedX = hacked->transform()->localPosition().x;
  EXPECT_NEAR(hackedX - plainX, 2.0f, 0.05f) << "0.02 s of a clip that moves 100 units a second";
}

TEST_F(WidgetsTest, TheInformationPopUpFallsBackToTheLogWithoutACanvas) {
  Ostrum::Core()->SetCanvas(nullptr);
  int closed = 0;
  TQCore::UI::PopUpInfoService().Show([&] { ++closed; }, "");
  EXPECT_EQ(closed, 1) << "nothing can show it: the callback runs at once";
  EXPECT_EQ(TQCore::UI::PopUpBase::NumPopupsActive(), 0);
}

}  // namespace
