/*
 * Keeps started routines in one global list and resumes the due ones in a frame pass and an
 * end-of-frame pass. Stopping only marks the shared entry; the coroutine frame is destroyed later,
 * when a pass cleans up or the list is cleared, so a routine can stop itself from inside its own
 * step. Handles share the entry and can read the end state after the frame is gone.
 */
#include "engine/object/routine_scheduler.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/base/log.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"

namespace Engine {

namespace {
std::vector<std::shared_ptr<RoutineEntry>> g_entries;

bool OwnerGone(const RoutineEntry& e) {
  if (!e.owner) return false;
  // The alive block is tested before owner is used, since the raw pointer may outlive its object.
  if (!e.ownerAlive || !e.ownerAlive->object) return true;
  return !e.owner->gameObject() || !e.owner->gameObject()->activeInHierarchy();
}

// A routine that failed takes its owner out of the game, as a failed update does.
void EndRoutine(RoutineEntry& e) {
  if (!e.routine.Failed()) {
    e.end = RoutineEnd::Finished;
    return;
  }
  e.end = RoutineEnd::Failed;
  // Checked again here, because the last step may have destroyed the owner.
  if (e.owner && e.ownerAlive && e.ownerAlive->object) ReportBehaviourFault(e.owner, "a routine", e.routine.FailureMessage());
  else Log::Error("routine failed: ", e.routine.FailureMessage());
}

void Tick(bool endOfFrame) {
  // Fixed up front: a routine started during this pass has already run its first step in Start and
  // waits for the next pass.
  size_t n = g_entries.size();
  for (size_t i = 0; i < n; ++i) {
    // A copy of the pointer, not a reference, since a Start inside the step can reallocate
    // g_entries.
    std::shared_ptr<RoutineEntry> e = g_entries[i];
    if (e->end != RoutineEnd::Running) continue;
    if (OwnerGone(*e)) {
      e->end = RoutineEnd::OwnerGone;
      continue;
    }
    if (!e->routine.Tick(endOfFrame)) EndRoutine(*e);
  }
  // Frames of ended routines are destroyed here, outside their own steps.
  std::vector<std::shared_ptr<RoutineEntry>> ended;
  auto it = std::stable_partition(g_entries.begin(), g_entries.end(),
                                  [](const auto& e) { return e->end == RoutineEnd::Running; });
  ended.assign(std::make_move_iterator(it), std::make_move_iterator(g_entries.end()));
  // Ended entries leave the list before their frames are destroyed, so destructors in those frames
  // may call the scheduler without disturbing the loop.
  g_entries.erase(it, g_entries.end());
  for (auto& e : ended) e->routine = Routine{};
}
}  // namespace

RoutineHandle RoutineScheduler::Start(Behaviour* owner, Routine r) {
  if (!r.Valid()) return {};
  if (owner && (!owner->IsAlive() || !owner->gameObject() || !owner->gameObject()->activeInHierarchy())) {
    Log::Warning("routine not started: its owner '", owner->IsAlive() ? owner->name() : std::string("(destroyed)"),
                 "' is inactive or destroyed");
    return {};
  }
  auto entry = std::make_shared<RoutineEntry>();
  entry->owner = owner;
  if (owner) entry->ownerAlive = owner->AliveToken();
  entry->routine = std::move(r);
  // Listed before its first step, so that a StopAllOf made from that step finds it.
  g_entries.push_back(entry);
  entry->routine.Begin();
  // A Stopped state set during the first step is kept.
  if (entry->end == RoutineEnd::Running && entry->routine.Done()) EndRoutine(*entry);
  return RoutineHandle{entry};
}

void RoutineScheduler::Stop(const RoutineHandle& h) {
  if (h.m_entry && h.m_entry->end == RoutineEnd::Running) h.m_entry->end = RoutineEnd::Stopped;
}

void RoutineScheduler::StopAllOf(const Behaviour* owner) {
  for (auto& e : g_entries)
    if (e->owner == owner && e->end == RoutineEnd::Running) e->end = RoutineEnd::Stopped;
}

void RoutineScheduler::TickFrame() { Tick(false); }

void RoutineScheduler::TickEndOfFrame() {
  // Advanced before the pass, so that waits set since the last pass are older than the current
  // generation and end now.
  Routine::AdvanceEndOfFrameGeneration();
  Tick(true);
}

size_t RoutineScheduler::RunningCount() {
  return static_cast<size_t>(std::count_if(g_entries.begin(), g_entries.end(),
                                           [](const auto& e) { return e->end == RoutineEnd::Running; }));
}

void RoutineScheduler::Clear() {
  // Moved to a local first, so destructors run below do not change the list being walked.
  auto all = std::move(g_entries);
  g_entries.clear();
  for (auto& e : all) {
    if (e->end == RoutineEnd::Running) e->end = RoutineEnd::Stopped;
    e->routine = Routine{};
  }
}

void RoutineHandle::Stop() const { RoutineScheduler::Stop(*this); }

}  // namespace Engine
