/*
 * Runs a scene's animators, timelines and videos from touch. Awake subscribes to the input and
 * level-complete events and gathers the players under the given roots; presses then lead to Play
 * and releases to Stop. Both use StartRamp, which sets an end value at once or starts a coroutine
 * that eases towards it. Animator speed and the global time scale have separate handles, so they
 * can ramp side by side. Level completion only shuts off input, so a running ramp carries on.
 */
#include "devtools/capture/CPIAnimationPlayer.h"

#include <algorithm>

#include "engine/base/time.h"
#include "engine/object/type_registry.h"

namespace TQTools {

using TQGameplay::TouchArea;

Engine::Event<>& CPICompletedEvent::CPILevelComplete() {
  static Engine::Event<> s_event;
  return s_event;
}

void CPIAnimationPlayer::Awake() {
  TouchArea::Input.Add(Engine::Delegate<void(TouchArea::PressType)>::Bind<&CPIAnimationPlayer::Event_Input>(this));
  CPICompletedEvent::CPILevelComplete().Add(Engine::Delegate<void()>::Bind<&CPIAnimationPlayer::OnLevelComplete>(this));
  for (const auto& root : m_gameObjects) {
    Engine::GameObject* go = root.get();
    if (!go) continue;
    // If one root lies below another, their shared components are gathered twice.
    for (auto* a : go->GetComponentsInChildren<Engine::Animator>(true)) m_animators.emplace_back(a);
    for (auto* d : go->GetComponentsInChildren<Engine::TimelinePlayer>(true)) m_directors.emplace_back(d);
    for (auto* v : go->GetComponentsInChildren<Engine::VideoPlayer>(true)) m_videos.emplace_back(v);
  }
  // Holds the animators at speed 0 until the first press. m_playing is still false, so this leaves
  // the time scale alone; the next line resets that global value.
  Stop(0.0f);
  Engine::Time::SetTimeScale(1.0f);
}

void CPIAnimationPlayer::OnDestroy() {
  // The delegates are rebuilt with the same target and method as in Awake so that they match. Both
  // events are static and outlive this object.
  TouchArea::Input.Remove(Engine::Delegate<void(TouchArea::PressType)>::Bind<&CPIAnimationPlayer::Event_Input>(this));
  CPICompletedEvent::CPILevelComplete().Remove(Engine::Delegate<void()>::Bind<&CPIAnimationPlayer::OnLevelComplete>(this));
}

void CPIAnimationPlayer::Event_Input(TouchArea::PressType press) {
  if (!m_enabled) return;
  if (press == TouchArea::PressType::DOWN) Play(m_playStopTime);
  else Stop(m_playStopTime);
}

void CPIAnimationPlayer::ApplySpeed(float speed) {
  m_speed = speed;
  for (const auto& a : m_animators)
    if (Engine::Animator* animator = a.get()) animator->SetSpeed(speed);
}

void CPIAnimationPlayer::FinishRamp(float end, bool timeScale) {
  if (timeScale) Engine::Time::SetTimeScale(end);
  else ApplySpeed(end);
}

void CPIAnimationPlayer::Play(float time) {
  // Videos do not ramp: they play and pause with the press.
  for (const auto& v : m_videos)
    if (Engine::VideoPlayer* video = v.get()) video->Play();
  StartRamp(m_speedRamp, 1.0f, time, false);
  if (!m_playing) {
    for (const auto& d : m_directors)
      if (Engine::TimelinePlayer* director = d.get()) director->Play();
  } else if (!m_directors.empty()) {
    StartRamp(m_timeScaleRamp, 1.0f, time, true);
  }
  // Never cleared again: it means the timelines were started, not that they are moving now.
  m_playing = true;
}

void CPIAnimationPlayer::Stop(float time) {
  for (const auto& v : m_videos)
    if (Engine::VideoPlayer* video = v.get()) video->Pause();
  StartRamp(m_speedRamp, 0.0f, time, false);
  if (m_playing && !m_directors.empty()) StartRamp(m_timeScaleRamp, 0.0f, time, true);
}

void CPIAnimationPlayer::StartRamp(Engine::RoutineHandle& handle, float end, float time, bool timeScale) {
  // A new ramp replaces the one still running and starts from where that one got to, so a
  // quick release does not jump back to full speed first.
  if (handle.IsRunning()) handle.Stop();
  const float init = timeScale ? Engine::Time::timeScale() : m_speed;
  // An immediate change needs no coroutine, which is how Stop(0) in Awake takes effect at once.
  if (time <= 0.0f || !isActiveAndEnabled()) {
    FinishRamp(end, timeScale);
    return;
  }
  handle = StartCoroutine(Ramp(init, end, time, timeScale));
}

Engine::Routine CPIAnimationPlayer::Ramp(float init, float end, float time, bool timeScale) {
  float timer = 0.0f;
  while (timer < time) {
    // From 0.4 to 0 over 0.5 seconds, a timer of 0.25 gives 0.4 + 0.5 * (0 - 0.4) = 0.2.
    const float value = init + std::clamp(timer / time, 0.0f, 1.0f) * (end - init);
    if (timeScale) Engine::Time::SetTimeScale(value);
    else ApplySpeed(value);
    // Scaled time would stand still at a time scale of 0, and a ramp up from there would never
    // end.
    timer += Engine::Time::unscaledDeltaTime();
    co_await Engine::WaitForNextFrame{};
  }
  // The loop's last value falls short of the end, so the exact one is set here.
  FinishRamp(end, timeScale);
}

void CPIAnimationPlayer::Reflect(Engine::TypeBuilder<CPIAnimationPlayer>& t) {
  t.Field("m_gameObjects", &CPIAnimationPlayer::m_gameObjects);
  t.Field("m_playStopTime", &CPIAnimationPlayer::m_playStopTime);
}

}  // namespace TQTools
