#pragma once
// Chains the pattern movements of its object into an endless sequence, forwards or
// ping-ponging, carrying each movement's left-over time into the next. Movements the carried
// time passes over are skipped in a loop (never by recursion); a time longer than a whole
// cycle is taken modulo the cycle, and a cycle of no length stops the chain with a log line.

#include <vector>

#include "engine/object/behaviour.h"
#include "kits/patterns/PatternMovement.h"

namespace TQGameplay {

class Pattern : public Engine::Behaviour {
 public:
  void Awake() override;
  void Start() override;

  void PlayPattern() { PlayNext(); }
  void PlayNext();
  void Play();
  void StopPattern();

  float m_speedMultiplier = 1.0f;
  float m_timeOffset = 0.0f;
  bool m_pingpong = false;
  bool m_playOnStart = true;

  int current() const { return m_current; }
  bool backwards() const { return m_backWards; }
  const std::vector<Engine::Ref<PatternMovement>>& movements() const { return m_movements; }
  /// The movement playing (null before the first or after a stop on a zero cycle).
  PatternMovement* currentMovement() const;

  static void Reflect(Engine::TypeBuilder<Pattern>& t);

 private:
  void Step();
  float Duration(int index) const;
  /// The time of one whole cycle: the durations once, or twice when ping-ponging.
  float CycleLength() const;

  std::vector<Engine::Ref<PatternMovement>> m_movements;
  int m_current = -1;
  bool m_backWards = false;
};

}  // namespace TQGameplay
