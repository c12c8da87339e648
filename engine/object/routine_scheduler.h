#pragma once
// The engine's one routine scheduler. Behaviours start and stop their routines through it;
// the frame loop resumes them after the update pass and at the end of the frame.
//
// How each routine ends (RoutineHandle::End):
//   Finished   its body ran to the end
//   Stopped    Stop() on the handle or the owner, or the owner was destroyed or deactivated
//   Failed     an exception escaped it; the owner is reported and disabled
//   OwnerGone  the owner died or left the hierarchy without stopping it: a routine started
//              while the owner is torn down (from its OnDisable or OnDestroy)

#include <cstddef>

#include "engine/object/routine.h"

namespace Engine {

class RoutineScheduler {
 public:
  /// Runs the first step now; an empty handle when there is nothing to run or the owner is
  /// inactive or destroyed. A null owner runs until it ends or is stopped.
  static RoutineHandle Start(Behaviour* owner, Routine r);
  static void Stop(const RoutineHandle& h);
  static void StopAllOf(const Behaviour* owner);
  static void TickFrame();       // after Update
  static void TickEndOfFrame();  // after rendering
  static size_t RunningCount();
  /// Stops and drops every routine (the world's reset).
  static void Clear();
};

}  // namespace Engine
