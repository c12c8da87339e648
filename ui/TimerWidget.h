#pragma once
// A count-up or countdown clock, shown on an optional text label, with actions that fire
// when the clock passes given whole seconds (largest first, one per changed second).

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

namespace TQGameplay {

struct TimeAction {
  int32_t time = 0;
  Engine::UiEvent action;
  static void Reflect(Engine::TypeBuilder<TimeAction>& t);
};

class TimerWidget : public Engine::Behaviour {
 public:
  using Callback = std::function<void()>;
  enum class Format : int32_t { MINUTES_SECONDS = 0, SECONDS = 1, SECONDS_PLUS_1 = 2 };

  /// The whole second at which the last time action fired (for the actions' handlers).
  static int ActionTime() { return s_actionTime; }

  void SetDisplay(Engine::Text* display) { m_display = Engine::Ref<Engine::Text>(display); }
  bool IsRunning() const { return m_running; }
  float GetTime() const { return m_timer; }
  void StartTimer();
  void ResumeTimer() { m_running = true; }
  void PauseTimer() { m_running = false; }
  /// A countdown goes to 0, a count-up timer to the last countdown's start (0 if none).
  void Reset();
  void StartCountDown(float seconds, Callback callback = {});
  void AddTime(float seconds) { m_timer += seconds; }

  void Awake() override;
  void Update() override;

  std::vector<TimeAction>& timeActions() { return m_timeActions; }
  /// The display text for a time, in a format.
  static std::string FormatTime(float seconds, Format format);

  static void Reflect(Engine::TypeBuilder<TimerWidget>& t);

 private:
  Engine::Ref<Engine::Text> m_display;
  Format m_displayFormat = Format::MINUTES_SECONDS;
  std::vector<TimeAction> m_timeActions;
  float m_timer = 0.0f;
  bool m_running = false;
  bool m_countDown = false;
  float m_time = 0.0f;
  int m_lastSecond = -1;
  Callback m_countDownFinishedCallback;
  static inline int s_actionTime = 0;
};

}  // namespace TQGameplay

template <> struct Engine::EnumNames<TQGameplay::TimerWidget::Format> {
  static constexpr bool available = true;
  static constexpr std::array<std::pair<TQGameplay::TimerWidget::Format, const char*>, 3> names{{
      {TQGameplay::TimerWidget::Format::MINUTES_SECONDS, "MINUTES_SECONDS"},
      {TQGameplay::TimerWidget::Format::SECONDS, "SECONDS"},
      {TQGameplay::TimerWidget::Format::SECONDS_PLUS_1, "SECONDS_PLUS_1"},
  }};
};
