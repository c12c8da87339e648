/*
 * Advances a clock each frame, up or down, writes it to the label and then fires at most one time
 * action when the whole second has changed. The action list is consumed from the front, so it
 * relies on the descending order made in Awake.
 */
#include "ui/TimerWidget.h"

#include <algorithm>
#include <cmath>

#include "engine/base/format.h"
#include "engine/base/time.h"
#include "engine/object/type_registry.h"

namespace TQGameplay {

void TimerWidget::Awake() {
  // Actions with equal times keep their listed order. Entries added after this are not sorted.
  std::stable_sort(m_timeActions.begin(), m_timeActions.end(), [](const TimeAction& a, const TimeAction& b) { return a.time > b.time; });
}

void TimerWidget::StartTimer() {
  m_timer = 0.0f;
  m_running = true;
  m_countDown = false;
}

void TimerWidget::StartCountDown(float seconds, Callback callback) {
  m_time = m_timer = seconds;
  m_running = true;
  m_countDown = true;
  m_countDownFinishedCallback = std::move(callback);
}

void TimerWidget::Reset() { m_timer = m_countDown ? 0.0f : m_time; }

std::string TimerWidget::FormatTime(float seconds, Format format) {
  auto s = static_cast<int64_t>(std::floor(seconds));
  switch (format) {
    case Format::SECONDS_PLUS_1:
      return std::to_string(s + 1);
    case Format::SECONDS:
      return std::to_string(s);
    case Format::MINUTES_SECONDS:
      break;
  }
  // 125.7 seconds gives s = 125, so 2 minutes and 125 % 60 = 5 seconds.
  auto minutes = static_cast<int64_t>(std::floor(seconds / 60.0f));
  return Engine::Format::Number(minutes, "00") + ":" + Engine::Format::Number(s % 60, "00");
}

void TimerWidget::Update() {
  if (m_running) {
    if (!m_countDown) {
      m_timer += Engine::Time::deltaTime();
    } else {
      m_timer -= Engine::Time::deltaTime();
      if (m_timer <= 0.0f) {
        m_timer = 0.0f;
        // Cleared before the callback, so a handler that asks IsRunning gets false.
        m_running = false;
        if (m_countDownFinishedCallback) m_countDownFinishedCallback();
      }
    }
  }
  int s = static_cast<int>(std::floor(m_timer));
  if (Engine::Text* d = m_display.get()) d->SetText(FormatTime(m_timer, m_displayFormat));
  if (!m_timeActions.empty() && s != m_lastSecond) {
    // In a countdown from 12 with actions at 10 and 5, nothing fires at 12 or 11, then one fires
    // at 10 and the other at 5. Two actions at 10 fire at 10 and 9.
    if (m_timeActions.front().time >= s) {
      s_actionTime = s;
      // Taken out of the list before it is invoked, so the handler may change the list and the
      // action cannot fire twice.
      TimeAction fired = std::move(m_timeActions.front());
      m_timeActions.erase(m_timeActions.begin());
      fired.action.Invoke();
    }
  }
  m_lastSecond = s;
}

void TimerWidget::Reflect(Engine::TypeBuilder<TimerWidget>& t) {
  t.Field("m_display", &TimerWidget::m_display)
      .Field("m_displayFormat", &TimerWidget::m_displayFormat)
      .Field("m_timeActions", &TimerWidget::m_timeActions);
}

void TimeAction::Reflect(Engine::TypeBuilder<TimeAction>& t) {
  t.Field("time", &TimeAction::time).Field("action", &TimeAction::action);
}

}  // namespace TQGameplay
