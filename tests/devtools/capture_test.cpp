// The capture player: ramps in real time, the first press starts the timelines, a release
// during a ramp starts from where it got to, the level-complete signal ends touch control and
// shows the screen while the time scale is 0.

#include <gtest/gtest.h>

#include "devtools/capture/CPIAnimationPlayer.h"
#include "devtools/capture/CPIScreens.h"
#include "engine/base/time.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "engine/base/asset_root.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scratch_dir.h"
#include "ui/UIAnimator.h"

#include <filesystem>
#include <fstream>

namespace {

using namespace TQTools;
using TQGameplay::TouchArea;

// Builds a small content tree with one animator and one timeline, and a player that controls both
// with a ramp of half a second.
class CaptureTest : public MillraceTest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // At 20 frames a second a step lasts 0.05 s, so 0.25 s is about half of the 0.5 s ramp and 0.6
    // s outlasts it.
    UseFrameRate(20.0);
    root = Engine::GameObject::Create("Content");
    animator = Engine::GameObject::Create("Spinner", root->transform())->AddComponent<Engine::Animator>();
    director = Engine::GameObject::Create("Director", root->transform())->AddComponent<Engine::TimelinePlayer>();
    // An empty timeline of 100 s cannot reach its end within a test, so a time that stands still
    // means it was stopped.
    director->asset = std::make_shared<Engine::TimelineAsset>(Engine::TimelineAsset::FromJson(
        nlohmann::json::parse(R"({"duration": 100, "tracks": []})")));
    Engine::GameObject* holder = Engine::GameObject::Create("Player");
    // The holder stays inactive until the fields are set, so that the player starts up with its
    // content list and ramp time in place.
    holder->SetActive(false);
    player = holder->AddComponent<CPIAnimationPlayer>();
    player->m_gameObjects.emplace_back(root);
    player->m_playStopTime = 0.5f;
    holder->SetActive(true);
  }
  void TearDown() override {
    // The time scale is global and these tests leave it at 0; without this the next test would
    // start frozen.
    Engine::Time::SetTimeScale(1.0f);
    EngineFixture::TearDown();
  }
  // Sends through the shared input event, so each player that listens hears it, not just the
  // fixture's.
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
  // Together with the 0.25 s before, this passes the 0.5 s ramp. The ramp must run in real time,
  // or it would slow itself down as the time scale falls and not arrive at 0.
  Simulate(0.4);
  EXPECT_EQ(player->speed(), 0.0f);
  EXPECT_EQ(Engine::Time::timeScale(), 0.0f);
  // Exact equality is meant: at time scale 0 the timeline must not advance at all.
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
  // The wide limits only make sure the release falls inside the ramp; the exact speed there does
  // not matter.
  ASSERT_GT(reached, 0.2f);
  ASSERT_LT(reached, 0.8f);
  Press(TouchArea::PressType::UP);
  float highest = 0.0f;
  // Twelve steps are 0.6 s, enough for a full ramp. The speed is sampled after each one, because a
  // jump up to 1 followed by a fall would not show in the final value.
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
  // Replaces the default scene reload with a counter, so the fixture's objects survive the press.
  complete->m_reload = [&] { ++reloads; };
  Engine::GameObject* canvasGo = Engine::GameObject::Create("Canvas");
  // The canvas hides its screen as it wakes, so the reference has to be set while the object is
  // still inactive.
  canvasGo->SetActive(false);
  canvasGo->AddComponent<CPICanvas>()->m_levelCompleteScreen = screen;
  canvasGo->SetActive(true);
  EXPECT_FALSE(screen->activeSelf()) << "hidden when the canvas is made";

  Press(TouchArea::PressType::DOWN);
  Simulate(0.6);
  Press(TouchArea::PressType::UP);
  Simulate(0.6);
  // The fade check below proves something only if scaled time really stands still, so the test
  // stops here otherwise.
  ASSERT_EQ(Engine::Time::timeScale(), 0.0f);
  CPICompletedEvent::SendLevelCompleteEvent();
  EXPECT_FALSE(player->enabledForInput());
  EXPECT_TRUE(screen->activeSelf());
  Press(TouchArea::PressType::DOWN);
  Simulate(0.6);
  // Even a press held for longer than the ramp leaves the speed at 0 after the signal.
  EXPECT_EQ(player->speed(), 0.0f);
  EXPECT_EQ(complete->appear(), 1.0f) << "faded in on unscaled time while the time scale is 0";
  complete->PressedContinue();
  EXPECT_EQ(reloads, 1);
}

TEST_F(CaptureTest, VideosPauseAtTheReleaseAndPlayAtThePressWithoutARamp) {
  Engine::GameObject* screen = Engine::GameObject::Create("Screen");
  auto* video = Engine::GameObject::Create("Video", screen->transform())->AddComponent<Engine::VideoPlayer>();
  video->url = "capture_clip.y4m";
  Engine::GameObject* holder = Engine::GameObject::Create("ScreenPlayer");
  holder->SetActive(false);
  auto* screenPlayer = holder->AddComponent<CPIAnimationPlayer>();
  // This player is given only the video's tree, so its list holds one video and nothing from the
  // fixture's content.
  screenPlayer->m_gameObjects.emplace_back(screen);
  screenPlayer->m_playStopTime = 0.5f;
  holder->SetActive(true);
  ASSERT_EQ(screenPlayer->videos().size(), 1u);
  EXPECT_FALSE(video->isPlaying());

  Press(TouchArea::PressType::DOWN);
  EXPECT_TRUE(video->isPlaying()) << "plays with the press";
  EXPECT_EQ(video->playbackSpeed(), 1.0f);
  Simulate(0.6);
  Press(TouchArea::PressType::UP);
  // Checked before any step, so the pause must happen inside the handling of the release.
  EXPECT_FALSE(video->isPlaying()) << "pauses with the release, not when the ramp ends";
  // One step is 0.05 s of the 0.5 s ramp, so most of the speed is still left.
  Step();
  EXPECT_GT(screenPlayer->speed(), 0.0f) << "the animations are still ramping down";
  EXPECT_EQ(video->playbackSpeed(), 1.0f) << "a video's speed is not ramped";
  Press(TouchArea::PressType::DOWN);
  EXPECT_TRUE(video->isPlaying());
}

// The controller starts in Idle, so finding CPI_FTUE_In after the first step means the hint
// component played it. Animator, states and hint are all added before the object is activated,
// because the hint plays at once.
TEST_F(CaptureTest, HintFollowsTheTouchAndHidesAtTheEnd) {
  Engine::GameObject* hintObject = Engine::GameObject::Create("Hint");
  hintObject->SetActive(false);
  auto* hintAnimator = hintObject->AddComponent<Engine::Animator>();
  hintAnimator->runtimeAnimatorController = std::make_shared<Engine::AnimatorControllerAsset>();
  hintAnimator->runtimeAnimatorController->controller = Engine::AnimatorController::FromJson(nlohmann::json::parse(
      R"({"type": "AnimatorController", "name": "Hint", "layers": [{"name": "Base Layer", "defaultState": "Idle",
          "states": [{"name": "Idle"}, {"name": "CPI_FTUE_In"}, {"name": "CPI_FTUE_Out"}]}]})"));
  auto* ui = hintObject->AddComponent<TQCore::UI::UIAnimator>();
  ui->AddState(CPIFTUE::ANIM_CPI_FTUE_IN);
  ui->AddState(CPIFTUE::ANIM_CPI_FTUE_OUT);
  hintObject->AddComponent<CPIFTUE>();
  hintObject->SetActive(true);
  Step();
  EXPECT_EQ(ui->GetCurrentAnim(), "CPI_FTUE_In") << "played when made";
  Press(TouchArea::PressType::DOWN);
  Step();
  EXPECT_EQ(ui->GetCurrentAnim(), "CPI_FTUE_Out");
  Press(TouchArea::PressType::UP);
  Step();
  EXPECT_EQ(ui->GetCurrentAnim(), "CPI_FTUE_In");
  CPICompletedEvent::SendLevelCompleteEvent();
  // The end signal deactivates the whole object, not just its animation, and does so without
  // waiting for a step.
  EXPECT_FALSE(hintObject->activeSelf());
  int said = 0;
  auto* propagator = Engine::GameObject::Create("Events")->AddComponent<EventPropagator>();
  // Adds to the count only for the name "Boom", so the check also shows that the propagator passes
  // its argument on.
  propagator->m_event.Add(Engine::Delegate<void(const std::string&)>::FromCallable(this, [&](const std::string& n) { said += n == "Boom"; }));
  propagator->PropagateEvent("Boom");
  EXPECT_EQ(said, 1);
}

TEST_F(CaptureTest, ContinueReloadsTheActiveSceneByDefault) {
  MillraceTest::ScratchFolder assets("devtools-capture");
  std::filesystem::create_directories(assets.Path() / "scenes");
  // The temporary stream closes at the end of the statement, so the scene file is complete before
  // it is loaded.
  std::ofstream(assets.Path() / "scenes" / "Capture.json") << R"({"type": "Scene", "objects": [{"name": "FromTheFile"}]})";
  Engine::SetAssetRoot(assets.Path());
  Engine::SceneManager::SetBuildIndex({"scenes/Capture"});
  Engine::SceneManager::LoadScene("Capture");
  // The load is followed by a step before the scene is looked at, and so is the reload further
  // down.
  Step();
  ASSERT_EQ(Engine::SceneManager::GetActiveScene().name, "Capture");
  Engine::GameObject* original = Engine::World::Get().Find("FromTheFile");
  ASSERT_NE(original, nullptr);
  // This object is not in the scene file, so its disappearance shows that the reload clears what
  // was made during play. Both objects are held by Ref because they are checked after their
  // destruction.
  Engine::Ref<Engine::GameObject> made(Engine::GameObject::Create("MadeWhilePlaying"));
  Engine::Ref<Engine::GameObject> first(original);

  // m_reload is left alone here, so the press takes the default path.
  Engine::GameObject::Create("LevelComplete")->AddComponent<CPILevelCompleteScreen>()->PressedContinue();
  Step();
  EXPECT_EQ(Engine::SceneManager::GetActiveScene().name, "Capture");
  EXPECT_FALSE(made) << "everything loaded before is replaced";
  EXPECT_FALSE(first);
  // The old object is gone, yet one with its name exists, so it must have been created again from
  // the file.
  EXPECT_NE(Engine::World::Get().Find("FromTheFile"), nullptr) << "the scene is loaded afresh";
}

}  // namespace
