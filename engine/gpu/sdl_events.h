#pragma once
// SDL's events in the engine's terms, for the window context: the mouse is finger 0 (the right
// button the secondary one), touches are fingers (the first one down while the mouse is free is
// finger 0), keys the engine has a code for are fed to Input; closing, focus, minimising and key
// presses come back as WindowEvents.

#include <SDL.h>

#include <vector>

#include "engine/base/math.h"
#include "engine/gpu/window_events.h"
#include "engine/input/input.h"

namespace Engine::GpuDetail {

KeyCode KeyFromSdl(SDL_Keycode key);

class SdlEventTranslator {
 public:
  /// Feeds Input what `e` says about the pointer, touches and keys, and appends the rest to
  /// `out`. Pointer positions arrive in window points (`windowPoints` the window's size) and are
  /// given to Input in drawable pixels (`drawable`), y up.
  void Translate(const SDL_Event& e, Vector2Int drawable, Vector2Int windowPoints, std::vector<WindowEvent>& out);

 private:
  FingerSlots m_fingers;
};

}  // namespace Engine::GpuDetail
