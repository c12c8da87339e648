/*
 * These components all write one global time scale, so the latest write wins.
 */
#include "motion/TimeScaleComponents.h"

#include "engine/base/time.h"

using Engine::Time;

void TimeStopper::Awake() {
  // Read before the write below, or 0 would be restored later.
  m_timeScale = Time::timeScale();
  Time::SetTimeScale(0.0f);
}
void TimeStopper::Update() { Time::SetTimeScale(0.0f); }
void TimeStopper::OnDestroy() { Time::SetTimeScale(m_timeScale); }

void SlowmoToggler::Slowmo(bool slowmo) { Time::SetTimeScale(slowmo ? 0.25f : 1.0f); }

namespace TQCore::UI {

void PauseTimeScale::Awake() {
  ++m_pauseCount;
  Time::SetTimeScale(0.0f);
}

void PauseTimeScale::OnDestroy() {
  --m_pauseCount;
  // The count is shared: with two pausers, destroying one leaves 1 and time stays stopped.
  if (m_pauseCount <= 0) Time::SetTimeScale(1.0f);
}

}  // namespace TQCore::UI
