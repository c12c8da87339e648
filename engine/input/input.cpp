#include "engine/input/input.h"

namespace Engine {

void Input::Press(ButtonState& b, bool down) {
  if (down) b.pendingDown = true;
  else b.pendingUp = true;
}

void Input::Edge(ButtonState& b) {
  b.down = false;
  b.up = false;
  if (b.pendingDown && !b.held) {
    b.down = true;
    b.held = true;
  }
  if (b.pendingUp && (b.held || b.down)) {
    // A press and release between two frames shows both edges in the same frame.
    b.up = true;
    b.held = false;
  }
  b.pendingDown = b.pendingUp = false;
}

bool Input::GetMouseButtonDown(int button) { return button >= 0 && button < MOUSE_BUTTONS && s_mouse[static_cast<size_t>(button)].down; }
bool Input::GetMouseButton(int button) {
  if (button < 0 || button >= MOUSE_BUTTONS) return false;
  const auto& b = s_mouse[static_cast<size_t>(button)];
  return b.held || b.down;
}
bool Input::GetMouseButtonUp(int button) { return button >= 0 && button < MOUSE_BUTTONS && s_mouse[static_cast<size_t>(button)].up; }
Vector3 Input::mousePosition() { return {s_pointer.x, s_pointer.y, 0.0f}; }

bool Input::GetKeyDown(KeyCode k) { return s_keys[static_cast<size_t>(k)].down; }
bool Input::GetKey(KeyCode k) { const auto& b = s_keys[static_cast<size_t>(k)]; return b.held || b.down; }
bool Input::GetKeyUp(KeyCode k) { return s_keys[static_cast<size_t>(k)].up; }

int Input::touchCount() {
  const auto& b = s_mouse[0];
  return (b.held || b.down || b.up) ? 1 : 0;
}

Touch Input::GetTouch(int index) {
  Touch t;
  if (index != 0 || touchCount() == 0) return t;
  const auto& b = s_mouse[0];
  t.position = s_pointer;
  t.deltaPosition = s_pointer - s_lastPointer;
  if (b.down) t.phase = TouchPhase::Began;
  else if (b.up) t.phase = TouchPhase::Ended;
  else t.phase = t.deltaPosition.sqrMagnitude() > 0.0f ? TouchPhase::Moved : TouchPhase::Stationary;
  return t;
}

void Input::FeedPointerPosition(Vector2 pixels) { s_pendingPointer = pixels; }
void Input::FeedMouseButton(int button, bool down) {
  if (button >= 0 && button < MOUSE_BUTTONS) Press(s_mouse[static_cast<size_t>(button)], down);
}
void Input::FeedKey(KeyCode k, bool down) { Press(s_keys[static_cast<size_t>(k)], down); }

void Input::BeginFrame() {
  s_lastPointer = s_pointer;
  s_pointer = s_pendingPointer;
  for (auto& b : s_mouse) Edge(b);
  for (auto& k : s_keys) Edge(k);
}

void Input::Reset() {
  s_mouse = {};
  s_keys = {};
  s_pointer = s_pendingPointer = s_lastPointer = {};
}

}  // namespace Engine
