#pragma once
// The capture scene's screens: the canvas that shows the level-complete screen when the
// capture ends, the tutorial hint that fades with the touch, the level-complete screen with
// its continue button, and two small helpers.

#include <functional>
#include <string>

#include "engine/base/event.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/object/game_object.h"
#include "ui/TouchArea.h"

namespace TQTools {

class CPICanvas : public Engine::Behaviour {
 public:
  static void Reflect(Engine::TypeBuilder<CPICanvas>& t);
  Engine::Ref<Engine::GameObject> m_levelCompleteScreen;
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnLevelComplete();
};

class CPIFTUE : public Engine::Behaviour {
 public:
  static constexpr const char* ANIM_CPI_FTUE_IN = "CPI_FTUE_In";
  static constexpr const char* ANIM_CPI_FTUE_OUT = "CPI_FTUE_Out";
  void Awake() override;
  void OnDestroy() override;
  /// The last state asked of the UI animator.
  const std::string& lastPlayed() const { return m_lastPlayed; }

 private:
  void Event_Input(TQGameplay::TouchArea::PressType press);
  void OnLevelComplete() { gameObject()->SetActive(false); }
  void PlayHint(const char* state);
  std::string m_lastPlayed;
};

/// Fades in over APPEAR_SECONDS of unscaled time, so it appears while the scene's time scale
/// is 0; its continue button reloads the scene.
class CPILevelCompleteScreen : public Engine::Behaviour {
 public:
  static constexpr float APPEAR_SECONDS = 0.4f;
  /// What the continue button does: reload the active scene by name unless set.
  std::function<void()> m_reload;

  void OnEnable() override { m_shownFor = 0.0f; }
  void Update() override;
  void PressedContinue();
  /// 0 when just shown, 1 once fully in.
  float appear() const;

 private:
  float m_shownFor = 0.0f;
};

class EventPropagator : public Engine::Behaviour {
 public:
  Engine::Event<const std::string&> m_event;
  void PropagateEvent(const std::string& eventName) { m_event.Send(eventName); }
};

/// Only wanted in the editor's desktop preview: removes itself when it starts.
class DesktopApp : public Engine::Behaviour {
 public:
  void Start() override;
};

}  // namespace TQTools
