#pragma once
// What a window tells the application between two frames, in the engine's terms. Pointer,
// touch and key input does not come this way: the window feeds it to Input directly.

#include "engine/input/input.h"

namespace Engine {

struct WindowEvent {
  enum class Type {
    CloseRequested,  // the user closed the window (or the window manager asked it to)
    FocusLost,
    FocusGained,
    Minimised,
    Restored,
    KeyPressed,  // a key went down (auto-repeat excluded), for the application's own shortcuts
  };
  Type type = Type::CloseRequested;
  /// KeyPressed: the key (only keys the engine has a code for are reported).
  KeyCode key = KeyCode::None;
  /// KeyPressed: an Alt key was held.
  bool alt = false;
};

}  // namespace Engine
