#pragma once
// The base component of every full screen. Its two button handlers leave the screen.

#include "engine/object/behaviour.h"

namespace TQUserInterface {

class Screen : public Engine::Behaviour {
 public:
  /// The back button: pops the top screen.
  void OnBackPressed();
  /// A click on the dimmed backdrop: pops the top screen.
  void OnBlackClicked();
};

}  // namespace TQUserInterface
