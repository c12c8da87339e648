// Pattern movements: phase starts, loops and ping-pong, left-over time carried along a chain,
// and the zero durations, empty chains and flat parents that must not hang or divide by zero.

#include <gtest/gtest.h>

#include <cmath>

#include "kits/patterns/PatternDrawer.h"
#include "tests/kits/paths_fixture.h"

namespace {

using Engine::Vector3;
using MillraceTest::ExpectNear;
using TQGameplay::Pattern;
using TQGameplay::PatternMovement;
using Type = PatternMovement::TYPE;

// Builds movements and chains by hand and advances them with chosen time steps. A movement is
// tested alone through Play and Advance, or several on one object are run by a Pattern, which
// hands over from one to the next.
class PatternTest : public MillraceTest::PathsFixture {
 protected:
  Engine::GameObject* Object(const std::string& name = "Mover") { return Engine::GameObject::Create(name); }
  // With the default ends a value reads as four times the ratio, so a scale of 1 means a quarter
  // of the way.
  static PatternMovement* Add(Engine::GameObject* go, Type type, float duration, Vector3 from = {0, 0, 0},
                              Vector3 to = {4, 4, 4}) {
    auto* m = go->AddComponent<PatternMovement>();
    m->SetPatternType(type);
    m->SetDuration(duration);
    m->SetInitial(from);
    m->SetEnd(to);
    return m;
  }
  static Pattern* Chain(Engine::GameObject* go, bool pingPong = false, float offset = 0.0f) {
    auto* p = go->AddComponent<Pattern>();
    // Keeps the first Step from starting the chain, so that each test chooses when PlayPattern
    // runs.
    p->m_playOnStart = false;
    p->m_pingpong = pingPong;
    p->m_timeOffset = offset;
    return p;
  }
  /// Advances whichever movement of the chain is playing, in steps of dt.
  static void Run(Pattern* p, float seconds, float dt = 0.05f) {
    // Rounds the step count, since a quotient just under a whole number would lose a step if cut
    // off. The current movement is fetched anew for each step because Advance may hand over to
    // another.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / dt)); ++i)
      if (PatternMovement* m = p->currentMovement()) m->Advance(dt);
  }
};

// Starting at 0.5 of 2 s, the movement wraps at 2 and is over when the timer is back at 0.5. The
// steps add up to 2.1 s, so 0.1 s is left over. The last pose still includes that excess: timer
// 0.6 is ratio 0.3, or scale 1.2.
TEST_F(PatternTest, APhaseStartWrapsAndEndsWhereItStarted) {
  PatternMovement* m = Add(Object(), Type::SCALE, 2.0f);
  m->m_initialTime = 0.5f;
  float leftOver = -1;
  m->Play([&](float excess) { leftOver = excess; }, 0.0f, 1.0f);
  m->Advance(0.0f);
  ExpectNear(m->transform()->localScale(), {1, 1, 1}, 1e-5f, "ratio 0.25 at the start");
  m->Advance(1.5f);
  ExpectNear(m->transform()->localScale(), {4, 4, 4}, 1e-5f, "ratio 1 at timer 2");
  m->Advance(0.25f);
  ExpectNear(m->transform()->localScale(), {0.5f, 0.5f, 0.5f}, 1e-5f, "from ratio 0 again");
  EXPECT_TRUE(m->active());
  m->Advance(0.35f);
  ExpectNear(m->transform()->localScale(), {1.2f, 1.2f, 1.2f}, 1e-4f);
  EXPECT_FALSE(m->active());
  EXPECT_NEAR(leftOver, 0.1f, 1e-5f);
}

TEST_F(PatternTest, LoopsWithPingPongPlayThreePassesAndCallBackOnce) {
  PatternMovement* m = Add(Object(), Type::POSITION, 1.0f, {0, 0, 0}, {1, 0, 0});
  // Loops count the repeats after the first pass, so 2 means three passes.
  m->SetLoops(2);
  m->m_pingpong = true;
  int calls = 0;
  m->Play([&](float) { ++calls; }, 0.0f, 1.0f);
  std::vector<float> quarters;
  for (int pass = 0; pass < 3; ++pass) {
    m->Advance(0.25f);
    quarters.push_back(m->transform()->localPosition().x);
    m->Advance(0.75f);
  }
  ASSERT_EQ(quarters.size(), 3u);
  EXPECT_NEAR(quarters[0], 0.25f, 1e-5f);
  EXPECT_NEAR(quarters[1], 0.75f, 1e-5f) << "the second pass runs back";
  EXPECT_NEAR(quarters[2], 0.25f, 1e-5f);
  EXPECT_FALSE(m->active());
  EXPECT_EQ(calls, 1);
  EXPECT_NEAR(m->transform()->localPosition().x, 1.0f, 1e-5f) << "initial to end, back, and to the end again";
}

// A thousand steps of 0.1 s at speed 2 are 200 s, or 400 passes of 0.5 s. The timer must wrap each
// time instead of growing. Play also accepts a null callback.
TEST_F(PatternTest, EndlessLoopsNeverRunOutAndSpeedScalesTime) {
  PatternMovement* m = Add(Object(), Type::DELAY, 0.5f);
  m->SetLoops(-1);
  m->Play(nullptr, 0.0f, 2.0f);
  for (int i = 0; i < 1000; ++i) m->Advance(0.1f);
  EXPECT_TRUE(m->active());
  EXPECT_LT(m->timer(), 0.5f);
}

// Under a parent scaled by 2, the end at 4 becomes local x 2, so that the world position is 4.
// With a parent scale of 0 on x there is no such quotient, and the result only has to be finite.
TEST_F(PatternTest, PositionUnderAScaledParentLandsAtTheWorldDistance) {
  Engine::GameObject* parent = Object("Parent");
  parent->transform()->SetLocalScale({2, 2, 2});
  Engine::GameObject* child = Engine::GameObject::Create("Child", parent->transform());
  PatternMovement* m = Add(child, Type::POSITION, 1.0f, {0, 0, 0}, {4, 0, 0});
  m->Play(nullptr, 0.0f, 1.0f);
  m->Advance(1.0f);
  ExpectNear(child->transform()->localPosition(), {2, 0, 0});
  ExpectNear(child->transform()->position(), {4, 0, 0});
  parent->transform()->SetLocalScale({0, 2, 2});
  m->Play(nullptr, 0.0f, 1.0f);
  m->Advance(1.0f);
  Vector3 p = child->transform()->localPosition();
  EXPECT_TRUE(std::isfinite(p.x)) << "a flat parent does not divide by zero";
}

TEST_F(PatternTest, ADurationOfZeroShowsTheEndAtOnce) {
  PatternMovement* m = Add(Object(), Type::SCALE, 0.0f, {1, 1, 1}, {3, 3, 3});
  float leftOver = -1;
  m->Play([&](float e) { leftOver = e; }, 0.0f, 1.0f);
  m->Advance(0.016f);
  ExpectNear(m->transform()->localScale(), {3, 3, 3});
  EXPECT_FALSE(m->active());
  // The 0.016 s of the step is not handed on as left-over time.
  EXPECT_EQ(leftOver, 0.0f);
}

// Pause keeps the timer at 0.5 and makes further Advance calls count for nothing. Stop(true) puts
// both the timer and the rotation back to the start.
TEST_F(PatternTest, StopResetsAndPauseKeeps) {
  PatternMovement* m = Add(Object(), Type::ROTATION, 1.0f, {0, 0, 0}, {0, 0, 90});
  m->Play(nullptr, 0.0f, 1.0f);
  m->Advance(0.5f);
  m->Pause();
  EXPECT_NEAR(m->timer(), 0.5f, 1e-6f);
  m->Advance(0.5f);
  EXPECT_NEAR(m->timer(), 0.5f, 1e-6f) << "paused";
  m->Stop(true);
  EXPECT_EQ(m->timer(), 0.0f);
  EXPECT_NEAR(Engine::Quaternion::Angle(m->transform()->localRotation(), Engine::Quaternion::identity()), 0.0f, 1e-3f);
}

// Reversed, a quarter of the time leaves 7.5 of the 10 units. Only the travel is reversed: the
// facing and GetSplineDirection still point towards the spline's end.
TEST_F(PatternTest, ASplineMovementRidesTheSplineBackwardsWhenReversed) {
  TQGameplay::Spline* s = MakeSpline(Straight({{0, 0, 0}, {10, 0, 0}}), "Path");
  PatternMovement* m = Add(Object(), Type::SPLINE, 1.0f);
  m->m_spline = s;
  m->m_reversed = true;
  m->SetOrientate(true);
  m->Play(nullptr, 0.0f, 1.0f);
  m->Advance(0.25f);
  ExpectNear(m->transform()->localPosition(), {7.5f, 0, 0}, 1e-3f);
  ExpectNear(m->transform()->forward(), {1, 0, 0}, 1e-3f, "turned to face along the spline");
  ExpectNear(m->GetSplineDirection(0.5f), {1, 0, 0});
  EXPECT_EQ(m->GetSplineCount(), 1);
}

// An offset of 2.5 s uses up two movements of 1 s and leaves 0.5 s on the third.
TEST_F(PatternTest, TheChainStartsWhereTheOffsetFalls) {
  Engine::GameObject* go = Object();
  for (int i = 0; i < 3; ++i) Add(go, Type::DELAY, 1.0f);
  Pattern* p = Chain(go, false, 2.5f);
  Step();
  p->PlayPattern();
  EXPECT_EQ(p->current(), 2);
  EXPECT_NEAR(p->currentMovement()->timer(), 0.5f, 1e-5f);
}

// The movement at either end plays twice in a row, once in each direction, so a cycle of three
// movements has six legs. Entry 3 is the first leg back and entry 6 the first one forward again.
TEST_F(PatternTest, PingPongChainsTurnAtBothEnds) {
  Engine::GameObject* go = Object();
  for (int i = 0; i < 3; ++i) Add(go, Type::DELAY, 1.0f);
  Pattern* p = Chain(go, true);
  Step();
  p->PlayPattern();
  std::vector<int> order{p->current()};
  std::vector<bool> backwards{p->backwards()};
  for (int i = 0; i < 8; ++i) {
    // Quarter steps are exact in binary, so each run ends right on a hand-over.
    Run(p, 1.0f, 0.25f);
    order.push_back(p->current());
    backwards.push_back(p->backwards());
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 2, 1, 0, 0, 1, 2}));
  EXPECT_TRUE(backwards[3]);
  EXPECT_FALSE(backwards[6]);
}

// The 0.3 s movement ends within the second step, at 0.5 s, and passes 0.2 s on. The 0.7 s
// movement then needs only two more steps, so a cycle takes four steps, exactly 1 s.
TEST_F(PatternTest, LeftOverTimeCarriesSoTheChainDoesNotDrift) {
  Engine::GameObject* go = Object();
  Add(go, Type::DELAY, 0.3f);
  Add(go, Type::DELAY, 0.7f);
  Pattern* p = Chain(go);
  Step();
  p->PlayPattern();
  Run(p, 10.0f, 0.25f);  // 10 s is ten whole cycles, whatever the step
  EXPECT_EQ(p->current(), 0);
  EXPECT_NEAR(p->currentMovement()->timer(), 0.0f, 1e-4f);
}

TEST_F(PatternTest, ChainsPlayedFrameByFrameKeepTheirPhaseAtEveryHandOver) {
  // `cycle` is the sum of the durations, doubled for ping-pong: 2 * (0.3 + 0.5 + 0.7) = 3.
  struct Case { bool pingPong; std::vector<float> durations; float cycle; };
  for (const Case& c : {Case{false, {0.3f, 0.7f}, 1.0f}, Case{true, {0.3f, 0.5f, 0.7f}, 3.0f}}) {
    // Clears the previous case's chain, so that only the new one runs in the coming frames.
    Engine::World::Get().Reset();
    UseFrameRate(20.0);
    Engine::GameObject* go = Object();
    for (float d : c.durations) Add(go, Type::DELAY, d);
    Pattern* p = Chain(go, c.pingPong);
    Step();
    p->PlayPattern();
    // Each hand-over goes to a movement later in the update order: none may count its frame twice.
    Step(static_cast<int>(std::lround((4 * c.cycle + 0.1f) * 20.0f)));
    EXPECT_EQ(p->current(), 0) << c.pingPong;
    EXPECT_FALSE(p->backwards()) << c.pingPong;
    EXPECT_NEAR(p->currentMovement()->timer(), 0.1f, 1e-3f) << "four whole cycles, to the frame: " << c.pingPong;
  }
}

// The ping-pong chain repeats after six seconds. 1000001.5 modulo 6 is 5.5, which falls half a
// second into the last leg. A chain whose movements all last 0 s logs a message, and an empty one
// stays at -1.
TEST_F(PatternTest, ZeroCyclesHugeOffsetsAndEmptyChainsEnd) {
  Engine::GameObject* zero = Object("AllZero");
  for (int i = 0; i < 3; ++i) Add(zero, Type::DELAY, 0.0f);
  Pattern* pz = Chain(zero);
  Engine::GameObject* big = Object("Big");
  for (int i = 0; i < 3; ++i) Add(big, Type::DELAY, 1.0f);
  Pattern* pb = Chain(big, true, 1e6f + 1.5f);
  Pattern* empty = Chain(Object("Empty"));
  Step();
  pz->PlayPattern();
  EXPECT_NE(m_log.find("every movement lasts 0 s"), std::string::npos) << m_log;
  pb->PlayPattern();
  EXPECT_NE(pb->currentMovement(), nullptr) << "the offset is taken modulo the six-second cycle";
  EXPECT_NEAR(pb->currentMovement()->timer(), std::fmod(1e6f + 1.5f, 1.0f), 1e-3f);
  empty->PlayPattern();
  empty->StopPattern();
  EXPECT_EQ(empty->current(), -1);
}

// -2.5 plus the three-second cycle is 0.5, and so is -2.5 plus three times the first movement's 1
// s. Either way the chain begins half a second into movement 0.
TEST_F(PatternTest, NegativeOffsetsRetryTheSameMovement) {
  Engine::GameObject* go = Object();
  Add(go, Type::DELAY, 1.0f);
  Add(go, Type::DELAY, 2.0f);
  Pattern* p = Chain(go, false, -2.5f);
  Step();
  p->PlayPattern();
  EXPECT_EQ(p->current(), 0);
  EXPECT_NEAR(p->currentMovement()->timer(), 0.5f, 1e-5f);
}

// Stopping keeps the chain's place, so the next PlayPattern moves on to movement 1 instead of
// repeating 0. Before the first play there is no current movement to stop.
TEST_F(PatternTest, StopPatternBeforeAnythingPlayedDoesNothingAndStopsLater) {
  Engine::GameObject* go = Object();
  PatternMovement* a = Add(go, Type::DELAY, 1.0f);
  Add(go, Type::DELAY, 1.0f);
  Pattern* p = Chain(go);
  Step();
  p->StopPattern();
  EXPECT_EQ(p->current(), -1);
  p->PlayPattern();
  p->StopPattern();
  EXPECT_FALSE(a->active());
  p->PlayPattern();
  EXPECT_EQ(p->current(), 1) << "continues with the following movement";
}

// The pattern decides when its movements start and end, so it clears the play-at-start flag and
// the five loops, whichever of the two components awakes first.
TEST_F(PatternTest, MovementsOfAPatternGiveUpPlayingByThemselves) {
  // Built inactive, every Awake runs on activation; built active, the movement's Awake runs
  // before the pattern is there.
  for (bool builtActive : {false, true}) {
    SCOPED_TRACE(builtActive ? "built active" : "built inactive");
    Engine::GameObject* go = Object();
    go->SetActive(builtActive);
    PatternMovement* m = Add(go, Type::DELAY, 1.0f);
    m->SetPlayAtStart(true);
    m->SetLoops(5);
    Chain(go);
    go->SetActive(true);
    EXPECT_FALSE(m->PlayAtStart());
    EXPECT_EQ(m->Loops(), 0);
  }
}

TEST_F(PatternTest, TheDrawerShowsPositionMovementsAsLines) {
  Engine::GameObject* go = Object();
  Add(go, Type::POSITION, 1.0f, {0, 0, 0}, {2, 0, 0});
  Add(go, Type::SCALE, 1.0f);
  go->AddComponent<TQGameplay::PatternDrawer>();
  Step();
  auto lines = go->GetComponentsInChildren<Engine::LineRenderer>();
  // Two movements but one line: the scale movement moves along no path to draw.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->positionCount(), 2);
  ExpectNear(lines[0]->GetPosition(1), {2, 0, 0});
}

}  // namespace
