#include "ui/FrameCounterWidget.h"

#include <cmath>
#include <numeric>

#include "engine/base/format.h"
#include "engine/base/time.h"
#include "engine/object/game_object.h"

int64_t FrameCounterWidget::NowMs() {
  // The engine's real clock: the wall clock when playing, the simulated one when headless.
  return static_cast<int64_t>(std::llround(Engine::Time::realtimeSinceStartup() * 1000.0));
}

void FrameCounterWidget::Awake() {
  m_text = Engine::Ref<Engine::Text>(GetComponent<Engine::Text>());
  m_lastTime = NowMs();
}

void FrameCounterWidget::Update() {
  int64_t now = NowMs();
  int64_t elapsed = now - m_lastTime;
  // Two updates within the same millisecond have no rate to show.
  if (elapsed <= 0) return;
  m_fps.push_front(1.0f / (static_cast<float>(elapsed) / 1000.0f));
  if (m_fps.size() > MAX_SAMPLES) m_fps.pop_back();
  float mean = std::accumulate(m_fps.begin(), m_fps.end(), 0.0f) / static_cast<float>(m_fps.size());
  if (m_text) m_text->SetText("FPS: " + Engine::Format::Number(mean, "#.##"));
  m_lastTime = now;
}
