#pragma once
// The frame counter on a canvas of its own, drawn above every other, in the top-left corner of
// the screen, kept across scene loads. Off until asked for; F3 toggles it in a window.

#include "ui/FrameCounterWidget.h"

class FrameCounterOverlay {
 public:
  /// Above the sorting order of every canvas of the game.
  static constexpr int SORTING_ORDER = 30000;

  /// Shows the counter when it is hidden and hides it when shown; true when it is now shown.
  static bool Toggle();
  static bool IsShown();
  /// The counter while it is shown, else null.
  static FrameCounterWidget* Widget();
};
