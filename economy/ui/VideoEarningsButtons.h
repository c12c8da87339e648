#pragma once
// A row of reward buttons: a plain "collect" shown after a delay, and slots for "double" and
// "triple" that stay hidden here. Every press reports its kind to the handler it was armed
// with and plays the positive button sound.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "engine/object/behaviour.h"
#include "engine/object/routine.h"
#include "engine/object/type_registry_fwd.h"

namespace Engine {
class Button;
class Text;
}  // namespace Engine

namespace TQCore::UI {
class UIAnimator;
}

namespace TQGameplay {

class VideoEarningsButtons : public Engine::Behaviour {
 public:
  enum class ButtonTypePressed : int32_t { COLLECT = 1, DOUBLE = 2, TRIPLE = 3 };
  using ButtonHandler = std::function<void(ButtonTypePressed)>;

  /// One button of the row; every part is optional.
  struct ButtonConfig {
    Engine::Ref<TQCore::UI::UIAnimator> m_anim;
    Engine::Ref<Engine::Text> m_text;
    Engine::Ref<Engine::Button> m_button;
    Engine::Ref<Engine::GameObject> m_visual;

    void SetActive(bool active) const;
    void SetButtonText(const std::string& text) const;
    void SetButtonInteractable(bool interactable) const;
    void PlayAnimation(const std::string& anim) const;
    /// m_visual is present and active.
    bool IsShown() const;

    static void Reflect(Engine::TypeBuilder<ButtonConfig>& t);
  };

  /// Stores the amount and handler, hides the double and triple buttons and shows the
  /// collect button on the next frame.
  void Config(int64_t amount, ButtonHandler onButtonClicked);
  /// Hides the collect button, then shows it after `delay` seconds of real time (from the
  /// next frame on, however small the delay).
  void ShowCollectButton(float delay);
  void OnCollectPressed() { OnButtonPressed(ButtonTypePressed::COLLECT); }
  void OnDoublePressed() { OnButtonPressed(ButtonTypePressed::DOUBLE); }
  void OnTriplePressed() { OnButtonPressed(ButtonTypePressed::TRIPLE); }
  bool HasInternetConnection() const { return true; }

  int64_t amount() const { return m_amount; }
  ButtonTypePressed rewardPressed() const { return m_rewardPressed; }
  const ButtonConfig& collectButton() const { return m_collectButton; }
  const ButtonConfig& doubleButton() const { return m_doubleButton; }
  const ButtonConfig& tripleButton() const { return m_tripleButton; }

  static void Reflect(Engine::TypeBuilder<VideoEarningsButtons>& t);

 private:
  void OnButtonPressed(ButtonTypePressed type);
  Engine::Routine ShowAfter(float delay);

  ButtonConfig m_doubleButton;
  ButtonConfig m_tripleButton;
  ButtonConfig m_collectButton;
  int64_t m_amount = 0;
  ButtonTypePressed m_rewardPressed = ButtonTypePressed::COLLECT;
  ButtonHandler m_onButtonClicked;
  Engine::RoutineHandle m_collectRoutine;
};

/// "COLLECT", "DOUBLE" or "TRIPLE"; "" for any other value.
const char* ToString(VideoEarningsButtons::ButtonTypePressed type);

}  // namespace TQGameplay

namespace Engine {

template <> struct EnumNames<TQGameplay::VideoEarningsButtons::ButtonTypePressed> {
  using T = TQGameplay::VideoEarningsButtons::ButtonTypePressed;
  static constexpr bool available = true;
  static constexpr std::array<std::pair<T, const char*>, 3> names{
      {{T::COLLECT, "COLLECT"}, {T::DOUBLE, "DOUBLE"}, {T::TRIPLE, "TRIPLE"}}};
};

}  // namespace Engine
