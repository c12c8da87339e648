// The capture player: ramps in real time, the first press starts the timelines, a release
// during a ramp starts from where it got to, the level-complete signal ends touch control and
// shows the screen while the time scale is 0.

#include <gtest/gtest.h>

#include "devtools/capture/CPIAnimationPlayer.h"
#include "devtools/capture/CPIScreens.h"
#include "engine/base/time.h"
#include "engine/object/game_object.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace TQTools;
using TQGameplay::TouchArea;

// Plays the part of a finger on the screen and checks how the capture player answers. SetUp hands
// the player one content tree with an animator and a timeline; the tests send presses through the
// shared TouchArea::Input, let frames pass with Simulate or Step, and read back the speed, the
// timeline's time and the global time scale. The later tests add the level-complete screen and the
// hint, which react to the same touches and to the level-complete event.
class CaptureTest : public MillraceTest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // A frame is 0.05 s, so the 0.5 s ramp set below spans about ten frames and a test can stop in
    // the middle of it.
    UseFrameRate(20.0);
    root = Engine::GameObject::Create("Content");
    animator = Engine::GameObject::Create("Spinner", root->transform())->AddComponent<Engine::Animator>();
    director = Engine::GameObject::Create("Director", root->transform())->AddComponent<Engine::TimelinePlayer>();
    // 100 s is far longer than these tests run, so a timeline that stands still was held and did
    // not just reach its end.
    director->asset = std::make_shared<Engine::TimelineAsset>(Engine::TimelineAsset::FromJson(
        nlohmann::json::parse(R"({"duration": 100, "tracks": []})")));
    Engine::GameObject* holder = Engine::GameObject::Create("Player");
    // Inactive while it is filled in, so that the player's start-up work finds the root and the
    // stop time already set.
    holder->SetActive(false);
    player = holder->AddComponent<CPIAnimationPlayer>();
    player->m_gameObjects.emplace_back(root);
    player->m_playStopTime = 0.5f;
    holder->SetActive(true);
  }
  void TearDown() override {
    // The time scale outlives the test: one that ends on a release would hand a stopped clock to
    // the next.
    Engine::Time::SetTimeScale(1.0f);
    EngineFixture::TearDown();
  }
  void Press(TouchArea::PressType p) { TouchArea::Input.Send(p); }

  Engine::GameObject* root = nullptr;
  Engine::Animator* animator = nullptr;
  Engine::TimelinePlayer* director = nullptr;
  CPIAnimationPlayer* player = nullptr;
};

TEST_F(CaptureTest, HoldingBringsFullSpeedAndReleasingAStandstill) {
  EXPECT_EQ(player->animators().size(), 1u);
  EXPECT_EQ(player->directors().size(), 1u);
  EXPECT_EQ(player->speed(), 0.0f) << "stopped at once when made";
  EXPECT_FALSE(director->isPlaying());
  Press(TouchArea::PressType::DOWN);
  EXPECT_TRUE(director->isPlaying()) << "the first press starts the timelines";
  Simulate(0.6);
  EXPECT_EQ(player->speed(), 1.0f);
  EXPECT_EQ(animator->speed(), 1.0f);
  Press(TouchArea::PressType::UP);
  Simulate(0.25);
  EXPECT_GT(player->speed(), 0.0f);
  EXPECT_LT(player->speed(), 1.0f);
  EXPECT_LT(Engine::Time::timeScale(), 1.0f) << "with timelines, the time scale ramps down too";
  // 0.65 s since the release, more than the ramp's 0.5 s. The ramp gets to 0 although it slows the
  // scaled clock itself, so it can't be counted in scaled time.
  Simulate(0.4);
  EXPECT_EQ(player->speed(), 0.0f);
  EXPECT_EQ(Engine::Time::timeScale(), 0.0f);
  const double held = director->time();
  Simulate(0.5);
  EXPECT_EQ(director->time(), held) << "the timeline stands still";

  Press(TouchArea::PressType::DOWN);  // later presses only ramp the time scale
  Simulate(0.6);
  EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
  EXPECT_GT(director->time(), held);
}

TEST_F(CaptureTest, AReleaseDuringTheRampStartsFromTheCurrentSpeed) {
  Press(TouchArea::PressType::DOWN);
  Simulate(0.25);
  const float reached = player->speed();
  // The release must fall inside the ramp, or the check on the highest speed would prove nothing.
  ASSERT_GT(reached, 0.2f);
  ASSERT_LT(reached, 0.8f);
  Press(TouchArea::PressType::UP);
  float highest = 0.0f;
  // Twelve frames are 0.6 s, enough for a whole ramp. The speed is read in each frame because a
  // short jump to 1 would not show at the end.
  for (int i = 0; i < 12; ++i) {
    Step();
    highest = std::max(highest, player->speed());
  }
  EXPECT_LE(highest, reached + 1e-6f) << "no second ramp from 1";
  EXPECT_EQ(player->speed(), 0.0f);
}

TEST_F(CaptureTest, AfterTheLevelCompleteSignalTouchesChangeNothingAndTheScreenShows) {
  Engine::GameObject* screen = Engine::GameObject::Create("LevelComplete");
  auto* complete = screen->AddComponent<CPILevelCompleteScreen>();
  int reloads = 0;
  complete->m_reload = [&] { ++reloads; };
  Engine::GameObject* canvasGo = Engine::GameObject::Create("Canvas");
  // The canvas hides its screen as it starts, so the screen has to be set before it becomes
  // active.
  canvasGo->SetActive(false);
  canvasGo->AddComponent<CPICanvas>()->m_levelCompleteScreen = screen;
  canvasGo->SetActive(true);
  EXPECT_FALSE(screen->activeSelf()) << "hidden when the canvas is made";

  Press(TouchArea::PressType::DOWN);
  Simulate(0.6);
  Press(TouchArea::PressType::UP);
  Simulate(0.6);
  ASSERT_EQ(Engine::Time::timeScale(), 0.0f);
  CPICompletedEvent::SendLevelCompleteEvent();
  EXPECT_FALSE(player->enabledForInput());
  EXPECT_TRUE(screen->activeSelf());
  // 0.6 s would be enough to reach full speed if touches still counted.
  Press(TouchArea::PressType::DOWN);
  Simulate(0.6);
  EXPECT_EQ(player->speed(), 0.0f);
  EXPECT_EQ(complete->appear(), 1.0f) << "faded in on unscaled time while the time scale is 0";
  complete->PressedContinue();
  EXPECT_EQ(reloads, 1);
}

TEST_F(CaptureTest, HintFollowsTheTouchAndHidesAtTheEnd) {
  auto* hint = Engine::GameObject::Create("Hint")->AddComponent<CPIFTUE>();
  EXPECT_EQ(hint->lastPlayed(), "CPI_FTUE_In");
  Press(TouchArea::PressType::DOWN);
  EXPECT_EQ(hint->lastPlayed(), "CPI_FTUE_Out");
  Press(TouchArea::PressType::UP);
  EXPECT_EQ(hint->lastPlayed(), "CPI_FTUE_In");
  CPICompletedEvent::SendLevelCompleteEvent();
  EXPECT_FALSE(hint->gameObject()->activeSelf());
  int said = 0;
  auto* propagator = Engine::GameObject::Create("Events")->AddComponent<EventPropagator>();
  // Adds 1 only for the exact name, so a total of 1 shows that the name arrived unchanged and
  // once.
  propagator->m_event.Add(Engine::Delegate<void(const std::string&)>::FromCallable(this, [&](const std::string& n) { said += n == "Boom"; }));
  propagator->PropagateEvent("Boom");
  EXPECT_EQ(said, 1);
}

}  // namespace
