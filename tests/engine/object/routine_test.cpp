#include <gtest/gtest.h>

#include "engine/object/routine.h"
#include "engine/object/world.h"
#include "tests/support/engine_fixture.h"

using namespace Engine;

namespace {

class Host : public Behaviour {};

class RoutineTest : public MillraceTest::EngineFixture {
 protected:
  Host* host = nullptr;
  void SetUp() override {
    EngineFixture::SetUp();
    host = GameObject::Create("host")->AddComponent<Host>();
  }
};

Routine Steps(std::vector<int>& out) {
  out.push_back(1);
  co_await WaitForNextFrame{};
  out.push_back(2);
  co_await WaitForNextFrame{};
  out.push_back(3);
}

TEST_F(RoutineTest, FirstStepRunsInsideTheStartCall) {
  std::vector<int> out;
  auto h = host->StartCoroutine(Steps(out));
  EXPECT_EQ(out, (std::vector<int>{1}));
  EXPECT_TRUE(h.IsRunning());
  Step();
  EXPECT_EQ(out, (std::vector<int>{1, 2}));
  Step();
  EXPECT_EQ(out, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(h.End(), RoutineEnd::Finished);
}

Routine WaitScaled(float s, bool& fired) {
  co_await WaitForSeconds(s);
  fired = true;
}
Routine WaitReal(float s, bool& fired) {
  co_await WaitForSecondsRealtime(s);
  fired = true;
}

TEST_F(RoutineTest, ScaledWaitsStopWithTheClockRealWaitsDoNot) {
  bool scaled = false, real = false;
  host->StartCoroutine(WaitScaled(0.5f, scaled));
  host->StartCoroutine(WaitReal(0.5f, real));
  Time::SetTimeScale(0.0f);
  Simulate(1.0);
  EXPECT_FALSE(scaled);
  EXPECT_TRUE(real);
  Time::SetTimeScale(1.0f);
  Simulate(0.55);
  EXPECT_TRUE(scaled);
}

TEST_F(RoutineTest, DroppedWithItsOwner) {
  struct Case {
    const char* name;
    std::function<void(Host*)> end;
    RoutineEnd expected;
  };
  std::vector<Case> cases = {
      {"stop through the handle", nullptr, RoutineEnd::Stopped},
      {"owner destroyed", [](Host* h) { DestroyImmediate(h->gameObject()); }, RoutineEnd::Stopped},
      {"owner deactivated", [](Host* h) { h->gameObject()->SetActive(false); }, RoutineEnd::Stopped},
      {"component destroyed", [](Host* h) { DestroyImmediate(h); }, RoutineEnd::Stopped},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Host* h = GameObject::Create(c.name)->AddComponent<Host>();
    std::vector<int> out;
    auto handle = h->StartCoroutine(Steps(out));
    if (c.end) c.end(h);
    else handle.Stop();
    Step(3);
    EXPECT_EQ(out, (std::vector<int>{1})) << "no remaining step runs";
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(handle.End(), c.expected);
  }
  // Deactivation stops for good: reactivating does not resume.
  Host* h = GameObject::Create("again")->AddComponent<Host>();
  std::vector<int> out;
  h->StartCoroutine(Steps(out));
  h->gameObject()->SetActive(false);
  h->gameObject()->SetActive(true);
  Step(3);
  EXPECT_EQ(out, (std::vector<int>{1}));
}

TEST_F(RoutineTest, InactiveOwnerCannotStartARoutine) {
  host->gameObject()->SetActive(false);
  std::vector<int> out;
  auto h = host->StartCoroutine(Steps(out));
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(h.IsRunning());
}

Routine Inner(std::vector<std::string>& log) {
  log.push_back("inner1");
  co_await WaitForNextFrame{};
  log.push_back("inner2");
}
Routine Outer(std::vector<std::string>& log) {
  log.push_back("outer1");
  co_await Inner(log);
  log.push_back("outer2");
  co_await WaitForNextFrame{};
  log.push_back("outer3");
}

TEST_F(RoutineTest, NestedRoutineResumesTheOuterInTheFrameItEnds) {
  std::vector<std::string> log;
  host->StartCoroutine(Outer(log));
  EXPECT_EQ(log, (std::vector<std::string>{"outer1", "inner1"}));
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"outer1", "inner1", "inner2", "outer2"}));
  Step();
  EXPECT_EQ(log.back(), "outer3");
}

Routine Immediate(std::vector<std::string>& log) {
  log.push_back("imm");
  co_return;
}
Routine OuterOfImmediate(std::vector<std::string>& log) {
  co_await Immediate(log);
  log.push_back("after");
}

TEST_F(RoutineTest, NestedRoutineWithoutWaitsDoesNotCostAFrame) {
  std::vector<std::string> log;
  auto h = host->StartCoroutine(OuterOfImmediate(log));
  EXPECT_EQ(log, (std::vector<std::string>{"imm", "after"}));
  EXPECT_EQ(h.End(), RoutineEnd::Finished);
}

Routine EndOfFrame(std::vector<std::string>& log) {
  co_await WaitForEndOfFrame{};
  log.push_back("eof");
}

TEST_F(RoutineTest, EndOfFrameResumesAfterLateUpdate) {
  struct Late : Behaviour {
    std::vector<std::string>* log;
    void LateUpdate() override { log->push_back("late"); }
  };
  std::vector<std::string> log;
  host->gameObject()->AddComponent<Late>()->log = &log;
  Step();  // Late starts
  log.clear();
  host->StartCoroutine(EndOfFrame(log));
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"late", "eof"}));
}

Routine Thrower() {
  co_await WaitForNextFrame{};
  throw std::runtime_error("boom");
}

TEST_F(RoutineTest, AFailingRoutineEndsWithoutTakingTheLoopDown) {
  auto h = host->StartCoroutine(Thrower());
  Step(2);
  EXPECT_EQ(h.End(), RoutineEnd::Failed);
}

}  // namespace
