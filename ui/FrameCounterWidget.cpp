#include "ui/FrameCounterWidget.h"

#include "engine/base/format.h"
#include "engine/base/time.h"
#include "engine/object/game_object.h"

namespace {

// The engine's real clock: the wall clock when playing, the simulated one when headless.
double Now() { return Engine::Time::realtimeSinceStartup(); }

}  // namespace

void FrameCounterWidget::Awake() {
  m_text = Engine::Ref<Engine::Text>(GetComponent<Engine::Text>());
  m_frames.push_front(Now());
}

void FrameCounterWidget::Update() {
  const double now = Now();
  // Frames counted over a span of time, not a mean of per-frame rates: uneven frames would
  // make that read high, and whole milliseconds would round every rate.
  m_frames.push_front(now);
  while (m_frames.size() > 2 && now - m_frames[m_frames.size() - 2] >= WINDOW_SECONDS) m_frames.pop_back();
  const double span = now - m_frames.back();
  if (span <= 0.0) return;
  const double fps = static_cast<double>(m_frames.size() - 1) / span;
  if (m_text) m_text->SetText("FPS: " + Engine::Format::Number(fps, "#.##"));
}
