#pragma once
// The base component of every full screen. Its two button handlers leave the screen, by the
// way the screen stack gave it when it made the screen.

#include <functional>
#include <string>

#include "engine/object/behaviour.h"

namespace TQUserInterface {

class Screen : public Engine::Behaviour {
 public:
  /// The back button: pops the top screen.
  void OnBackPressed();
  /// A click on the dimmed backdrop: pops the top screen.
  void OnBlackClicked();

  /// Resource path of the template the screen was made from ("Prefabs/Screens/Screen-GameScreen");
  /// empty for a template made in code.
  const std::string& ResourcePath() const { return m_resourcePath; }

 private:
  friend class ScreenManager;
  std::string m_resourcePath;
  std::function<void()> m_leave;
};

}  // namespace TQUserInterface
