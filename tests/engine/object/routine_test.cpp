/*
 * Checks how routines run on a behaviour: when their steps execute, what each kind of wait
 * follows, and which end a handle reports. The fixture puts a fresh Host on a new object before
 * each test. Tests start small coroutines that write to a vector or flag in the test body, advance
 * the engine with Step or Simulate, then compare what was written. The coroutines hold those
 * locals by reference, so a local has to outlive every resume of the routine that uses it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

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

// The trace shows how far the routine got: {1} means it ended at its first wait, and {1, 2, 3}
// needs two resumes.
Routine Steps(std::vector<int>& out) {
  out.push_back(1);
  co_await WaitForNextFrame{};
  out.push_back(2);
  co_await WaitForNextFrame{};
  out.push_back(3);
}

// No frame runs before the first check, so the 1 proves that the body up to its first co_await
// executes inside StartCoroutine. The second Step both pushes 3 and finishes the routine.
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
  // The scale drops to zero after both waits have begun, so a scaled wait must follow the clock as
  // it runs. One real second covers the 0.5 real wait, while the scaled one gains nothing.
  Time::SetTimeScale(0.0f);
  Simulate(1.0);
  EXPECT_FALSE(scaled);
  EXPECT_TRUE(real);
  Time::SetTimeScale(1.0f);
  // The scaled wait still has its 0.5 to go, and 0.55 covers it with a little to spare.
  Simulate(0.55);
  EXPECT_TRUE(scaled);
}

// The throw comes after a wait, so it happens while a frame is stepped and not inside
// StartCoroutine.
Routine StepThenThrow(std::vector<int>& out) {
  out.push_back(1);
  co_await WaitForNextFrame{};
  throw std::runtime_error("boom");
}

// A host whose teardown callbacks start routines on itself.
class TeardownHost : public Behaviour {
 public:
  std::function<void(TeardownHost*)> onDisable, onDestroy;
  // An empty callback is skipped, so a host with neither one set goes through teardown without
  // starting anything.
  void OnDisable() override { if (onDisable) onDisable(this); }
  void OnDestroy() override { if (onDestroy) onDestroy(this); }
};

TEST_F(RoutineTest, EachWayARoutineEndsIsReported) {
  struct Case {
    const char* name;
    // Starts the routine on `h`, writing its steps to `out`, and ends it (or lets it run).
    std::function<RoutineHandle(TeardownHost* h, std::vector<int>& out)> run;
    RoutineEnd expected;
    std::vector<int> steps;
  };
  // Builds a `run` that starts Steps and then applies `end` at once, so the 1 is already in `out`
  // when the routine is ended. `end` is a plain function pointer, so the lambdas passed in must
  // not capture.
  auto thenDo = [](void (*end)(TeardownHost*, const RoutineHandle&)) {
    return [end](TeardownHost* h, std::vector<int>& out) {
      RoutineHandle r = h->StartCoroutine(Steps(out));
      end(h, r);
      return r;
    };
  };
  // Routines started while the owner is torn down slip past the stop that comes first.
  auto startFromTeardown = [](bool fromDisable, void (*destroy)(TeardownHost*)) {
    return [fromDisable, destroy](TeardownHost* h, std::vector<int>& out) {
      // The handle is produced inside a teardown callback but returned from here, so both sides
      // share it through a pointer.
      auto r = std::make_shared<RoutineHandle>();
      auto start = [r, &out](TeardownHost* self) { *r = self->StartCoroutine(Steps(out)); };
      if (fromDisable) h->onDisable = start;
      else h->onDestroy = start;
      // The callback fires during this call and fills *r. If it did not, an empty handle would
      // come back and the caller's ASSERT_TRUE would fail.
      destroy(h);
      return *r;
    };
  };
  std::vector<Case> cases = {
      {"stop through the handle", thenDo([](TeardownHost*, const RoutineHandle& r) { r.Stop(); }), RoutineEnd::Stopped, {1}},
      {"stop through the owner", thenDo([](TeardownHost* h, const RoutineHandle& r) { h->StopCoroutine(r); }),
       RoutineEnd::Stopped, {1}},
      {"owner destroyed", thenDo([](TeardownHost* h, const RoutineHandle&) { DestroyImmediate(h->gameObject()); }),
       RoutineEnd::Stopped, {1}},
      {"owner deactivated", thenDo([](TeardownHost* h, const RoutineHandle&) { h->gameObject()->SetActive(false); }),
       RoutineEnd::Stopped, {1}},
      {"component destroyed", thenDo([](TeardownHost* h, const RoutineHandle&) { DestroyImmediate(h); }), RoutineEnd::Stopped, {1}},
      {"runs to its end", [](TeardownHost* h, std::vector<int>& out) { return h->StartCoroutine(Steps(out)); },
       RoutineEnd::Finished, {1, 2, 3}},
      {"throws", [](TeardownHost* h, std::vector<int>& out) { return h->StartCoroutine(StepThenThrow(out)); },
       RoutineEnd::Failed, {1}},
      {"started in OnDestroy of its object", startFromTeardown(false, [](TeardownHost* h) { DestroyImmediate(h->gameObject()); }),
       RoutineEnd::OwnerGone, {1}},
      {"started in OnDisable of its destroyed component", startFromTeardown(true, [](TeardownHost* h) { DestroyImmediate(h); }),
       RoutineEnd::OwnerGone, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* h = GameObject::Create(c.name)->AddComponent<TeardownHost>();
    std::vector<int> out;
    RoutineHandle handle = c.run(h, out);
    ASSERT_TRUE(handle) << "the routine started";
    // Steps needs two frames to finish, so three are enough for a surviving routine to show itself
    // by adding 2 and 3.
    Step(3);
    EXPECT_EQ(out, c.steps) << "no step runs after the end";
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
  // Calling Steps alone runs none of its body, and the refused start does not either, or there
  // would be a 1 here.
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

// Awaiting Inner runs it up to its own wait within the same start call. One Step then logs both
// inner2 and outer2, because the outer continues as soon as the inner ends.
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
  // There is no Step in this test: Immediate ends without waiting, so the outer runs to its end
  // inside StartCoroutine.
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
    // Has no initial value, so it must be set before the first LateUpdate; the test does so right
    // after AddComponent.
    std::vector<std::string>* log;
    void LateUpdate() override { log->push_back("late"); }
  };
  std::vector<std::string> log;
  host->gameObject()->AddComponent<Late>()->log = &log;
  Step();  // Late starts
  // Drops whatever the start-up frame logged, so that the comparison below covers exactly one
  // frame.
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
  // The second frame shows that stepping still works after the throw in the first. The exception
  // ends up as Failed on the handle and does not leave Step.
  Step(2);
  EXPECT_EQ(h.End(), RoutineEnd::Failed);
}

}  // namespace
