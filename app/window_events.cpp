/*
 * Drains SDL's event queue into the engine's input, screen and application calls, and ends the
 * frame by presenting it. PollEvents refreshes the screen size before it reads events, because
 * pointer and finger positions are scaled by it. Mouse events that SDL makes up from touches are
 * dropped, so a touch reaches the engine only through its finger slot. The screenshot key just
 * sets a flag, which EndFrame turns into a queued picture before Present.
 */
#include "app/window_events.h"

#include <SDL.h>

#include <chrono>
#include <ctime>

#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/ui/rect_transform.h"
#include "ui/FrameCounterOverlay.h"

namespace Millrace {

namespace {
// Keys outside this list become None, which PollEvents does not pass on, so a new key needs a case
// here before the engine sees it. F3 has none and works only as a shortcut.
Engine::KeyCode MapKey(SDL_Keycode k) {
  using Engine::KeyCode;
  switch (k) {
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_AC_BACK: return KeyCode::Back;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_F11: return KeyCode::F11;
    case SDLK_PRINTSCREEN: return KeyCode::Print;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    default: return KeyCode::None;
  }
}
}  // namespace

// The context is held by reference and must outlive this object.
WindowEvents::WindowEvents(Engine::GpuContext& gpu, std::filesystem::path screenshotFolder)
    : m_gpu(gpu), m_screenshots(std::move(screenshotFolder)) {}

void WindowEvents::PollEvents() {
  auto* window = static_cast<SDL_Window*>(m_gpu.NativeWindow());
  Engine::Vector2Int size = m_gpu.DrawableSize();
  Engine::Screen::SetSize(size.x, size.y);
  // The size stays 1 by 1 when there is no native window, and the max calls below keep a size of 0
  // from being a divisor.
  int winW = 1, winH = 1;
  if (window) SDL_GetWindowSize(window, &winW, &winH);
  // Pointer positions arrive in window points; the engine's are drawable pixels, y up.
  auto toPixels = [&](int x, int y) {
    // With a window of 800 by 600 points and 1600 by 1200 pixels both factors are 2, so point
    // (100, 50) becomes (200, 1200 - 100) = (200, 1100).
    float sx = static_cast<float>(size.x) / static_cast<float>(std::max(winW, 1));
    float sy = static_cast<float>(size.y) / static_cast<float>(std::max(winH, 1));
    return Engine::Vector2(static_cast<float>(x) * sx, static_cast<float>(size.y) - static_cast<float>(y) * sy);
  };
  Engine::Application& app = Engine::Application::Get();
  // SDL is told only when the wanted visibility changes.
  if (Engine::Input::cursorVisible() != m_cursorShown) {
    m_cursorShown = Engine::Input::cursorVisible();
    SDL_ShowCursor(m_cursorShown ? SDL_ENABLE : SDL_DISABLE);
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: Engine::Application::Quit(); break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as fingers below
        Engine::Input::FeedPointerPosition(toPixels(e.motion.x, e.motion.y));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Normalised to the window: 0..1 from the top left.
        Engine::Vector2 at{e.tfinger.x * static_cast<float>(size.x), (1.0f - e.tfinger.y) * static_cast<float>(size.y)};
        // Down claims a slot, up frees it and motion looks it up. The state of the left button is
        // passed in because the mouse itself acts as finger 0, so a held button keeps a touch from
        // taking that slot.
        int finger = e.type == SDL_FINGERDOWN ? m_fingers.Acquire(e.tfinger.fingerId, Engine::Input::GetMouseButton(0))
                     : e.type == SDL_FINGERUP ? m_fingers.Release(e.tfinger.fingerId)
                                              : m_fingers.Find(e.tfinger.fingerId);
        // A negative slot means that the touch is not tracked, and its event is dropped.
        if (finger < 0) break;
        using Event = Engine::Input::FingerEvent;
        Event ev = e.type == SDL_FINGERDOWN ? Event::Down : e.type == SDL_FINGERUP ? Event::Up : Event::Move;
        Engine::Input::FeedFinger(finger, ev, at);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        // Left is 0 and right is 1; the middle button and any side buttons share 2.
        int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
        // The position goes in before the button, so that the press counts at the place where it
        // happened even if no motion event came first.
        Engine::Input::FeedPointerPosition(toPixels(e.button.x, e.button.y));
        Engine::Input::FeedMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        SDL_Keycode k = e.key.keysym.sym;
        // Key repeats are kept from the shortcuts, or holding F11 would flip the mode again and
        // again. They still reach FeedKey below.
        if (down && !e.key.repeat) {
          bool altEnter = k == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT);
          if ((k == SDLK_F11 || altEnter) && window) {
            m_fullScreen = !m_fullScreen;
            SDL_SetWindowFullscreen(window, m_fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            Engine::Screen::SetFullScreen(m_fullScreen);
          }
          if (k == SDLK_PRINTSCREEN) m_screenshotAsked = true;
          if (k == SDLK_F3) FrameCounterOverlay::Toggle();
        }
        Engine::KeyCode code = MapKey(k);
        if (code != Engine::KeyCode::None) Engine::Input::FeedKey(code, down);
        break;
      }
      // Focus and pause are separate signals: losing focus alone does not pause through this code,
      // while minimising does.
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) app.SendFocus(false);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) app.SendFocus(true);
        else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) app.SendPause(true);
        else if (e.window.event == SDL_WINDOWEVENT_RESTORED) app.SendPause(false);
        break;
      default: break;
    }
  }
}

void WindowEvents::EndFrame() {
  if (m_screenshotAsked) {
    // Cleared before the picture is queued, so several presses between two calls give one picture.
    m_screenshotAsked = false;
    std::time_t now = std::time(nullptr);
    char stamp[32];
    // The stamp is in UTC, down to the second: eight digits, a hyphen and six digits, which with
    // the terminator take 16 of the 32 characters.
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::gmtime(&now));
    std::filesystem::path file = m_screenshots / (std::string("screenshot-") + stamp + ".png");
    Engine::RenderSystem::Get().QueuePNG(file, Engine::Screen::width(), Engine::Screen::height());
  }
  m_gpu.Present();
}

// Averages opposite corners 0 and 2, which gives the middle without reading the other two.
std::optional<Engine::Vector2> UiCentre(Engine::GameObject* go) {
  auto* rt = dynamic_cast<Engine::RectTransform*>(go->transform());
  if (!rt) return std::nullopt;
  Engine::Vector3 c[4];
  rt->GetWorldCorners(c);
  return Engine::Vector2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
}

}  // namespace Millrace
