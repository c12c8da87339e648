/*
 * Gathers raw presses, releases and positions as pending state and publishes them once per frame,
 * so that queries agree with each other for the whole frame. The Feed methods write the pending
 * fields, and BeginFrame moves positions over and lets Edge work out what changed. Button, key and
 * finger queries report nothing while the input is captured, whereas Raw skips that check.
 * FingerSlots separately maps platform touch ids to the finger numbers used here.
 */
#include "engine/input/input.h"

namespace Engine {

// Sets a flag rather than queueing, so several presses before the next BeginFrame count as one.
void Input::Press(ButtonState& b, bool down) {
  if (down) b.pendingDown = true;
  else b.pendingUp = true;
}

void Input::Edge(ButtonState& b) {
  b.down = false;
  b.up = false;
  // A repeated press while the button is held gives no second down edge.
  if (b.pendingDown && !b.held) {
    b.down = true;
    b.held = true;
  }
  // A release without a press before it is dropped. For a quick tap both flags are pending: this
  // frame shows down and up with held false, and the next frame shows none of them.
  if (b.pendingUp && (b.held || b.down)) {
    // A press and release between two frames shows both edges in the same frame.
    b.up = true;
    b.held = false;
  }
  b.pendingDown = b.pendingUp = false;
}

namespace {
bool InRange(int finger) { return finger >= 0 && finger < Input::MAX_FINGERS; }
// Counts the frame of the release too, so that a lifted finger can still be reported as Ended.
bool Touching(const ButtonState& b) { return b.held || b.down || b.up; }
bool ButtonIn(int button) { return button >= 0 && button < Input::MOUSE_BUTTONS; }
}  // namespace

bool Input::Raw::GetMouseButtonDown(int button) { return ButtonIn(button) && s_mouse[static_cast<size_t>(button)].down; }
bool Input::Raw::GetMouseButton(int button) {
  if (!ButtonIn(button)) return false;
  const auto& b = s_mouse[static_cast<size_t>(button)];
  // Testing `down` as well makes a tap that began and ended between two frames read as pressed for
  // one frame.
  return b.held || b.down;
}
bool Input::Raw::GetMouseButtonUp(int button) { return ButtonIn(button) && s_mouse[static_cast<size_t>(button)].up; }
Vector2 Input::Raw::mousePosition() { return s_pointer; }
// The key is used directly as an array index, so it must be below KeyCode::Count.
bool Input::Raw::GetKeyDown(KeyCode k) { return s_keys[static_cast<size_t>(k)].down; }
bool Input::Raw::GetKey(KeyCode k) {
  const auto& b = s_keys[static_cast<size_t>(k)];
  return b.held || b.down;
}

bool Input::GetMouseButtonDown(int button) { return !s_captured && Raw::GetMouseButtonDown(button); }
bool Input::GetMouseButton(int button) { return !s_captured && Raw::GetMouseButton(button); }
bool Input::GetMouseButtonUp(int button) { return !s_captured && Raw::GetMouseButtonUp(button); }
Vector3 Input::mousePosition() {
  const Vector2 at = s_captured ? s_capturedPointer : s_pointer;
  return {at.x, at.y, 0.0f};
}

bool Input::GetKeyDown(KeyCode k) { return !s_captured && Raw::GetKeyDown(k); }
bool Input::GetKey(KeyCode k) { return !s_captured && Raw::GetKey(k); }
bool Input::GetKeyUp(KeyCode k) { return !s_captured && s_keys[static_cast<size_t>(k)].up; }

bool Input::GetFingerDown(int finger) {
  // Finger 0 lives in the mouse state, not in s_fingers; the mouse query also applies the capture
  // check.
  if (finger == 0) return GetMouseButtonDown(0);
  return !s_captured && InRange(finger) && s_fingers[static_cast<size_t>(finger)].state.down;
}
bool Input::GetFinger(int finger) {
  if (finger == 0) return GetMouseButton(0);
  if (s_captured || !InRange(finger)) return false;
  const auto& b = s_fingers[static_cast<size_t>(finger)].state;
  return b.held || b.down;
}
bool Input::GetFingerUp(int finger) {
  if (finger == 0) return GetMouseButtonUp(0);
  return !s_captured && InRange(finger) && s_fingers[static_cast<size_t>(finger)].state.up;
}
Vector2 Input::fingerPosition(int finger) {
  if (finger == 0 || !InRange(finger)) return s_captured ? s_capturedPointer : s_pointer;
  return s_fingers[static_cast<size_t>(finger)].position;
}

int Input::touchCount() {
  if (s_captured) return 0;
  int n = Touching(s_mouse[0]) ? 1 : 0;
  for (int f = 1; f < MAX_FINGERS; ++f) n += Touching(s_fingers[static_cast<size_t>(f)].state) ? 1 : 0;
  return n;
}

// The index counts active touches, not finger numbers: with fingers 0 and 3 down, GetTouch(1)
// passes over finger 0, lowers the index to 0 and returns finger 3. An index past the last touch
// gives a default Touch.
Touch Input::GetTouch(int index) {
  Touch t;
  if (index < 0 || s_captured) return t;
  for (int f = 0; f < MAX_FINGERS; ++f) {
    const ButtonState& b = f == 0 ? s_mouse[0] : s_fingers[static_cast<size_t>(f)].state;
    if (!Touching(b)) continue;
    if (index-- > 0) continue;
    Vector2 last = f == 0 ? s_lastPointer : s_fingers[static_cast<size_t>(f)].lastPosition;
    t.fingerId = f;
    t.position = fingerPosition(f);
    t.deltaPosition = t.position - last;
    if (b.down) t.phase = TouchPhase::Began;
    else if (b.up) t.phase = TouchPhase::Ended;
    else t.phase = t.deltaPosition.sqrMagnitude() > 0.0f ? TouchPhase::Moved : TouchPhase::Stationary;
    return t;
  }
  return {};
}

void Input::FeedPointerPosition(Vector2 pixels) { s_pendingPointer = pixels; }
void Input::FeedMouseButton(int button, bool down) {
  if (button >= 0 && button < MOUSE_BUTTONS) Press(s_mouse[static_cast<size_t>(button)], down);
}
void Input::FeedKey(KeyCode k, bool down) { Press(s_keys[static_cast<size_t>(k)], down); }

void Input::FeedFinger(int finger, FingerEvent event, Vector2 pixels) {
  if (!InRange(finger)) return;
  if (finger == 0) {
    FeedPointerPosition(pixels);
    // A move changes just the position; a press or release also carries one, which was stored
    // above.
    if (event != FingerEvent::Move) FeedMouseButton(0, event == FingerEvent::Down);
    return;
  }
  Finger& f = s_fingers[static_cast<size_t>(finger)];
  f.pendingPosition = pixels;
  if (event != FingerEvent::Move) Press(f.state, event == FingerEvent::Down);
}

void Input::BeginFrame() {
  // The old position must be saved before it is overwritten, as GetTouch subtracts the two: moving
  // from x = 10 to 14 gives a delta of 4.
  s_lastPointer = s_pointer;
  s_pointer = s_pendingPointer;
  for (auto& b : s_mouse) Edge(b);
  for (auto& f : s_fingers) {
    f.lastPosition = f.position;
    f.position = f.pendingPosition;
    Edge(f.state);
  }
  for (auto& k : s_keys) Edge(k);
}

void Input::SetCaptured(bool captured) {
  // Only the start of a capture records the pointer, so repeated calls with true keep the first
  // position.
  if (captured && !s_captured) s_capturedPointer = s_pointer;
  s_captured = captured;
}

void Input::Reset() {
  s_captured = false;
  // Pending flags go as well, so an event fed before the reset cannot appear in the next frame.
  s_mouse = {};
  s_keys = {};
  s_fingers = {};
  s_cursorVisible = true;
  s_pointer = s_pendingPointer = s_lastPointer = {};
}

int FingerSlots::Acquire(int64_t platformId, bool fingerZeroBusy) {
  // A second down event for a known id keeps its number instead of taking another slot.
  if (int known = Find(platformId); known >= 0) return known;
  // With all slots empty the first finger gets 0, or 1 if finger 0 is busy.
  for (int f = fingerZeroBusy ? 1 : 0; f < Input::MAX_FINGERS; ++f) {
    if (m_slots[static_cast<size_t>(f)]) continue;
    m_slots[static_cast<size_t>(f)] = platformId;
    return f;
  }
  return -1;
}

int FingerSlots::Find(int64_t platformId) const {
  for (int f = 0; f < Input::MAX_FINGERS; ++f)
    if (m_slots[static_cast<size_t>(f)] == platformId) return f;
  return -1;
}

int FingerSlots::Release(int64_t platformId) {
  // The number is looked up before the slot is emptied, so the caller still learns which finger
  // lifted.
  int f = Find(platformId);
  if (f >= 0) m_slots[static_cast<size_t>(f)].reset();
  return f;
}

}  // namespace Engine
