#include <gtest/gtest.h>

#include "core/CoroutineHelper.h"
#include "core/Tarquel.h"
#include "motion/AutoExtensions.h"
#include "motion/CoroutineUtils.h"
#include "motion/TimeScaleComponents.h"
#include "tests/support/engine_fixture.h"

using namespace Engine;
using TQGameplay::CoroutineUtils;
using TQGameplay::TQEase;

namespace {

class Host : public Behaviour {};

class CoroutineUtilsTest : public MillraceTest::EngineFixture {
 protected:
  Host* host = nullptr;
  void SetUp() override {
    EngineFixture::SetUp();
    TQCore::Utils::SingletonRegistry::ResetAll();
    TQCore::UI::PauseTimeScale::ResetCount();
    UseFrameRate(4.0);  // 0.25 s a frame
    Step();             // the first frame has run; from here every frame is 0.25 s
    host = GameObject::Create("host")->AddComponent<Host>();
  }
  void TearDown() override {
    TQCore::Utils::SingletonRegistry::ResetAll();
    EngineFixture::TearDown();
  }
};

TEST_F(CoroutineUtilsTest, MoveToWritesEachStepThenTheTargetAndCallsBackAtTheSixthStep) {
  Transform* t = GameObject::Create("mover")->transform();
  std::vector<float> xs;
  int step = 0, doneAt = 0;
  host->StartCoroutine(CoroutineUtils::MoveTo(t, {0, 0, 0}, {1, 0, 0}, 1.0f, TQEase::Type::LINEAR,
                                              [&](Vector3 v) { xs.push_back(v.x); }, [&] { doneAt = step; }));
  for (step = 2; step <= 7 && !doneAt; ++step) Step();
  EXPECT_EQ(xs, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f}));
  EXPECT_EQ(doneAt, 6) << "the first step is inside the start call; the callback comes at the sixth";
  EXPECT_TRUE(t->position() == Vector3(1, 0, 0));
}

TEST_F(CoroutineUtilsTest, ZeroDurations) {
  Transform* t = GameObject::Create("mover")->transform();
  bool moved = false;
  host->StartCoroutine(CoroutineUtils::MoveTo(t, {0, 0, 0}, {2, 0, 0}, 0.0f, TQEase::Type::LINEAR, {}, [&] { moved = true; }));
  EXPECT_TRUE(t->position() == Vector3(2, 0, 0)) << "written inside the start call";
  EXPECT_FALSE(moved);
  Step();
  EXPECT_TRUE(moved);

  bool rotated = false;
  host->StartCoroutine(CoroutineUtils::RotateTo(t, {0, 0, 90}, 0.0f, TQEase::Type::LINEAR, {}, [&] { rotated = true; }));
  EXPECT_TRUE(rotated) << "RotateTo with no duration ends inside the start call";
  EXPECT_NEAR(t->eulerAngles().z, 90.0f, 1e-3);
}

TEST_F(CoroutineUtilsTest, RotateToEndsAtTheFifthStep) {
  Transform* t = GameObject::Create("r")->transform();
  std::vector<float> zs;
  int steps = 1;
  bool done = false;
  host->StartCoroutine(CoroutineUtils::RotateTo(t, {0, 0, 80}, 1.0f, TQEase::Type::LINEAR, [&](Vector3 e) { zs.push_back(e.z); },
                                                [&] { done = true; }));
  while (!done && steps < 10) {
    Step();
    ++steps;
  }
  EXPECT_EQ(steps, 5);
  ASSERT_EQ(zs.size(), 4u);
  EXPECT_NEAR(zs[0], 20.0f, 1.0f) << "normalised linear interpolation: close to, not exactly, a quarter of the angle";
  EXPECT_NEAR(zs[3], 80.0f, 1e-3f);
}

TEST_F(CoroutineUtilsTest, LerpFloatClampAndOvershoot) {
  UseFrameRate(1.0 / 0.3);
  Step();
  struct Case {
    bool clamp;
    TQEase::Type type;
    std::vector<float> expected;
  };
  for (const Case& c : {Case{false, TQEase::Type::LINEAR, {0.3f, 0.6f, 0.9f, 1.2f}}, Case{true, TQEase::Type::LINEAR, {0.3f, 0.6f, 0.9f, 1.0f}}}) {
    std::vector<float> got;
    bool done = false;
    host->StartCoroutine(CoroutineUtils::LerpFloat(0, 1, 1, [&](float v) { got.push_back(v); }, [&] { done = true; }, c.type, c.clamp));
    for (int i = 0; i < 6 && !done; ++i) Step();
    ASSERT_TRUE(done);
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-5f) << "clamp " << c.clamp << " step " << i;
  }
  // OUT_BACK overshoots the end only without clamping.
  for (bool clamp : {true, false}) {
    float maxSeen = 0;
    bool done = false;
    host->StartCoroutine(CoroutineUtils::LerpFloat(0, 1, 3, [&](float v) { maxSeen = std::max(maxSeen, v); }, [&] { done = true; },
                                                   TQEase::Type::OUT_BACK, clamp));
    for (int i = 0; i < 20 && !done; ++i) Step();
    if (clamp) EXPECT_LE(maxSeen, 1.0f);
    else EXPECT_GT(maxSeen, 1.0f);
  }
}

TEST_F(CoroutineUtilsTest, WaitsAgainstTheClock) {
  bool now = false, next = false;
  host->StartCoroutine(CoroutineUtils::WaitFrames(0, [&] { now = true; }));
  host->StartCoroutine(CoroutineUtils::WaitFrames(1, [&] { next = true; }));
  EXPECT_TRUE(now);
  EXPECT_FALSE(next);
  Step();
  EXPECT_TRUE(next);

  bool scaled = false, real = false;
  GameObject* stopper = GameObject::Create("stopper");
  stopper->AddComponent<TimeStopper>();
  host->StartCoroutine(CoroutineUtils::Delay(0.5f, [&] { scaled = true; }));
  host->StartCoroutine(CoroutineUtils::DelayRealtime(0.5f, [&] { real = true; }));
  Simulate(2.0);
  EXPECT_FALSE(scaled) << "no scaled time passes while a stopper exists";
  EXPECT_TRUE(real);
  DestroyImmediate(stopper);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << "the stopper restores the time scale it found";
  Simulate(0.75);
  EXPECT_TRUE(scaled);
}

TEST_F(CoroutineUtilsTest, StoppedOrTargetGoneMeansNoCallback) {
  GameObject* target = GameObject::Create("target");
  bool called = false;
  host->StartCoroutine(CoroutineUtils::MoveTo(target->transform(), {}, {1, 0, 0}, 1, TQEase::Type::LINEAR, {}, [&] { called = true; }));
  DestroyImmediate(target);
  Simulate(2.0);
  EXPECT_FALSE(called);
  auto h = host->StartCoroutine(CoroutineUtils::Delay(0.25f, [&] { called = true; }));
  h.Stop();
  Simulate(1.0);
  EXPECT_FALSE(called);
  // An empty value callback ends the routine at once.
  auto empty = host->StartCoroutine(CoroutineUtils::LerpFloat(0, 1, 1, {}, [&] { called = true; }));
  EXPECT_FALSE(empty.IsRunning());
  EXPECT_FALSE(called);
}

TEST_F(CoroutineUtilsTest, PauseTimeScaleNestsAndAlwaysRestoresOne) {
  Time::SetTimeScale(0.5f);
  GameObject* a = GameObject::Create("a");
  a->AddComponent<TQCore::UI::PauseTimeScale>();
  GameObject* b = GameObject::Create("b");
  b->AddComponent<TQCore::UI::PauseTimeScale>();
  DestroyImmediate(a);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
  DestroyImmediate(b);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  SlowmoToggler* s = GameObject::Create("s")->AddComponent<SlowmoToggler>();
  s->Slowmo(true);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.25f);
  s->Slowmo(false);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(CoroutineUtilsTest, AutoTransitionsOutliveTheirCaller) {
  Transform* t = GameObject::Create("t")->transform();
  GameObject* caller = GameObject::Create("caller");
  auto h = TQGameplay::AutoExtensions::AutoScaleTo(t, Vector3::one(), Vector3(2, 2, 2), 0.5f);
  DestroyImmediate(caller);
  Simulate(1.0);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_TRUE(t->localScale() == Vector3(2, 2, 2));
}

}  // namespace
