/*
 * Tests the board's rules through the running engine: the turn order of probes, pushes and
 * payouts, purchases, merges, the blocking of purchases on a full board, camera shake and
 * dragging. Most tests spawn wheels directly or send the purchase event, step the engine, and then
 * read the components' own fields. The drag tests add a DragMills component and feed pointer
 * input, with a Step after each change so that press, move and release are seen in separate
 * frames. Events and managers are shared state, so tests that hand them local objects take those
 * back before they end.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "core/GameplayEvents.h"
#include "economy/UpgradeManager.h"
#include "engine/base/log.h"
#include "game/board/CameraShake.h"
#include "game/board/ColliderList.h"
#include "game/board/DragMills.h"
#include "game/board/MergeBurst.h"
#include "tests/game/board/board_fixture.h"

using namespace Engine;

namespace {

class BoardTest : public MillraceTest::BoardFixture {};

// Stands in for a probe and counts the turns it is given.
struct Counter : HitInterface {
  int calls = 0;
  void CallUpdate() override { ++calls; }
};

// The manager calls one registered target a frame and then moves on, so nine frames give three
// targets three turns each. After two more frames the next index is 2, which is c. Removing a
// shifts b to 0 and c to 1, so index 2 is past the end and wraps to b.
TEST_F(BoardTest, ProbeRotationRunsOneTargetAFrame) {
  GameManager* gm = GameManager::Instance();
  Counter a, b, c;
  gm->AddHitPoint(&a);
  gm->AddHitPoint(&b);
  gm->AddHitPoint(&c);
  Step(9);
  EXPECT_EQ(a.calls, 3);
  EXPECT_EQ(b.calls, 3);
  EXPECT_EQ(c.calls, 3);
  // Next to run is a (index 0 after wrapping). Run a and b, then remove a: c's turn is skipped once.
  Step(2);
  gm->RemoveHit(&a);
  Step(1);
  EXPECT_EQ(b.calls, 5) << "b took the place c would have run in";
  EXPECT_EQ(c.calls, 3);
  // The counters live on this function's stack, so the manager must let go of them before the test
  // returns.
  gm->RemoveHit(&b);
  gm->RemoveHit(&c);
}

// Pushes add up as 2, 4, 6; the fourth finds the wheel at its limit and changes nothing. The two
// reversals afterwards cancel out, which leaves the direction at 1.
TEST_F(BoardTest, PushesRespectTheSpeedLimitAndDirection) {
  Mills* m = Spawn(0, 0);  // acceleration 2, limit 6, clockwise
  ASSERT_NE(m, nullptr);
  Step();
  m->ApplyForce();
  EXPECT_NEAR(m->m_rBody->angularVelocity().z, 2.0f, 1e-4f) << "one push is dir x forceOnPoint x acceleration";
  m->ApplyForce();
  m->ApplyForce();
  EXPECT_NEAR(m->m_rBody->angularVelocity().z, 6.0f, 1e-4f);
  m->ApplyForce();
  EXPECT_NEAR(m->m_rBody->angularVelocity().z, 6.0f, 1e-4f) << "at the limit a push does nothing";
  m->ChangeDir();
  m->ChangeDir();
  EXPECT_EQ(m->m_dir, 1);
  Mills* anti = Spawn(1, 1);
  EXPECT_EQ(anti->m_dir, -1) << "ANTICLOCKWISE turns the other way";
}

TEST_F(BoardTest, OnePayoutPerFullTurnAcrossTheZeroBoundary) {
  Mills* m = Spawn(0, 2);  // pays 30
  Step();
  auto* bank = TQGameplay::BaseBank::Instance();
  bank->OverrideMoney(0, "");
  // Rotation, previous angle and gain are set together, so counting starts from exactly zero at
  // 350 degrees. Without that, the jump to 350 would itself be counted as a turn of the wheel.
  m->transform()->SetRotation(Quaternion::Euler(0, 0, 350));
  m->m_previousAngle = 350.0f;
  m->m_angleGain = 0.0f;
  // Steps of +12 degrees, starting across 360 -> 0: nothing before a full turn, then one payout.
  auto turnTo = [&](int steps) {
    m->transform()->SetRotation(Quaternion::Euler(0, 0, 350.0f + 12.0f * static_cast<float>(steps)));
    m->CalculateMoney();
  };
  // Angles are absolute: step 1 is 362 degrees, which reads as 2, and step 29 is 348 degrees past
  // the start.
  for (int i = 1; i <= 29; ++i) turnTo(i);
  EXPECT_EQ(bank->Money(""), 0) << "348 degrees turned: no payout yet";
  // Step 30 is exactly 360 degrees, where rounding may leave the sum just short. Step 31 is
  // therefore run as well before the payout is checked.
  turnTo(30);
  turnTo(31);
  EXPECT_EQ(bank->Money(""), 30) << "one payout by 372 degrees";
  // Step 58 is 696 degrees from the start, still short of a second full turn, so the balance has
  // to stay at 30.
  for (int i = 32; i <= 58; ++i) turnTo(i);
  EXPECT_EQ(bank->Money(""), 30) << "the excess over 360 was dropped";
}

TEST_F(BoardTest, WheelsTurnThroughPhysicsAndPay) {
  Mills* m = Spawn(0, 0);  // pays 10
  Step();
  auto* bank = TQGameplay::BaseBank::Instance();
  bank->OverrideMoney(0, "");
  // At 50 frames a second this is 7.2 degrees a frame, or 50 frames a turn. Two turns pay 2 x 10,
  // and the extra 0.05 s leaves room for a turn that is completed a frame late.
  m->m_rBody->SetAngularVelocity({0, 0, 2.0f * Mathf::PI});  // one turn a second
  UseFrameRate(50.0);
  Simulate(2.05);
  EXPECT_EQ(bank->Money(""), 20);
  EXPECT_TRUE(m->transform()->position() == pillars[0]->transform()->position()) << "frozen in place";
}

// The first two purchases take pillars 3 and 5 from the list. The third finds the list used up and
// takes the lowest free pillar, 0, but still reads its level from the third entry of millsLevel.
TEST_F(BoardTest, SpawningUsesConfiguredPillarsThenTheLowestFree) {
  config->pillerIndex = {3, 5};
  config->millsLevel = {0, 1, 0};
  for (int i = 0; i < 3; ++i) TQGameplay::UpgradeManager::UpgradeUpgraded.Send("wheel");
  TQGameplay::UpgradeManager::UpgradeUpgraded.Send("flow");  // not a wheel purchase
  ASSERT_NE(WheelOn(3), nullptr);
  EXPECT_EQ(WheelOn(3)->Level(), 0);
  ASSERT_NE(WheelOn(5), nullptr);
  EXPECT_EQ(WheelOn(5)->Level(), 1);
  ASSERT_NE(WheelOn(0), nullptr);
  EXPECT_EQ(WheelOn(0)->Level(), 0);
  EXPECT_EQ(manager->millNo, 3);
  EXPECT_TRUE(pillars[3]->Fill() && pillars[5]->Fill() && pillars[0]->Fill());
}

// Goes through the purchase event, because that is the path on which a wheel drops in from above.
TEST_F(BoardTest, ABoughtWheelDropsOntoItsPillarAndBouncesToRest) {
  config->pillerIndex = {3};
  config->millsLevel = {0};
  TQGameplay::UpgradeManager::UpgradeUpgraded.Send("wheel");
  Mills* wheel = WheelOn(3);
  ASSERT_NE(wheel, nullptr);
  const Engine::Vector3 home = pillars[3]->transform()->position();
  EXPECT_NEAR(wheel->transform()->position().y, home.y + MillsManger::DROP_HEIGHT, 1e-4f) << "it starts above its pillar";
  // Down, up again a little, down again: a fall that bounces.
  std::vector<float> heights;
  for (int f = 0; f < 40; ++f) {
    Step();
    heights.push_back(wheel->transform()->position().y - home.y);
  }
  // Counts the points lower than both neighbours, which means a fall followed by a rise. Coming to
  // rest does not count, as the heights after it are equal.
  int turns = 0;
  for (size_t i = 1; i + 1 < heights.size(); ++i)
    if (heights[i] < heights[i - 1] && heights[i] < heights[i + 1]) ++turns;
  EXPECT_GE(turns, 1) << "it bounces";
  EXPECT_TRUE(wheel->transform()->position() == home) << "and rests on its pillar";
  EXPECT_TRUE(pillars[3]->Fill());
}

TEST_F(BoardTest, AMergeBurstsThrowsSparksOfTheNewColourShowsTheLevelAndGoes) {
  Engine::GameObject* go = Engine::GameObject::Create("Burst");
  auto* burst = go->AddComponent<MergeBurst>();
  // Makes a child sprite of the burst, so the local positions checked later are offsets from the
  // burst's centre.
  auto part = [&](const char* name) {
    auto* r = Engine::GameObject::Create(name, go->transform())->AddComponent<Engine::SpriteRenderer>();
    return Engine::Ref<Engine::SpriteRenderer>(r);
  };
  burst->m_flash = part("Flash");
  burst->m_ring = part("Ring");
  burst->m_badge = part("Badge");
  for (int i = 0; i < 8; ++i) burst->m_sparks.push_back(part("Spark"));
  burst->Play(2, {1.0f, 0.2f, 0.2f, 1.0f});
  EXPECT_GT(burst->m_flash->color.a, 0.8f) << "a flash at once";
  Simulate(0.3);
  EXPECT_LT(burst->m_flash->color.a, 0.05f) << "that is gone in a moment";
  for (const auto& spark : burst->m_sparks) {
    EXPECT_GT(spark->transform()->localPosition().magnitude(), 0.3f) << "thrown out";
    // The colour passed to Play has 1.0 red against 0.2 green, so red must still lead in the
    // sparks.
    EXPECT_GT(spark->color.r, spark->color.g) << "in the new wheel's colour";
  }
  EXPECT_GT(burst->m_badge->transform()->localPosition().y, 0.8f) << "the level's badge rises";
  EXPECT_GT(burst->m_badge->color.a, 0.9f);
  // The reference turns false once its object is destroyed, which the raw pointer could not show.
  Engine::Ref<Engine::GameObject> alive(go);
  // Comes on top of the 0.3 s already simulated, so the burst's whole lifetime has passed.
  Simulate(MergeBurst::SECONDS);
  EXPECT_FALSE(alive) << "it destroys itself";
}

// ChangeDir turns the wheel and ShowDirection puts up the arrow; the test calls both, in that
// order, because the arrow's mirroring follows the direction after the change.
TEST_F(BoardTest, AReverseShowsTheNewDirectionForAMoment) {
  Mills* a = Spawn(2, 0);
  auto* arrow = Engine::GameObject::Create("Turn", a->transform())->AddComponent<Engine::SpriteRenderer>();
  arrow->gameObject()->SetActive(false);
  a->m_turnArrow = Engine::Ref<Engine::SpriteRenderer>(arrow);
  Step();
  for (int dir : {-1, 1}) {
    a->ChangeDir();
    a->ShowDirection();
    ASSERT_EQ(a->m_dir, dir);
    EXPECT_TRUE(arrow->gameObject()->activeSelf());
    EXPECT_EQ(arrow->flipX, dir < 0) << "the picture turns one way, mirrored the other";
    // The second reverse comes while the first arrow is still showing, so the display time has to
    // start afresh with it.
    Simulate(0.5);
    EXPECT_TRUE(arrow->gameObject()->activeSelf());
  }
  Simulate(Mills::TURN_ARROW_SECONDS);
  EXPECT_FALSE(arrow->gameObject()->activeSelf()) << "only for a moment after the last reverse";
}

// A bad entry is logged with its field and index, and a default takes its place: a bad pillar
// gives way to the lowest free one, a bad level to level 0, and a bad wedge is left out, which
// keeps pillar 0 free for the purchase.
TEST_F(BoardTest, IndicesBeyondTheBoardOrTheWheelListAreReportedAndTheGameGoesOn) {
  struct Case {
    std::vector<int32_t> pillerIndex, millsLevel, wedgesIndex;
    const char* mentions;
    int wheelPillar;  // where the one purchase lands; -1: nothing
  };
  for (const Case& c : {Case{{99}, {}, {}, "ConfigParams: field 'pillerIndex'[0]: 99 is beyond the", 0},
                        Case{{2}, {99}, {}, "ConfigParams: field 'millsLevel'[0]: 99 is beyond the", 2},
                        Case{{}, {}, {99}, "ConfigParams: field 'wedgesIndex'[0]: 99 is beyond the", 0}}) {
    SCOPED_TRACE(c.mentions);
    // The cases share one board, so wheels, pillar marks and both counters are put back. Each
    // message names entry 0, and the counters have to start there for that entry to be read.
    for (auto* w : Wheels()) Engine::DestroyImmediate(w->gameObject());
    for (Pillar* p : pillars) p->Placed(false);
    manager->millNo = 0;
    grid->gridNo = 0;
    config->pillerIndex = c.pillerIndex;
    config->millsLevel = c.millsLevel;
    config->wedgesIndex = c.wedgesIndex;
    std::string log;
    Engine::Log::SetCapture(&log);
    // Run in all three cases, though only the last one lists a wedge.
    manager->SpawnWedge();
    TQGameplay::UpgradeManager::UpgradeUpgraded.Send("wheel");
    Engine::Log::SetCapture(nullptr);
    EXPECT_NE(log.find(c.mentions), std::string::npos) << log;
    ASSERT_NE(WheelOn(c.wheelPillar), nullptr);
    EXPECT_EQ(WheelOn(c.wheelPillar)->Level(), 0);
  }
}

// The pillars are marked as taken without wheels on them, which is enough to refuse the purchase.
// millNo stays at 0, so the refused purchase uses up no entry of the configured lists.
TEST_F(BoardTest, AFullBoardSpawnsNothing) {
  for (Pillar* p : pillars) p->Placed(true);
  config->pillerIndex.clear();
  TQGameplay::UpgradeManager::UpgradeUpgraded.Send("wheel");
  EXPECT_TRUE(Wheels().empty());
  EXPECT_EQ(manager->millNo, 0);
}

TEST_F(BoardTest, TheWheelPurchaseIsBlockedWhileEveryPillarIsTakenAndFreedByAMerge) {
  auto* upgrades = TQGameplay::UpgradeManager::Instance();
  upgrades->Register("wheel", std::make_shared<TQGameplay::UpgradeData>(), 0);
  // Called after Register: the rule attaches to an upgrade that exists, as the next test shows for
  // a board announced too early.
  grid->InstallWheelBlocker();
  int announced = 0;
  // Kept in a variable because the same delegate is needed to unsubscribe. It captures a local
  // counter and the event is static, so it must be removed before the test ends.
  auto count = Delegate<void(const std::string&)>::FromCallable(this, [&announced](const std::string& name) {
    if (name == "wheel") ++announced;
  });
  TQGameplay::UpgradeManager::AvailabilityChanged += count;
  EXPECT_EQ(upgrades->BlockedReason("wheel"), "");

  for (int i = 0; i < PILLARS; ++i) Spawn(i, 0);
  EXPECT_EQ(upgrades->BlockedReason("wheel"), GridManager::BOARD_FULL_HINT);
  EXPECT_EQ(announced, PILLARS) << "each pillar taken is announced";

  Step();
  // The wheel on pillar 0 merges into the one on pillar 1, which leaves pillar 0 free.
  ASSERT_TRUE(manager->DropOnMills(WheelOn(0), WheelOn(1)));
  EXPECT_EQ(upgrades->BlockedReason("wheel"), "") << "the merge freed a pillar";
  EXPECT_GT(announced, PILLARS);
  TQGameplay::UpgradeManager::AvailabilityChanged -= count;
}

// A board brings its blocking rule when it is activated, provided the wheel upgrade is registered
// by then. Here the fixture's board came too early and the second board comes in time.
TEST_F(BoardTest, ABoardAnnouncedOnceTheWheelIsRegisteredBringsItsOwnRuleWhichLapsesWithIt) {
  auto* upgrades = TQGameplay::UpgradeManager::Instance();
  upgrades->Register("wheel", std::make_shared<TQGameplay::UpgradeData>(), 0);
  for (Pillar* p : pillars) p->Placed(true);
  EXPECT_EQ(upgrades->BlockedReason("wheel"), "") << "the fixture's board was announced before there was a wheel to block";

  GameObject* board = GameObject::Create("SecondBoard");
  board->SetActive(false);
  auto* second = board->AddComponent<GridManager>();
  auto* pillar = GameObject::Create("Pillar", board->transform())->AddComponent<Pillar>();
  // In the list before activation, so the new board is complete when it announces itself.
  second->m_allPillars.emplace_back(pillar);
  board->SetActive(true);
  EXPECT_EQ(GameManager::Instance()->GetGridManager(), second);
  EXPECT_EQ(upgrades->BlockedReason("wheel"), "");
  // One taken pillar fills this board, as it has just the one.
  pillar->Placed(true);
  EXPECT_EQ(upgrades->BlockedReason("wheel"), GridManager::BOARD_FULL_HINT);

  // The fixture's pillars are all still taken, so the empty reason afterwards shows that the rule
  // belonged to the destroyed board.
  DestroyImmediate(board);
  EXPECT_EQ(GameManager::Instance()->GetGridManager(), nullptr);
  EXPECT_EQ(upgrades->BlockedReason("wheel"), "") << "the rule lapses with its board";
}

// Two wheels of level 0 make one of level 1, and two of level 1 one of level 2. At the top, two of
// level 2 still merge into one wheel but stay at level 2. The result stands on the second wheel's
// pillar.
TEST_F(BoardTest, MergesMakeTheNextLevelAndStopAtTheTop) {
  struct Case {
    int level, expected;
  };
  for (Case c : {Case{0, 1}, Case{1, 2}, Case{2, 2}}) {
    SCOPED_TRACE(c.level);
    Mills* a = Spawn(1, c.level);
    Mills* b = Spawn(2, c.level);
    Step();
    EXPECT_TRUE(manager->DropOnMills(a, b));
    Step();
    ASSERT_EQ(Wheels().size(), 1u);
    EXPECT_EQ(WheelOn(2)->Level(), c.expected);
    EXPECT_FALSE(pillars[1]->Fill());
    EXPECT_TRUE(pillars[2]->Fill());
    // Wheel and pillar mark are both cleared, so the next case finds an empty board.
    DestroyImmediate(WheelOn(2)->gameObject());
    pillars[2]->Placed(false);
  }
  Mills* a = Spawn(1, 0);
  Mills* b = Spawn(2, 1);
  EXPECT_FALSE(manager->DropOnMills(a, b)) << "levels differ";
}

TEST_F(BoardTest, CollidersOnTheColliderLayerRegisterAndWithdraw) {
  Mills* a = Spawn(0, 0);
  Spawn(1, 0);
  // A reference to the live list, so the size read after the wheel is destroyed reflects the
  // change.
  auto& list = ColliderList::Instance()->Colliders();
  ASSERT_EQ(list.size(), 2u) << "only the blades lie on layer Collider";
  DestroyImmediate(a->gameObject());
  EXPECT_EQ(list.size(), 1u);
  // A push reported for a slot reaches the wheel of that blade.
  Mills* b = WheelOn(1);
  Step();
  // With the first wheel's blade withdrawn, the remaining blade has moved up to slot 0. Slots are
  // positions in the list, not fixed numbers of a wheel.
  ColliderList::Instance()->TriggerCollider(0);
  EXPECT_GT(std::fabs(b->m_rBody->angularVelocity().z), 0.0f);
  ColliderList::Instance()->TriggerCollider(7);  // outside the list: ignored
}

// With a delay of 0.4 s and a length of 1 s, the shake runs from 0.4 to 1.4 s after the event. The
// checks fall at 0.3, 0.5 and 1.5 s, one before, one during and one after it.
TEST_F(BoardTest, ShakeChainSetsThenClearsTheAmplitude) {
  config->shakeDelay = 0.4f;
  config->timeInterval = 1.0f;
  config->amptitude = 2.0f;
  config->frequency = 0.5f;
  GameObject* v = GameObject::Create("VCam");
  v->AddComponent<VirtualCamera>();
  auto* noise = v->AddComponent<NoiseStage>();
  noise->m_AmplitudeGain = 0.0f;
  GameObject* s = GameObject::Create("Shake");
  s->SetActive(false);
  s->AddComponent<CameraShake>()->m_cam = Ref<VirtualCamera>(v->GetComponent<VirtualCamera>());
  s->SetActive(true);
  // Steps of 0.01 s keep the checks clear of the moments at which the amplitude changes.
  UseFrameRate(100.0);
  Step();
  GameplayEvents::BallonBurst.Send();
  Simulate(0.3);
  EXPECT_FLOAT_EQ(noise->m_AmplitudeGain, 0.0f);
  Simulate(0.2);
  EXPECT_FLOAT_EQ(noise->m_AmplitudeGain, 2.0f);
  EXPECT_FLOAT_EQ(noise->m_FrequencyGain, 0.5f);
  Simulate(1.0);
  EXPECT_FLOAT_EQ(noise->m_AmplitudeGain, 0.0f);
  EXPECT_FLOAT_EQ(noise->m_FrequencyGain, 0.5f) << "the frequency gain stays";
  // The event is static and outlives the component, which therefore has to unsubscribe when it is
  // destroyed.
  DestroyImmediate(s);
  EXPECT_FALSE(GameplayEvents::BallonBurst.HasSubscribers());
}

// Adds the drag component to the board and drives it as a player would, with pointer positions in
// screen pixels.
class DragTest : public MillraceTest::BoardFixture {
 protected:
  DragMills* drag = nullptr;
  void SetUp() override {
    BoardFixture::SetUp();
    GameObject* d = GameObject::Create("Drag");
    d->SetActive(false);
    drag = d->AddComponent<DragMills>();
    // How far a carried wheel is lifted toward the camera; set before activation.
    drag->zOffset = 1.0f;
    d->SetActive(true);
    UseFrameRate(60.0);
    Step();
  }
  Vector2 PillarScreen(int i) { return ScreenOf(pillars[static_cast<size_t>(i)]->transform()->position()); }
  /// Presses at `from`, moves in a straight line over `frames` frames, releases at `to`.
  void DragPointer(Vector2 from, Vector2 to, int frames = 10) {
    // The press gets a frame of its own, so that the wheel is picked up before the pointer starts
    // to move.
    Pointer(from, 0, true);
    Step();
    // Starts at 1 and includes the last frame, so the pointer arrives exactly at the target: with
    // 10 frames, frame 5 is halfway and frame 10 is there.
    for (int f = 1; f <= frames; ++f) {
      Move(from + (to - from) * (static_cast<float>(f) / static_cast<float>(frames)));
      Step();
    }
    Pointer(to, 0, false);
    Step();
  }
};

TEST_F(DragTest, ADragPicksCarriesAndMerges) {
  Spawn(2, 0);
  Spawn(5, 0);
  Step();
  // Pressed without a release, so that the carried state can be examined between pick-up and drop.
  Pointer(PillarScreen(2), 0, true);
  Step();
  EXPECT_TRUE(drag->m_canDrag);
  EXPECT_FALSE(pillars[2]->Fill()) << "the wheel's own pillar counts as free while it is carried";
  Vector2 mid = (PillarScreen(2) + PillarScreen(5)) * 0.5f;
  Move(mid);
  Step();
  Mills* carried = WheelOn(2);
  ASSERT_NE(carried, nullptr);
  EXPECT_NEAR(carried->transform()->position().z, 0.5f - 1.0f, 1e-4f) << "lifted toward the camera";
  EXPECT_NEAR(ScreenOf(carried->transform()->position()).x, mid.x, 1.0f) << "follows the pointer";
  // The button is still down from the first press, so this continues the same drag from the middle
  // and then releases it over pillar 5.
  DragPointer(mid, PillarScreen(5), 5);
  Step();
  ASSERT_EQ(Wheels().size(), 1u);
  EXPECT_EQ(WheelOn(5)->Level(), 1);
  EXPECT_FALSE(pillars[2]->Fill());
}

// Lifting brings the wheel from 10.5 to 9.5 in front of the camera, and perspective then spreads
// it away from the screen's centre. Uncorrected, a pointer 210 pixels left of the centre would
// show the wheel about 232 pixels left of it. At the centre the error would be zero, hence the
// points near the edges.
TEST_F(DragTest, TheCarriedWheelStaysUnderThePointerAwayFromTheCentre) {
  Spawn(2, 0);
  Step();
  Pointer(PillarScreen(2), 0, true);  // grabbed at its centre: no grab offset
  Step();
  ASSERT_TRUE(drag->m_canDrag);
  for (Vector2 at : {Vector2{60, 300}, Vector2{480, 880}, Vector2{100, 900}}) {
    Move(at);
    Step(2);
    Vector2 shown = ScreenOf(WheelOn(2)->transform()->position());
    EXPECT_NEAR(shown.x, at.x, 1.0f) << "pointer at " << at.x << ", " << at.y;
    EXPECT_NEAR(shown.y, at.y, 1.0f) << "pointer at " << at.x << ", " << at.y;
  }
}

// The three refused drops leave the wheel on pillar 2 with the pillar marked as taken, so each
// case starts where the one before it ended.
TEST_F(DragTest, DropsThatFailGlideBackInAFifthOfASecond) {
  config->wedgesIndex = {6};
  manager->SpawnWedge();
  Mills* a = Spawn(2, 0);
  Spawn(4, 1);
  Step();
  Vector3 home = pillars[2]->transform()->position();
  struct Case {
    const char* name;
    int targetPillar;
  };
  for (Case c : {Case{"onto a wheel of another level", 4}, Case{"onto a wedge", 6}, Case{"onto empty space", -1}}) {
    SCOPED_TRACE(c.name);
    // The case without a target pillar uses a screen point high above the row.
    Vector2 to = c.targetPillar >= 0 ? PillarScreen(c.targetPillar) : Vector2(270, 900);
    DragPointer(PillarScreen(2), to);
    EXPECT_FALSE(a->transform()->position() == home) << "not there at once";
    // The time the glide takes; the shake is measured only after it, so the way home does not
    // count as part of the shake.
    Simulate(0.2);
    // Home, then a short shake from side to side that comes to rest there.
    float widest = 0.0f;
    // Thirty frames are half a second. Height and depth have to hold still while x swings, and the
    // widest swing is kept so that it can be checked against both bounds.
    for (int f = 0; f < 30; ++f) {
      Step();
      const Vector3 p = a->transform()->position();
      EXPECT_NEAR(p.y, home.y, 0.01f);
      EXPECT_NEAR(p.z, home.z, 0.01f);
      widest = std::max(widest, std::abs(p.x - home.x));
    }
    EXPECT_GT(widest, 0.05f) << "the refusal shakes the wheel";
    EXPECT_LE(widest, 0.13f);
    EXPECT_TRUE(a->transform()->position() == home);
    EXPECT_TRUE(pillars[2]->Fill());
    EXPECT_EQ(a->GetPillar(), pillars[2]);
  }
}

// A release over the wheel's own pillar is no failed drop: the wheel is home right after the
// release, with no glide. A free pillar takes the wheel at once too, and the marks of both pillars
// change with it.
TEST_F(DragTest, ReleasingWhereItWasPutsItBackAtOnceAndFreePillarsTakeIt) {
  Mills* a = Spawn(2, 0);
  Step();
  DragPointer(PillarScreen(2), PillarScreen(2), 2);
  EXPECT_TRUE(a->transform()->position() == pillars[2]->transform()->position());
  EXPECT_TRUE(pillars[2]->Fill());
  DragPointer(PillarScreen(2), PillarScreen(3));
  EXPECT_TRUE(a->transform()->position() == pillars[3]->transform()->position());
  EXPECT_EQ(a->GetPillar(), pillars[3]);
  EXPECT_FALSE(pillars[2]->Fill());
  EXPECT_TRUE(pillars[3]->Fill());
}

// A click with button 1 reverses the wheel and a second click turns it back. Neither may start a
// drag.
TEST_F(DragTest, TheSecondaryButtonReversesAWheel) {
  Mills* a = Spawn(2, 0);
  Step();
  for (int expected : {-1, 1}) {
    Pointer(PillarScreen(2), 1, true);
    Step();
    Pointer(PillarScreen(2), 1, false);
    Step();
    EXPECT_EQ(a->m_dir, expected);
  }
  EXPECT_FALSE(drag->m_canDrag);
}

}  // namespace
