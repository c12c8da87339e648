#pragma once
// Pointer, touch and key state as the game sees it during one frame. The window (or the
// automation script in headless runs) feeds raw events; BeginFrame turns them into the
// "went down this frame" / "went up this frame" edges.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/base/math.h"

namespace Engine {

enum class KeyCode {
  None, Escape, Back, Space, Return, Backspace, Tab, F2, F3, F4, F11, Print,
  LeftArrow, RightArrow, UpArrow, DownArrow, LeftAlt, RightAlt, LeftShift, RightShift,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

struct ButtonState {
  bool held = false;
  bool down = false;  // this frame
  bool up = false;    // this frame
  bool pendingDown = false;
  bool pendingUp = false;
};

class Input {
 public:
  static constexpr int MOUSE_BUTTONS = 3;

  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  /// Pixels, origin bottom-left, y up.
  static Vector3 mousePosition();
  static bool GetKeyDown(KeyCode k);
  static bool GetKey(KeyCode k);
  static bool GetKeyUp(KeyCode k);
  /// Fingers on the screen: finger 0 is the mouse's left button at the pointer, fingers 1 and up
  /// are further touches. Out-of-range fingers are never down.
  static constexpr int MAX_FINGERS = 10;
  static bool GetFingerDown(int finger);
  static bool GetFinger(int finger);
  static bool GetFingerUp(int finger);
  /// Pixels, origin bottom-left, y up; where the finger is (or was last).
  static Vector2 fingerPosition(int finger);
  /// The fingers held, pressed or released this frame, reported as touches (as a phone
  /// would), finger 0 first.
  static int touchCount();
  static Touch GetTouch(int index);
  /// The system pointer's visibility as the game asks for it; the window applies it.
  static bool cursorVisible() { return s_cursorVisible; }
  static void SetCursorVisible(bool visible) { s_cursorVisible = visible; }
  static bool multiTouchEnabled() { return s_multiTouch; }
  static void SetMultiTouchEnabled(bool e) { s_multiTouch = e; }

  // Raw events, from the platform layer.
  static void FeedPointerPosition(Vector2 pixels);
  static void FeedMouseButton(int button, bool down);
  /// A further finger (1 and up) going down, moving or going up at a position; finger 0 feeds
  /// the mouse's left button and pointer.
  enum class FingerEvent { Down, Move, Up };
  static void FeedFinger(int finger, FingerEvent event, Vector2 pixels);
  static void FeedKey(KeyCode k, bool down);
  /// Applies the events since the last frame; called once at the start of every frame.
  static void BeginFrame();
  static void Reset();

  /// While captured (a developer tool holds the keyboard and the pointer), the game's view above
  /// reports no button, key or finger held, pressed or released, no touches, and the pointer
  /// where it was when the capture began; the tool reads what really happens through Raw.
  static void SetCaptured(bool captured);
  static bool captured() { return s_captured; }
  /// The input as fed, captured or not: for the tool that holds the capture.
  class Raw {
   public:
    static bool GetKeyDown(KeyCode k);
    static bool GetKey(KeyCode k);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    /// Pixels, origin bottom-left, y up.
    static Vector2 mousePosition();
  };

 private:
  static void Press(ButtonState& b, bool down);
  static void Edge(ButtonState& b);

  static inline std::array<ButtonState, MOUSE_BUTTONS> s_mouse{};
  static inline std::array<ButtonState, static_cast<size_t>(KeyCode::Count)> s_keys{};
  static inline Vector2 s_pointer;
  static inline Vector2 s_pendingPointer;
  static inline Vector2 s_lastPointer;
  static inline bool s_multiTouch = true;
  static inline bool s_cursorVisible = true;
  static inline bool s_captured = false;
  static inline Vector2 s_capturedPointer;  // the game's pointer while captured

  struct Finger {
    ButtonState state;
    Vector2 position, pendingPosition, lastPosition;
  };
  static inline std::array<Finger, MAX_FINGERS> s_fingers{};
};

/// Gives the platform's touch ids engine finger numbers: the first finger down while finger 0
/// (the mouse) is free becomes finger 0, later ones the lowest free number from 1. A finger
/// beyond the last number gets none (-1) and is ignored until it lifts.
class FingerSlots {
 public:
  /// The number for a finger going down (the one it already has if it is down).
  int Acquire(int64_t platformId, bool fingerZeroBusy);
  /// Its number, or -1 when it has none.
  int Find(int64_t platformId) const;
  /// Frees its number; returns what it was (-1 for none).
  int Release(int64_t platformId);

 private:
  std::array<std::optional<int64_t>, Input::MAX_FINGERS> m_slots{};
};

/// The output surface in pixels and its safe area.
class Screen {
 public:
  static int width() { return s_width; }
  static int height() { return s_height; }
  static float dpi() { return s_dpi; }
  static Rect safeArea() { return s_safeArea.width > 0 ? s_safeArea : Rect(0, 0, static_cast<float>(s_width), static_cast<float>(s_height)); }
  static void SetSize(int w, int h) { s_width = w; s_height = h; }
  static void SetDpi(float d) { s_dpi = d; }
  static void SetSafeArea(Rect r) { s_safeArea = r; }
  static bool fullScreen() { return s_fullScreen; }
  static void SetFullScreen(bool f) { s_fullScreen = f; }

 private:
  static inline int s_width = 540;
  static inline int s_height = 960;
  static inline float s_dpi = 96.0f;
  static inline Rect s_safeArea;
  static inline bool s_fullScreen = false;
};

}  // namespace Engine
