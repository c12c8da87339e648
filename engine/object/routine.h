#pragma once
// Routines: C++20 coroutines that the engine resumes frame by frame on an owner behaviour.
//
//   Engine::Routine Blink(Light* l) {
//     for (;;) { l->Toggle(); co_await Engine::WaitForSeconds(0.5f); }
//   }
//   StartCoroutine(Blink(light));
//
// The body up to its first wait runs inside StartCoroutine. A routine may wait for the
// next frame, scaled or real seconds, the end of the frame, or another routine
// (`co_await OtherRoutine()` runs it nested; the outer resumes in the frame it ends).
// A routine that is stopped, or whose owner is destroyed or deactivated, is destroyed
// without running its remaining steps.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "engine/base/coroutine.h"

namespace Engine {

enum class RoutineWait { None, NextFrame, ScaledSeconds, RealSeconds, EndOfFrame, Nested };

/// How a routine came to its end.
enum class RoutineEnd { Running, Finished, Stopped, OwnerGone, Failed };

struct WaitForNextFrame {};
struct WaitForSeconds { float seconds; explicit WaitForSeconds(float s) : seconds(s) {} };
struct WaitForSecondsRealtime { float seconds; explicit WaitForSecondsRealtime(float s) : seconds(s) {} };
struct WaitForEndOfFrame {};

struct NestedRoutineAwaiter;

class Routine {
 public:
  struct promise_type;
  using Handle = CoroutineHandle<promise_type>;

  struct promise_type {
    RoutineWait wait = RoutineWait::None;
    double until = 0.0;          // seconds target for the timed waits
    int64_t frame = 0;           // frame count at which the wait was set
    int64_t endOfFrameGen = 0;   // end-of-frame pass generation at which the wait was set
    promise_type* nested = nullptr;
    bool done = false;
    bool failed = false;
    std::string failure;  // what the exception said

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    SuspendAlways initial_suspend() noexcept { return {}; }
    SuspendAlways final_suspend() noexcept { done = true; return {}; }
    void return_void() {}
    void unhandled_exception();

    SuspendAlways await_transform(WaitForNextFrame);
    SuspendAlways await_transform(WaitForSeconds w);
    SuspendAlways await_transform(WaitForSecondsRealtime w);
    SuspendAlways await_transform(WaitForEndOfFrame);
    NestedRoutineAwaiter await_transform(Routine&& r);
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : m_h(std::exchange(o.m_h, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { Reset(); m_h = std::exchange(o.m_h, {}); }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(m_h); }
  bool Done() const { return !m_h || m_h.promise().done; }
  bool Failed() const { return m_h && m_h.promise().failed; }
  /// What the exception that ended it said.
  std::string FailureMessage() const { return m_h ? m_h.promise().failure : std::string(); }

  /// Resumes the innermost waiting step if its wait is over, then every outer routine whose
  /// nested routine just ended. Returns true while the routine has steps left.
  bool Tick(bool endOfFramePass);
  /// Runs the first step (inside the start call).
  void Begin();

  static int64_t EndOfFrameGeneration();
  static void AdvanceEndOfFrameGeneration();

 private:
  friend struct NestedRoutineAwaiter;
  explicit Routine(Handle h) : m_h(h) {}
  void Reset() { if (m_h) { m_h.destroy(); m_h = {}; } }
  Handle m_h;
};

/// Awaiting a routine runs it nested: its first step now, the outer resumes when it ends.
struct NestedRoutineAwaiter {
  Routine inner;
  Routine::promise_type* outer;
  bool await_ready();
  void await_suspend(CoroutineHandle<>) noexcept {}
  void await_resume() noexcept {}
};

inline NestedRoutineAwaiter Routine::promise_type::await_transform(Routine&& r) {
  return NestedRoutineAwaiter{std::move(r), this};
}

class Behaviour;

/// Running routine as seen by whoever started it; Stop() through the owner or the handle.
struct RoutineEntry {
  Routine routine;
  Behaviour* owner = nullptr;
  std::shared_ptr<struct AliveBlock> ownerAlive;
  RoutineEnd end = RoutineEnd::Running;
};

class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineEntry> e) : m_entry(std::move(e)) {}
  bool IsRunning() const { return m_entry && m_entry->end == RoutineEnd::Running; }
  /// Finished, stopped, owner gone or failed; Running while it has steps left.
  RoutineEnd End() const { return m_entry ? m_entry->end : RoutineEnd::Finished; }
  void Stop() const;
  /// False for the empty handle of a routine that could not start.
  explicit operator bool() const { return static_cast<bool>(m_entry); }
  friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) { return a.m_entry == b.m_entry; }

 private:
  friend class RoutineScheduler;
  // Shared so the end state stays readable; the coroutine frame itself is freed when it ends.
  std::shared_ptr<RoutineEntry> m_entry;
};

}  // namespace Engine
