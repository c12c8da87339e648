/*
 * Sorts one SDL event at a time into calls on Input, WindowEvents appended to the caller's list,
 * or, for a key press, both. Mouse and touch positions reach Input in the same space, drawable
 * pixels with y up, so the sizes passed in must be those of the current window. The finger slots
 * are the only state kept between events: the down, moves and up of a touch have to pass through
 * the same translator, in order.
 */
#include "engine/gpu/sdl_events.h"

#include <algorithm>

namespace Engine::GpuDetail {

// Matches the key's symbol under the user's layout, not its physical place. None means the engine
// has no use for the key, and Translate then drops the event.
KeyCode KeyFromSdl(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_AC_BACK: return KeyCode::Back;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_F2: return KeyCode::F2;
    case SDLK_F3: return KeyCode::F3;
    case SDLK_F4: return KeyCode::F4;
    case SDLK_F11: return KeyCode::F11;
    case SDLK_PRINTSCREEN: return KeyCode::Print;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    default: return KeyCode::None;
  }
}

void SdlEventTranslator::Translate(const SDL_Event& e, Vector2Int drawable, Vector2Int windowPoints,
                                   std::vector<WindowEvent>& out) {
  // With 800x600 points on a 1600x1200 drawable, point (100, 50) becomes (200, 1100). The floor of
  // 1 keeps a window of zero size from dividing by zero.
  auto toPixels = [&](int x, int y) {
    float sx = static_cast<float>(drawable.x) / static_cast<float>(std::max(windowPoints.x, 1));
    float sy = static_cast<float>(drawable.y) / static_cast<float>(std::max(windowPoints.y, 1));
    return Vector2(static_cast<float>(x) * sx, static_cast<float>(drawable.y) - static_cast<float>(y) * sy);
  };
  switch (e.type) {
    case SDL_QUIT: out.push_back({WindowEvent::Type::CloseRequested}); break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as fingers below
      Input::FeedPointerPosition(toPixels(e.motion.x, e.motion.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Normalised to the window: 0..1 from the top left.
      Vector2 at{e.tfinger.x * static_cast<float>(drawable.x), (1.0f - e.tfinger.y) * static_cast<float>(drawable.y)};
      // A down claims a slot, told whether the primary button is held, a move looks the slot up
      // and an up gives it back.
      int finger = e.type == SDL_FINGERDOWN ? m_fingers.Acquire(e.tfinger.fingerId, Input::GetMouseButton(0))
                   : e.type == SDL_FINGERUP ? m_fingers.Release(e.tfinger.fingerId)
                                            : m_fingers.Find(e.tfinger.fingerId);
      // A negative index is no finger, so the event ends here.
      if (finger < 0) break;
      using Event = Input::FingerEvent;
      Event ev = e.type == SDL_FINGERDOWN ? Event::Down : e.type == SDL_FINGERUP ? Event::Up : Event::Move;
      Input::FeedFinger(finger, ev, at);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      // Every button besides left and right shares index 2.
      int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
      // The position goes first, so that Input has the place of the click when the button changes.
      Input::FeedPointerPosition(toPixels(e.button.x, e.button.y));
      Input::FeedMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      KeyCode code = KeyFromSdl(e.key.keysym.sym);
      if (code == KeyCode::None) break;
      // Auto-repeat yields no further KeyPressed, though each repeat is still fed to Input as
      // down. Releases go to Input alone.
      if (down && !e.key.repeat) out.push_back({WindowEvent::Type::KeyPressed, code, (e.key.keysym.mod & KMOD_ALT) != 0});
      Input::FeedKey(code, down);
      break;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: out.push_back({WindowEvent::Type::FocusLost}); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.push_back({WindowEvent::Type::FocusGained}); break;
        case SDL_WINDOWEVENT_MINIMIZED: out.push_back({WindowEvent::Type::Minimised}); break;
        case SDL_WINDOWEVENT_RESTORED: out.push_back({WindowEvent::Type::Restored}); break;
        default: break;
      }
      break;
    default: break;
  }
}

}  // namespace Engine::GpuDetail
