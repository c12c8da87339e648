// Playback: the events it fires, the poses it hands on, the fade-in, and times that must
// not become bad indices.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/object/game_object.h"
#include "kits/ghosts/GhostPlayer.h"
#include "tests/kits/ghost_fixture.h"

namespace MillraceTest {
namespace {

using TQGameplay::GhostData;
using TQGameplay::GhostPlayer;
using TQGameplay::Metadata;

// Stands in for the object a GhostPlayer drives: it stores what the player hands over and answers
// its questions from `moving` and `rubberBand`. Tests set those two before a step and read the
// rest after it. In `events`, -1 means that the event came with null or empty metadata.
struct FakeDriven : TQGameplay::IGhostPlayer {
  std::vector<std::pair<int, int>> events;  // (event, key of the first value or -1)
  Engine::Vector3 position;
  Engine::Quaternion rotation;
  // Borrowed from the player, not copied, so read it right after a step. Each pose overwrites it,
  // with null when the step crossed no frame.
  const std::vector<Metadata>* values = nullptr;
  int poses = 0;
  int finished = 0;
  bool moving = true;
  float rubberBand = 1.0f;

  void SetRecordData(Engine::Vector3 p, Engine::Quaternion r, const std::vector<Metadata>* m) override {
    position = p;
    rotation = r;
    values = m;
    ++poses;
  }
  void TriggerEvent(int e, const std::vector<Metadata>* m) override {
    events.emplace_back(e, m && !m->empty() ? m->front().key : -1);
  }
  void Finish() override { ++finished; }
  bool IsMoving() override { return moving; }
  float RubberBandingValue() override { return rubberBand; }
};

// Drives one player by explicit PlaybackStep calls, so a test chooses the exact time step.
// `driven` is a fixture member and outlives TearDown, so the player's pointer to it holds until
// the engine is down.
class GhostPlaybackTest : public GhostFixture {
 protected:
  FakeDriven driven;
  GhostPlayer* player = nullptr;

  /// A player at `start` that has had its first frame (so it has reset), stepped by hand.
  void MakePlayer(Engine::Vector3 start = {}) {
    Engine::GameObject* go = Engine::GameObject::Create("Ghost");
    go->transform()->SetPosition(start);
    player = go->AddComponent<GhostPlayer>();
    player->SetFixedUpdate(false);
    // Without a fade-in the poses are the recording's own and can be compared directly. Tests of
    // the fade set a longer time after MakePlayer.
    player->SetLerpTime(0.0f);
    Step();
    player->SetFixedUpdate(true);
    player->RegisterAIController(&driven);
  }
  // Takes the recording by value, so changing the caller's copy after Play does not reach the
  // player.
  void Play(GhostData d) { player->StartPlayback(std::make_shared<GhostData>(std::move(d))); }
};

// Four samples at ten a second end at 0.3 s, and the ten steps reach 0.5 s. The steps beyond the
// end must not call Finish again.
TEST_F(GhostPlaybackTest, FirstAndLastFrameEventsNeverFire) {
  MakePlayer();
  GhostData d = Line(4);  // 10 samples a second
  // Events are a bit mask in which the bit number is the event number, so frame i carries event i.
  for (int i = 0; i < 4; ++i) d.m_frames[static_cast<size_t>(i)].events = 1 << i;
  Play(d);
  for (int i = 0; i < 10; ++i) player->PlaybackStep(0.05f);
  EXPECT_EQ(driven.events, (std::vector<std::pair<int, int>>{{1, -1}, {2, -1}}));
  EXPECT_EQ(driven.finished, 1);
  EXPECT_FALSE(player->isPlaying());
}

// A single sample spans no time, so even a millisecond runs past the end, and no pose is handed
// on.
TEST_F(GhostPlaybackTest, OneFrameRecordingFinishesAtOnce) {
  MakePlayer();
  Play(Line(1));
  player->PlaybackStep(0.001f);
  EXPECT_EQ(driven.finished, 1);
  EXPECT_EQ(driven.poses, 0);
}

TEST_F(GhostPlaybackTest, EmptyRecordingFinishesAtOnce) {
  MakePlayer();
  Play(Line(0));
  player->PlaybackStep(0.02f);
  EXPECT_EQ(driven.finished, 1);
}

// Events of one frame fire from the lowest bit up, each with the metadata of its own frame: frame
// 1 gives 0 then 3 with key 41, and frame 2 has no metadata and gives -1. The pose gets the
// metadata of the last frame crossed, here key 42.
TEST_F(GhostPlaybackTest, StepCrossingFramesFiresAllInOrderAndPassesTheLastValues) {
  MakePlayer();
  GhostData d = Line(10);
  d.m_frames[1].events = (1 << 3) | (1 << 0);
  d.m_frames[2].events = 1 << 5;
  d.m_frames[3].events = 1 << 1;
  d.m_frames[3].AddMetadata({42, 1.0f});
  d.m_frames[1].AddMetadata({41, 1.0f});
  Play(d);
  player->PlaybackStep(0.35f);  // t = 3.5: frames 1, 2 and 3 crossed
  EXPECT_EQ(driven.events, (std::vector<std::pair<int, int>>{{0, 41}, {3, 41}, {5, -1}, {1, 42}}));
  ASSERT_NE(driven.values, nullptr);
  EXPECT_EQ(driven.values->front().key, 42);
  EXPECT_NEAR(driven.position.x, 3.5f, 1e-4f);
  player->PlaybackStep(0.02f);  // still inside frame 3: nothing crossed
  EXPECT_EQ(driven.values, nullptr);
  EXPECT_EQ(driven.events.size(), 4u);
}

TEST_F(GhostPlaybackTest, RotationIsInterpolatedAndNormalised) {
  MakePlayer();
  GhostData d = Line(3);
  d.m_frames[1].rotation = Engine::Quaternion::AngleAxis(90.0f, Engine::Vector3::up());
  Play(d);
  // 0.05 s is half of one sample interval, so the result lies midway between 0 and 90 degrees.
  player->PlaybackStep(0.05f);
  const Engine::Quaternion& q = driven.rotation;
  EXPECT_NEAR(std::sqrt(Engine::Quaternion::Dot(q, q)), 1.0f, 1e-5f);
  EXPECT_NEAR(Engine::Quaternion::Angle(q, Engine::Quaternion::identity()), 45.0f, 0.5f);
}

// The recording stands at (4, 0, 0) and the player starts at (0, 0, 10). After 1.5 of 3 seconds
// the weight is one half, giving (2, 0, 5); at 3 s only the recording counts.
TEST_F(GhostPlaybackTest, FadesInFromItsOwnStart) {
  MakePlayer({0, 0, 10});
  player->SetLerpTime(3.0f);
  GhostData d;
  d.m_frameRate = 1.0f;
  for (int i = 0; i < 10; ++i) d.m_frames.push_back({{4, 0, 0}, Engine::Quaternion::identity(), 0, std::nullopt});
  Play(d);
  player->PlaybackStep(1.5f);
  EXPECT_EQ(driven.position, (Engine::Vector3{2, 0, 5}));
  player->PlaybackStep(1.5f);
  EXPECT_EQ(driven.position, (Engine::Vector3{4, 0, 0}));
}

TEST_F(GhostPlaybackTest, StandsStillWhileTheDrivenObjectIsNotMoving) {
  MakePlayer();
  Play(Line(10));
  driven.moving = false;
  player->PlaybackStep(0.5f);
  EXPECT_EQ(player->playbackTime(), 0.0f);
  EXPECT_EQ(driven.poses, 0);
}

// 3.0e38 is a finite float, but times ten samples a second it overflows. It must end playback as
// infinity does, while NaN and negative rates neither finish nor leave a time that is negative or
// not finite.
TEST_F(GhostPlaybackTest, BadRatesNeverBecomeBadIndices) {
  struct Case {
    float rubberBand;
    bool finishes;
  };
  const Case cases[] = {
      {std::numeric_limits<float>::quiet_NaN(), false},
      {std::numeric_limits<float>::infinity(), true},
      {3.0e38f, true},
      {-5.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rubberBand);
    if (player) Engine::DestroyImmediate(player->gameObject());
    TQCore::Utils::SingletonRegistry::ResetAll();
    // Instance() is asked again here because the fixture's `manager` was fetched before the
    // registry was reset.
    TQGameplay::GhostManager::Instance()->SetUseRubberBandingOnPlay(true);
    // A fresh fake makes `finished` count for this case alone.
    driven = FakeDriven{};
    driven.rubberBand = c.rubberBand;
    MakePlayer();
    Play(Line(10));
    player->PlaybackStep(1.0f);
    EXPECT_EQ(driven.finished, c.finishes ? 1 : 0);
    EXPECT_TRUE(std::isfinite(player->playbackTime()));
    EXPECT_GE(player->playbackTime(), 0.0f);
  }
}

TEST_F(GhostPlaybackTest, RubberBandingAndSpeedModifierScaleTheRate) {
  TQGameplay::GhostManager::Instance()->SetUseRubberBandingOnPlay(true);
  driven.rubberBand = 0.5f;
  MakePlayer();
  player->SetSpeedModifier(3.0f);
  player->SetSpeedModifier(-1.0f);  // refused
  // A hundred samples last 9.9 s, so the 1.5 s reached below is not cut short by the end.
  Play(Line(100));
  player->PlaybackStep(1.0f);
  EXPECT_FLOAT_EQ(player->playbackRate(), 1.5f) << "rubber band 0.5 times modifier 3";
  EXPECT_FLOAT_EQ(player->playbackTime(), 1.5f);
}

// The first step crosses frame 2 at 0.2 s. Rewinding to 0.1 s and stepping to 0.3 s passes it
// again, yet the event count stays at one. Rewinding further than the time played clamps to zero.
TEST_F(GhostPlaybackTest, RewindKeepsFiredEventsAndStopsAtZero) {
  MakePlayer();
  GhostData d = Line(20);
  d.m_frames[2].events = 1;
  Play(d);
  player->PlaybackStep(0.5f);
  player->Rewind(0.4f);
  EXPECT_NEAR(player->playbackTime(), 0.1f, 1e-6f);
  player->PlaybackStep(0.2f);
  EXPECT_EQ(driven.events.size(), 1u);  // frame 2 is not fired again
  player->Rewind(10.0f);
  EXPECT_EQ(player->playbackTime(), 0.0f);
}

TEST_F(GhostPlaybackTest, ResetEventResetsEveryPlayerButKeepsTheRecording) {
  MakePlayer();
  // `other` keeps a pointer to this local, so its object is destroyed before the test returns.
  FakeDriven second;
  Engine::GameObject* go = Engine::GameObject::Create("Ghost2");
  auto* other = go->AddComponent<GhostPlayer>();
  other->RegisterAIController(&second);
  Step();
  Play(Line(50));
  other->StartPlayback(std::make_shared<GhostData>(Line(50)));
  player->PlaybackStep(1.0f);
  other->PlaybackStep(2.0f);
  player->transform()->SetPosition({7, 0, 0});
  GhostPlayer::SendGhostResetEvent();
  EXPECT_EQ(player->playbackTime(), 0.0f);
  EXPECT_EQ(other->playbackTime(), 0.0f);
  EXPECT_EQ(player->lastFrame(), 0);
  EXPECT_TRUE(player->isPlaying());
  // The fade-in starts again from where the player stands now: halfway from 7 to the
  // recording's 10 after one of two seconds.
  player->SetLerpTime(2.0f);
  player->PlaybackStep(1.0f);
  EXPECT_EQ(driven.position, (Engine::Vector3{8.5f, 0, 0}));
  Engine::DestroyImmediate(go);
  GhostPlayer::SendGhostResetEvent();  // the destroyed player has left the event
}

TEST_F(GhostPlaybackTest, DrivenObjectDestroyedStopsTheCalls) {
  // Both a component and a driven object, so destroying its GameObject also destroys what the
  // player calls.
  struct DrivenComponent : Engine::Behaviour, FakeDriven {};
  MakePlayer();
  Engine::GameObject* go = Engine::GameObject::Create("Car");
  auto* car = go->AddComponent<DrivenComponent>();
  // Takes the place of `driven`, which MakePlayer registered.
  player->RegisterAIController(car);
  Play(Line(10));
  Engine::DestroyImmediate(go);
  player->PlaybackStep(0.2f);  // nothing to call, nothing crashes
  EXPECT_TRUE(player->isPlaying());
}

}  // namespace
}  // namespace MillraceTest
