/*
 * Runs one object's movements in turn without per-frame code: PlayNext takes one Step and calls
 * Play, which skips what m_timeOffset passes over and starts the movement it lands in. That
 * movement's end callback stores the left-over time in m_timeOffset and calls PlayNext again.
 * Awake has to fill m_movements first, since both calls return at once on an empty list.
 */
#include "kits/patterns/Pattern.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"

namespace TQGameplay {

void Pattern::Awake() {
  m_movements.clear();
  for (PatternMovement* m : gameObject()->GetComponents<PatternMovement>()) {
    m->JoinPattern();
    m_movements.emplace_back(m);
  }
}

void Pattern::Start() {
  if (m_playOnStart) PlayNext();
}

PatternMovement* Pattern::currentMovement() const {
  if (m_current < 0 || static_cast<size_t>(m_current) >= m_movements.size()) return nullptr;
  return m_movements[static_cast<size_t>(m_current)].get();
}

// A movement that is gone or has a negative duration counts as 0 s, so Play passes over it.
float Pattern::Duration(int index) const {
  PatternMovement* m = m_movements[static_cast<size_t>(index)].get();
  return m ? std::max(m->Duration(), 0.0f) : 0.0f;
}

float Pattern::CycleLength() const {
  float sum = 0.0f;
  for (size_t i = 0; i < m_movements.size(); ++i) sum += Duration(static_cast<int>(i));
  return m_pingpong ? 2.0f * sum : sum;
}

// Ping-pong plays each end twice, once per direction: three movements run 0, 1, 2, 2, 1, 0, 0, 1.
void Pattern::Step() {
  int last = static_cast<int>(m_movements.size()) - 1;
  m_current += m_backWards ? -1 : 1;
  if (m_current > last) {
    if (m_pingpong) {
      m_backWards = true;
      m_current = last;
    } else {
      m_current = 0;
    }
  } else if (m_current < 0) {
    m_current = 0;
    m_backWards = false;
  }
}

void Pattern::PlayNext() {
  if (m_movements.empty()) return;
  Step();
  Play();
}

void Pattern::Play() {
  if (m_movements.empty()) return;
  if (m_current < 0) m_current = 0;
  // One lap of steps visits every movement (both ways when ping-ponging) and so covers a cycle.
  int lap = static_cast<int>(m_movements.size()) * (m_pingpong ? 2 : 1);
  int skipped = 0;
  for (;;) {
    float d = Duration(m_current);
    if (m_timeOffset < 0.0f) {
      // Back into the same movement by its length, as often as the offset asks.
      m_timeOffset = d > 0.0f ? std::fmod(m_timeOffset, d) + d : 0.0f;
      // An exact multiple yields d itself: -4 with d = 2 gives 0 + 2, which means the start.
      if (m_timeOffset >= d) m_timeOffset = 0.0f;
    }
    if (m_timeOffset >= d) {
      m_timeOffset -= d;
      if (++skipped >= lap) {
        // Durations 1 and 2 with offset 10: one lap leaves 7, the remainder by 3 is 1, which
        // passes movement 0 and starts movement 1 at 0.
        float cycle = CycleLength();
        if (!(cycle > 0.0f)) {
          Engine::Log::Error("pattern ", gameObject()->name(), ": every movement lasts 0 s, so the pattern stops");
          m_timeOffset = 0.0f;
          return;
        }
        m_timeOffset = std::fmod(m_timeOffset, cycle);
        skipped = 0;
      }
      Step();
      continue;
    }
    PatternMovement* m = m_movements[static_cast<size_t>(m_current)].get();
    if (!m) {
      Engine::Log::Error("pattern ", gameObject()->name(), ": movement ", m_current, " is gone, so the pattern stops");
      return;
    }
    // The movement keeps the callback and may end after this pattern is gone, so the callback
    // tests the reference first.
    Engine::Ref<Pattern> self(this);
    auto next = [self](float leftOver) {
      if (!self) return;
      self->m_timeOffset = leftOver;
      self->PlayNext();
    };
    if (m_backWards) m->PlayBackwards(next, m_timeOffset, m_speedMultiplier);
    else m->Play(next, m_timeOffset, m_speedMultiplier);
    return;
  }
}

// m_current stays, so a later PlayNext goes on with the movement after the stopped one.
void Pattern::StopPattern() {
  if (PatternMovement* m = currentMovement()) m->Stop(false);
}

void Pattern::Reflect(Engine::TypeBuilder<Pattern>& t) {
  t.Field("m_speedMultiplier", &Pattern::m_speedMultiplier).Field("m_timeOffset", &Pattern::m_timeOffset);
  t.Field("m_pingpong", &Pattern::m_pingpong).Field("m_playOnStart", &Pattern::m_playOnStart);
}

}  // namespace TQGameplay
