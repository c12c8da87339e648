#pragma once
// The settings pop-up: switches for sound effects and haptics, each drawn as an animated
// slider. The switches belong to the audio and haptics managers; the pop-up flips them and
// shows their state. The haptics row is hidden on devices without haptics.

#include "engine/object/game_object.h"
#include "engine/object/type_registry_fwd.h"
#include "ui/PopUpBase.h"
#include "ui/UIAnimator.h"

namespace TQUserInterface {

class PopUpSettings : public TQCore::UI::PopUpBase {
 public:
  static constexpr const char* PREFAB_NAME = "Prefabs/Popups/PopUpSettings";
  static constexpr const char* ANIM_SLIDEON = "SlideOn";
  static constexpr const char* ANIM_SLIDEOFF = "SlideOff";
  static constexpr const char* ANIM_ON = "On";
  static constexpr const char* ANIM_OFF = "Off";

  void Start() override;
  /// Slides the sound switch to the effects' state when something else changed it (the
  /// Music switch turns effects off and on with the music).
  void Update() override;

  void OnSoundTogglePressed();
  void OnHapticTogglePressed();
  void OnClosePressed();
  void OnEmailPressed();
  void OnPrivacyPolicyPressed() {}

  static void Reflect(Engine::TypeBuilder<PopUpSettings>& t);

 private:
  static void PlayButtonSound(bool positive);

  Engine::Ref<TQCore::UI::UIAnimator> m_soundToggle;
  Engine::Ref<Engine::GameObject> m_hapticToggleGroup;
  Engine::Ref<TQCore::UI::UIAnimator> m_hapticToggle;
  Engine::Ref<Engine::GameObject> m_feedbackButton;
  Engine::Ref<Engine::GameObject> m_privacyPolicyButton;
  bool m_shownSFX = true;  // the state the sound switch shows
};

/// Opens the settings pop-up.
class SettingsButton : public Engine::Behaviour {
 public:
  void OnPress();
};

}  // namespace TQUserInterface
