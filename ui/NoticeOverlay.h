#pragma once
// What the game says over everything about itself: "Paused" while the application is paused
// or has lost the focus, a white flash and a short note when a picture was taken.

#include <string>

#include "engine/object/behaviour.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class NoticeOverlay : public Engine::Behaviour {
 public:
  /// Drawn above the screens and pop-ups, below the frame counter.
  static constexpr int SORTING_ORDER = 29000;
  static constexpr float FLASH_SECONDS = 0.3f;

  /// Builds the overlay once; it lives across scene loads.
  static NoticeOverlay* Install();
  static NoticeOverlay* Get();

  /// Shows `text` near the bottom of the screen for `seconds` of real time.
  void ShowNote(const std::string& text, float seconds = 2.0f);
  /// A white flash over the whole screen, fading out.
  void Flash();
  bool PausedShown() const;
  const std::string& Note() const;

  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

 private:
  void ShowPaused();

  Engine::Ref<Engine::GameObject> m_pausedPanel;
  Engine::Ref<Engine::Text> m_note;
  Engine::Ref<Engine::Image> m_flash;
  bool m_paused = false, m_unfocused = false;
  float m_noteLeft = 0.0f, m_flashLeft = 0.0f;
};
