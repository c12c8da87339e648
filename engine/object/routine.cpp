/*
 * Each co_await in a routine body records in its promise what it waits for, and Tick later checks
 * that record against Time or the end-of-frame counter. Only the innermost routine of a nested
 * chain is tested; when it ends, control climbs outward through the routines that awaited it.
 * Begin runs a body to its first wait before any ticking.
 */
#include "engine/object/routine.h"

#include <algorithm>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/object/object.h"

namespace Engine {

namespace {
int64_t g_endOfFrameGen = 0;
}  // namespace

int64_t Routine::EndOfFrameGeneration() { return g_endOfFrameGen; }
void Routine::AdvanceEndOfFrameGeneration() { ++g_endOfFrameGen; }

void Routine::promise_type::unhandled_exception() {
  failed = true;
  try {
    // The coroutine calls this from inside its own catch handler, so a bare rethrow recovers the
    // active exception and its message.
    throw;
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "an exception of unknown type";
  }
}

SuspendAlways Routine::promise_type::await_transform(WaitForNextFrame) {
  wait = RoutineWait::NextFrame;
  frame = Time::frameCount();
  return {};
}
SuspendAlways Routine::promise_type::await_transform(WaitForSeconds w) {
  wait = RoutineWait::ScaledSeconds;
  // At time 2.0 a wait of 0.5 stores 2.5, which WaitIsOver accepts from 2.499999 on.
  until = Time::time() + static_cast<double>(w.seconds);
  frame = Time::frameCount();
  return {};
}
SuspendAlways Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  wait = RoutineWait::RealSeconds;
  until = Time::realtimeSinceStartup() + static_cast<double>(w.seconds);
  frame = Time::frameCount();
  return {};
}
SuspendAlways Routine::promise_type::await_transform(WaitForEndOfFrame) {
  wait = RoutineWait::EndOfFrame;
  endOfFrameGen = g_endOfFrameGen;
  return {};
}

bool NestedRoutineAwaiter::await_ready() {
  inner.Begin();
  // An inner routine that ended without waiting lets the outer one carry on without suspending.
  if (inner.Done()) return true;
  outer->wait = RoutineWait::Nested;
  outer->nested = &inner.m_h.promise();
  return false;
}

void Routine::Begin() {
  if (m_h && !m_h.promise().done) m_h.resume();
}

namespace {
// Frame times are sums of rounded steps; a wait that is due within a microsecond is due.
constexpr double WAIT_SLACK = 1e-6;

bool WaitIsOver(const Routine::promise_type& p, bool endOfFramePass) {
  switch (p.wait) {
    case RoutineWait::None: return !endOfFramePass;
    case RoutineWait::NextFrame: return !endOfFramePass && Time::frameCount() > p.frame;
    // A timed wait is checked from the next frame on, like every other frame-based wait.
    case RoutineWait::ScaledSeconds: return !endOfFramePass && Time::frameCount() > p.frame && Time::time() >= p.until - WAIT_SLACK;
    case RoutineWait::RealSeconds:
      return !endOfFramePass && Time::frameCount() > p.frame && Time::realtimeSinceStartup() >= p.until - WAIT_SLACK;
    // A wait set at generation 5 ends in a pass at 6; waiting again in that pass records 6 and so
    // holds until 7.
    case RoutineWait::EndOfFrame: return endOfFramePass && g_endOfFrameGen > p.endOfFrameGen;
    case RoutineWait::Nested: return false;
  }
  return false;
}
}  // namespace

bool Routine::Tick(bool endOfFramePass) {
  if (Done()) return false;
  // Walk down to the innermost running step.
  std::vector<promise_type*> chain{&m_h.promise()};
  while (chain.back()->wait == RoutineWait::Nested && chain.back()->nested) chain.push_back(chain.back()->nested);
  promise_type* inner = chain.back();
  if (!WaitIsOver(*inner, endOfFramePass)) return true;
  // Cleared before resuming, because the body may record its next wait during the resume.
  inner->wait = RoutineWait::None;
  Handle::from_promise(*inner).resume();
  // An ended nested routine resumes its outer one in the same pass.
  for (size_t i = chain.size() - 1; i > 0 && chain[i]->done; --i) {
    promise_type* outer = chain[i - 1];
    outer->wait = RoutineWait::None;
    // Resuming the outer routine destroys the awaiter that owns the inner frame, so the pointer
    // must be dropped first.
    outer->nested = nullptr;
    Handle::from_promise(*outer).resume();
  }
  return !Done();
}

}  // namespace Engine
