/*
 * Checks on a simulated clock how fades change alpha, when their callbacks run and what is left of
 * the faded objects afterwards. It goes from the full-screen cover popup through the panel widget
 * to the coroutine transitions that write a graphic or a canvas group directly. The widget and
 * transition fixtures pick a low frame rate before the base set-up, so that each frame is a large,
 * known share of a fade and the expected values can be worked out by hand. A fade takes its first
 * step inside the call that starts it, so some values are checked before any frame has run.
 */
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "motion/CoroutineUtils.h"
#include "tests/ui/ui_test_fixture.h"
#include "ui/FadeWidget.h"
#include "ui/PopUpFullScreenFade.h"

using namespace Engine;
using TQCore::UI::PopUpBase;
using TQGameplay::FadeWidget;
using TQGameplay::PopUpFullScreenFade;

namespace {

class FullScreenFadeTest : public MillraceTest::UiGameFixture {
 protected:
  // A missing popup is recorded as a failure but null is still returned, because gtest's fatal
  // assertions can't be used in a function that returns a value.
  PopUpFullScreenFade* Show(std::function<void()> closed = {}) {
    auto* f = PopUpBase::ShowPopup<PopUpFullScreenFade>(PopUpFullScreenFade::PREFAB_NAME, std::move(closed));
    EXPECT_NE(f, nullptr);
    return f;
  }
  static float CoverAlpha(PopUpFullScreenFade* f) { return f->GetComponent<Image>()->color().a; }
};

TEST_F(FullScreenFadeTest, DoFadeCoversSwapsUncoversAndCloses) {
  std::vector<std::string> log;
  PopUpFullScreenFade* f = Show([&] { log.push_back("closed"); });
  // The Ref turns false once the popup is destroyed, so it can still be asked after the close,
  // when the raw pointer f must no longer be used.
  Ref<PopUpFullScreenFade> ref(f);
  Step();
  // The alpha is read inside the callback, so the log shows how opaque the cover was at the moment
  // of the swap. Adding 0.5 rounds to the nearest percent where the cast alone would cut 99.9 down
  // to 99.
  f->DoFade([&] { log.push_back("covered at alpha " + std::to_string(static_cast<int>(CoverAlpha(f) * 100 + 0.5f))); },
            [&] { log.push_back("finished"); });
  Simulate(0.15);
  EXPECT_GT(CoverAlpha(f), 0.2f);
  EXPECT_LT(CoverAlpha(f), 0.8f) << "half-way through the fade-in";
  EXPECT_TRUE(log.empty());
  Simulate(0.3);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "covered at alpha 100");
  Simulate(0.5);
  EXPECT_EQ(log, (std::vector<std::string>{"covered at alpha 100", "finished", "closed"}));
  Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
}

// The second call adds 10 where the first adds 1, so the totals tell the outcomes apart: 1 means
// it was ignored, 10 that it replaced the first fade and 11 that both ran.
TEST_F(FullScreenFadeTest, ASecondDoFadeDuringAFadeIsIgnored) {
  PopUpFullScreenFade* f = Show();
  Step();
  int covered = 0, finished = 0;
  f->DoFade([&] { ++covered; }, [&] { ++finished; });
  Step(3);
  f->DoFade([&] { covered += 10; }, [&] { finished += 10; });
  EXPECT_TRUE(f->doingFade());
  Simulate(1.5);
  EXPECT_EQ(covered, 1);
  EXPECT_EQ(finished, 1);
}

TEST_F(FullScreenFadeTest, UpAndDownFades) {
  int closed = 0;
  PopUpFullScreenFade* f = Show([&] { ++closed; });
  Ref<PopUpFullScreenFade> ref(f);
  Step();
  bool up = false;
  f->DoUpFade([&] { up = true; });
  Simulate(1.0);
  EXPECT_TRUE(up);
  EXPECT_TRUE(ref) << "an up fade leaves the cover open";
  EXPECT_NEAR(CoverAlpha(f), 1.0f, 1e-3);

  bool down = false;
  // The false asks for a fade without a close: the popup still goes away, but the callback given
  // to Show is not run.
  f->DoDownFade([&] { down = true; }, false);
  Simulate(1.0);
  EXPECT_TRUE(down);
  EXPECT_FALSE(ref);
  EXPECT_EQ(closed, 0) << "without close: no closed callback";
  EXPECT_TRUE(audio.requests.empty()) << "and no sound";
  EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
}

// At the fixture's ten frames a second, the 500 ms fade is spread over five frames.
constexpr const char* FADE_PANEL = R"({"type": "Prefab", "root": {"name": "Panel",
  "transform": {"type": "RectTransform", "sizeDelta": [400, 400]},
  "components": [{"type": "CanvasGroup"}, {"type": "FadeWidget", "m_fadeTimeMs": 500, "m_fadeActionOnStart": "NOTHING"}]}})";

class FadeWidgetTest : public MillraceTest::UiGameFixture {
 protected:
  FadeWidget* widget = nullptr;
  CanvasGroup* group = nullptr;
  void SetUp() override {
    fps = 10.0;
    UiGameFixture::SetUp();
    GameObject* go = Build(FADE_PANEL, safeCanvas->transform());
    widget = go->GetComponent<FadeWidget>();
    group = go->GetComponent<CanvasGroup>();
    // The start action takes effect in this frame, so each test begins with a hidden panel at
    // alpha 0.
    Step();  // starts with NOTHING: hidden
  }
};

TEST_F(FadeWidgetTest, StartingWithNothingHidesThePanel) {
  EXPECT_FALSE(widget->gameObject()->activeSelf());
  EXPECT_EQ(group->alpha(), 0.0f);
}

TEST_F(FadeWidgetTest, FadeOutEndsHiddenAndThenCallsBack) {
  widget->Fade(FadeWidget::FadeAction::FADE_IN);
  Simulate(0.7);
  EXPECT_NEAR(group->alpha(), 1.0f, 1e-5);
  bool called = false, wasHidden = false;
  widget->Fade(FadeWidget::FadeAction::FADE_OUT, [&] {
    called = true;
    // Sampled inside the callback, since a check made after the fade would pass whichever came
    // first, the hiding or the call.
    wasHidden = !widget->gameObject()->activeSelf() && group->alpha() == 0.0f;
  });
  EXPECT_TRUE(widget->gameObject()->activeSelf());
  Simulate(0.3);
  EXPECT_FALSE(called);
  EXPECT_LT(group->alpha(), 0.6f);
  EXPECT_GT(group->alpha(), 0.0f);
  Simulate(0.5);
  EXPECT_TRUE(called);
  EXPECT_TRUE(wasHidden) << "the panel is hidden before the callback runs";
}

TEST_F(FadeWidgetTest, AFadeInStopsARunningFadeOut) {
  // The zero duration brings the panel to full alpha at once, so the fade-out below has something
  // to fade.
  widget->Fade(FadeWidget::FadeAction::FADE_IN, {}, TQGameplay::TQEase::Type::NONE, 0);
  Step(2);
  bool outDone = false, inDone = false;
  widget->Fade(FadeWidget::FadeAction::FADE_OUT, [&] { outDone = true; });
  // Two frames of the five leave the fade-out still running when the fade-in replaces it.
  Step(2);
  widget->Fade(FadeWidget::FadeAction::FADE_IN, [&] { inDone = true; });
  // One second is twice the fade time, so a fade-out that had survived would have ended by now,
  // set its flag and hidden the panel.
  Simulate(1.0);
  EXPECT_FALSE(outDone) << "the replaced fade's callback never runs";
  EXPECT_TRUE(inDone);
  EXPECT_TRUE(widget->gameObject()->activeSelf());
  EXPECT_NEAR(group->alpha(), 1.0f, 1e-5);
}

TEST_F(FadeWidgetTest, AZeroOverrideIsAOneFrameFade) {
  bool done = false;
  widget->Fade(FadeWidget::FadeAction::FADE_IN, [&] { done = true; }, TQGameplay::TQEase::Type::NONE, 0);
  EXPECT_NEAR(group->alpha(), 1.0f, 1e-5) << "the first step already reaches the end";
  Step();
  EXPECT_TRUE(done) << "and the next frame ends it; the 500 ms default would take five frames";
}

TEST_F(FadeWidgetTest, TheBackgroundImageFadesWithThePanel) {
  // The widget's background image is the Image on its own object, reached through the id "dim".
  // Image and group fade side by side to different ends: the colour's alpha stops at 0.8 while the
  // group goes on to 1.
  GameObject* go = Build(R"({"type": "Prefab", "root": {"name": "Dimmer", "id": "dim",
      "transform": {"type": "RectTransform", "sizeDelta": [400, 400]},
      "components": [{"type": "Image", "color": [0, 0, 0, 0]}, {"type": "CanvasGroup"},
                     {"type": "FadeWidget", "m_backgroundImage": {"ref": "dim"}, "m_opaqueColor": [0, 0, 0, 0.8],
                      "m_transparentColor": [0, 0, 0, 0], "m_fadeTimeMs": 400, "m_fadeActionOnStart": "FADE_IN"}]}})",
                         safeCanvas->transform());
  auto* img = go->GetComponent<Image>();
  Step();
  EXPECT_NEAR(img->color().a, 0.2f, 1e-5) << "one 0.1 s step of 0.4 s, inside the start";
  Step();
  EXPECT_NEAR(img->color().a, 0.4f, 1e-5);
  Simulate(0.5);
  EXPECT_NEAR(img->color().a, 0.8f, 1e-5);
  EXPECT_NEAR(go->GetComponent<CanvasGroup>()->alpha(), 1.0f, 1e-5);
}

class UiTransitionsTest : public MillraceTest::UiGameFixture {
 protected:
  void SetUp() override {
    // A frame of 0.25 s is exact in binary, which lets these tests compare floats for equality.
    fps = 4.0;
    UiGameFixture::SetUp();
  }
};

TEST_F(UiTransitionsTest, GraphicAndGroupTransitionsWriteTheirTargets) {
  using TQGameplay::CoroutineUtils;
  GameObject* go = Build(R"({"type": "Prefab", "root": {"name": "Box", "transform": {"type": "RectTransform"},
      "components": [{"type": "Image", "color": [1, 0, 0, 1]}, {"type": "CanvasGroup"}]}})",
                         safeCanvas->transform());
  auto* img = go->GetComponent<Image>();
  auto* group = go->GetComponent<CanvasGroup>();

  std::vector<float> alphas;
  // The first value, 0.75, is written as the coroutine starts, before any Step. The four frames
  // add 0.5, 0.25, 0 and a second 0, which makes five entries.
  img->StartCoroutine(
      CoroutineUtils::LerpAlpha(img, 1.0f, 0.0f, 1.0f, TQGameplay::TQEase::Type::LINEAR, [&](float a) { alphas.push_back(a); }));
  img->SetColor({0, 1, 0, img->color().a});  // changed while the fade runs
  Step(4);
  EXPECT_EQ(alphas, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.0f, 0.0f}));
  EXPECT_EQ(img->color().r, 1.0f) << "the fade keeps the colour the graphic had when it was called";
  EXPECT_EQ(img->color().g, 0.0f);

  bool groupDone = false;
  // Over 0.5 s one frame is half the way: 0.5 is written at the start and 1 in the first frame,
  // yet the callback waits until the third.
  img->StartCoroutine(CoroutineUtils::LerpAlpha(group, 0.0f, 1.0f, 0.5f, TQGameplay::TQEase::Type::LINEAR, {}, [&] { groupDone = true; }));
  EXPECT_EQ(group->alpha(), 0.5f);
  Step(2);
  EXPECT_FALSE(groupDone) << "a duration core ends one step after it reached its end value";
  Step();
  EXPECT_TRUE(groupDone);
  EXPECT_EQ(group->alpha(), 1.0f);

  std::vector<Color> seen;
  img->StartCoroutine(CoroutineUtils::LerpGraphicColour(img, Color::black(), Color::white(), 1.0f, TQGameplay::TQEase::Type::LINEAR,
                                                        [&](Color c) { seen.push_back(c); }));
  EXPECT_EQ(img->color(), (Color{0.25f, 0.25f, 0.25f, 1.0f})) << "written before it is reported";
  ASSERT_EQ(seen.size(), 1u);

  // A transition whose target is destroyed stops writing and never calls back.
  GameObject* host = GameObject::Create("host");
  // The coroutine runs on a separate host, so destroying the victim doesn't stop it from outside;
  // the transition itself has to notice that its target is gone.
  auto* hostImg = host->AddComponent<Image>();
  GameObject* victim = Build(R"({"type": "Prefab", "root": {"name": "Victim", "transform": {"type": "RectTransform"},
      "components": [{"type": "Image"}]}})", safeCanvas->transform());
  bool victimDone = false;
  hostImg->StartCoroutine(CoroutineUtils::LerpGraphicColour(victim->GetComponent<Image>(), Color::black(), Color::white(), 0.5f,
                                                            TQGameplay::TQEase::Type::LINEAR, {}, [&] { victimDone = true; }));
  DestroyImmediate(victim);
  // Four frames are 1 s, twice the duration, so a transition that had missed the loss would have
  // called back by now.
  Step(4);
  EXPECT_FALSE(victimDone);
}

TEST_F(UiTransitionsTest, GraphicAndGroupTransitionsFollowADesignersCurve) {
  using TQGameplay::CoroutineUtils;
  // 0 until half way, then 1.
  AnimationCurve step({Keyframe{0, 0, 0, 0}, Keyframe{0.5f, 0, 0, 0}, Keyframe{0.5001f, 1, 0, 0}, Keyframe{1, 1, 0, 0}});
  GameObject* tinted = Build(R"({"type": "Prefab", "root": {"name": "Tinted", "transform": {"type": "RectTransform"},
      "components": [{"type": "Image"}]}})", safeCanvas->transform());
  GameObject* faded = Build(R"({"type": "Prefab", "root": {"name": "Faded", "transform": {"type": "RectTransform"},
      "components": [{"type": "Image"}, {"type": "CanvasGroup"}]}})", safeCanvas->transform());
  auto* tint = tinted->GetComponent<Image>();
  auto* fade = faded->GetComponent<Image>();
  auto* group = faded->GetComponent<CanvasGroup>();
  // One image runs all three coroutines, though two of them write to components of the other
  // object.
  tint->StartCoroutine(CoroutineUtils::LerpGraphicColour(tint, Color::black(), Color::white(), 1.0f, &step));
  tint->StartCoroutine(CoroutineUtils::LerpAlpha(fade, 0.0f, 1.0f, 1.0f, &step));
  tint->StartCoroutine(CoroutineUtils::LerpAlpha(group, 0.0f, 1.0f, 1.0f, &step));
  // The start step is at 0.25, where the curve still gives 0; a linear fade would already show
  // 0.25.
  EXPECT_EQ(tint->color().r, 0.0f);
  EXPECT_EQ(fade->color().a, 0.0f);
  EXPECT_EQ(group->alpha(), 0.0f);
  // Two frames later the time is 0.75, past the jump, so the curve gives a full 1 where a linear
  // fade would give 0.75.
  Step(2);
  EXPECT_EQ(tint->color().r, 1.0f);
  EXPECT_EQ(fade->color().a, 1.0f);
  EXPECT_EQ(group->alpha(), 1.0f);
}

}  // namespace
