#pragma once
// The capture kit: while a finger is held on the touch area the scene's animations, timelines
// and videos run; when it is lifted the animations and timelines slow to a standstill and the
// videos pause; the level-complete signal ends the capture.

#include <vector>

#include "engine/anim_components/animator.h"
#include "engine/base/event.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/object/game_object.h"
#include "engine/timeline/timeline.h"
#include "engine/video/video_player.h"
#include "ui/TouchArea.h"

namespace TQTools {

class CPICompletedEvent : public Engine::Behaviour {
 public:
  static Engine::Event<>& CPILevelComplete();
  /// For wiring to an animation or timeline signal.
  void TriggerCompleteEvent() { SendLevelCompleteEvent(); }
  static void SendLevelCompleteEvent() { CPILevelComplete().Send(); }
};

class CPIAnimationPlayer : public Engine::Behaviour {
 public:
  static void Reflect(Engine::TypeBuilder<CPIAnimationPlayer>& t);
  std::vector<Engine::Ref<Engine::GameObject>> m_gameObjects;
  float m_playStopTime = 0.5f;

  void Awake() override;
  void OnDestroy() override;

  void Event_Input(TQGameplay::TouchArea::PressType press);
  /// Videos play; animations ramp up to full speed; the first call starts the timelines, later
  /// ones ramp the game's time scale up (when there are timelines).
  void Play(float time);
  /// Videos pause; animations ramp down to a standstill; with timelines the time scale too.
  void Stop(float time);

  bool enabledForInput() const { return m_enabled; }
  bool playing() const { return m_playing; }
  /// The speed of the animations now (0..1).
  float speed() const { return m_speed; }
  const std::vector<Engine::Ref<Engine::Animator>>& animators() const { return m_animators; }
  const std::vector<Engine::Ref<Engine::TimelinePlayer>>& directors() const { return m_directors; }
  const std::vector<Engine::Ref<Engine::VideoPlayer>>& videos() const { return m_videos; }

 private:
  void OnLevelComplete() { m_enabled = false; }
  void ApplySpeed(float speed);
  /// Sets the ramp's end value.
  void FinishRamp(float end, bool timeScale);
  /// A ramp in real time from `init` to `end`, setting the value every frame.
  Engine::Routine Ramp(float init, float end, float time, bool timeScale);
  void StartRamp(Engine::RoutineHandle& handle, float end, float time, bool timeScale);

  std::vector<Engine::Ref<Engine::Animator>> m_animators;
  std::vector<Engine::Ref<Engine::TimelinePlayer>> m_directors;
  std::vector<Engine::Ref<Engine::VideoPlayer>> m_videos;
  Engine::RoutineHandle m_speedRamp, m_timeScaleRamp;
  float m_speed = 0.0f;
  bool m_enabled = true;
  bool m_playing = false;
};

}  // namespace TQTools
