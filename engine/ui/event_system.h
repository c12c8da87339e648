#pragma once
// The UI event system: turns pointer input into events on UI elements.
//
// Each mouse button is a pointer of its own (ids -1 left, -2 right, -3 middle; a touch is the
// left button). Every frame, after the scene's updates, each pointer is hit-tested against
// the drawn graphics from the top-most down: a graphic counts when it is a raycast target,
// active and enabled, no canvas group above it lets pointers through, and the point is in its
// rectangle. The first hit is the object under the pointer.
//
// - Press: the nearest object at or above the hit with a pointer-down handler gets it and
//   becomes the pressed object (or, with none, the nearest with a click handler). Pressing
//   anything but the selected element clears the selection; an interactable selectable
//   selects itself when pressed with the left button.
// - Release: the pressed object gets pointer-up; it gets a click too when the nearest click
//   handler at or above the object now under the pointer is the pressed object itself.
// - Moving with a button held past the drag threshold starts a drag on the nearest drag
//   handler, which then cancels the click.
// - Enter and exit follow the object under the pointer (every object on the way up).
// Handlers are components implementing the interfaces below; behaviours only while active
// and enabled.

#include <vector>

#include "engine/base/math.h"
#include "engine/input/input.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/ui/ui_draw_order.h"

namespace Engine {

class Graphic;

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<Graphic> graphic;
  int depth = -1;
  Vector2 screenPosition;
};

struct PointerEventData {
  int pointerId = -1;
  PointerButton button = PointerButton::Left;
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  /// The object under the pointer that got the last enter.
  Ref<GameObject> pointerEnter;
  /// The object that took the press (pointer-down or click handler).
  Ref<GameObject> pointerPress;
  /// The object first hit at the press, whether or not it handles anything.
  Ref<GameObject> rawPointerPress;
  Ref<GameObject> pointerDrag;
  bool eligibleForClick = false;
  bool dragging = false;
  bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

/// Elements that can be the selected element (selectables).
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() {}
  virtual void OnDeselect() {}
};

class EventSystem {
 public:
  static constexpr int POINTER_COUNT = 3;

  /// The one event system (the UI pass drives it).
  static EventSystem* current();

  GameObject* currentSelectedGameObject() const { return m_selected.get(); }
  /// Tells the old and the new selected element (their select handlers).
  void SetSelectedGameObject(GameObject* go);
  /// Whether a pointer (-1 left, -2 right, -3 middle; 1 and up the further fingers) is over a
  /// UI element.
  bool IsPointerOverGameObject(int pointerId = -1) const;
  /// Hits at a screen point, top-most first.
  std::vector<RaycastResult> RaycastAll(Vector2 screenPosition) const;
  int pixelDragThreshold() const { return m_dragThreshold; }
  void SetPixelDragThreshold(int px) { m_dragThreshold = px; }
  /// The state of a pointer, for tests and tools.
  const PointerEventData& pointer(int pointerId) const;

  /// Handles this frame's input (the UI pass calls it once per frame after the layout).
  void Process();
  /// Forgets the pointers and the selection (tests).
  void Reset();

  /// The nearest object at or above `go` with a handler of type H, or null.
  template <typename H>
  static GameObject* GetEventHandler(GameObject* go);
  /// Calls `f` on every handler of type H on `go`; returns whether there was one.
  template <typename H, typename F>
  static bool Execute(GameObject* go, F&& f);

 private:
  struct PointerInput {
    Vector2 position;
    bool pressed = false, held = false, released = false;
  };
  void ProcessPointer(PointerEventData& p, PointerInput in, bool carriesHover, const std::vector<DrawUnit>& units);
  static std::vector<RaycastResult> Raycast(const std::vector<DrawUnit>& units, Vector2 screenPosition);
  void HandleEnterExit(PointerEventData& p, GameObject* over);

  PointerEventData m_pointers[POINTER_COUNT];
  /// The further fingers, by finger number (entry 0 unused: finger 0 is the left button).
  PointerEventData m_fingers[Input::MAX_FINGERS];
  Ref<GameObject> m_selected;
  int m_dragThreshold = 10;
};

namespace UiDetail {
bool HandlerCounts(Component* c);
}  // namespace UiDetail

template <typename H>
GameObject* EventSystem::GetEventHandler(GameObject* go) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
    for (const auto& c : t->gameObject()->components())
      if (dynamic_cast<H*>(c.get()) && UiDetail::HandlerCounts(c.get())) return t->gameObject();
  }
  return nullptr;
}

template <typename H, typename F>
bool EventSystem::Execute(GameObject* go, F&& f) {
  if (!go || !go->IsAlive()) return false;
  std::vector<Ref<Component>> targets;
  for (const auto& c : go->components())
    if (dynamic_cast<H*>(c.get()) && UiDetail::HandlerCounts(c.get())) targets.emplace_back(c.get());
  for (const Ref<Component>& c : targets)
    if (c && UiDetail::HandlerCounts(c.get())) RunGuarded(c.get(), "a pointer event handler", [&] { f(*dynamic_cast<H*>(c.get())); });
  return !targets.empty();
}

}  // namespace Engine
