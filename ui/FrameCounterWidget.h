#pragma once
// A frames-per-second read-out: the frames counted over the last second of the real clock.

#include <deque>

#include "engine/object/behaviour.h"
#include "engine/ui/text.h"

class FrameCounterWidget : public Engine::Behaviour {
 public:
  /// Seconds of frames the rate is counted over.
  static constexpr double WINDOW_SECONDS = 1.0;

  void Awake() override;
  void Update() override;
  /// Real times of the frames in the window, newest first.
  const std::deque<double>& samples() const { return m_frames; }

 private:
  Engine::Ref<Engine::Text> m_text;
  std::deque<double> m_frames;
};
