#pragma once
// A frames-per-second read-out: the mean of the last 30 frames' rates.

#include <cstdint>
#include <deque>

#include "engine/object/behaviour.h"
#include "engine/ui/text.h"

class FrameCounterWidget : public Engine::Behaviour {
 public:
  static constexpr size_t MAX_SAMPLES = 30;

  void Awake() override;
  void Update() override;
  const std::deque<float>& samples() const { return m_fps; }

 private:
  static int64_t NowMs();

  Engine::Ref<Engine::Text> m_text;
  int64_t m_lastTime = 0;
  std::deque<float> m_fps;  // newest first
};
