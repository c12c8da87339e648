#pragma once
// A bot that plays as a person would: it starts the game, buys what it can afford through the
// upgrade buttons' purchase path, and drags equal wheels onto each other with the pointer.

#include "engine/base/math.h"
#include "engine/loop/application.h"

namespace Millrace {

class Autoplay : public Engine::EngineSystem {
 public:
  void PollEvents() override;

 private:
  bool TryStart();
  bool TryBuy();
  bool TryMerge();
  enum class Phase { Idle, Dragging } m_phase = Phase::Idle;
  Engine::Vector2 m_from, m_to;
  int m_dragFrame = 0;
  int64_t m_nextActionFrame = 30;
};

}  // namespace Millrace
