/*
 * Turns the frame's mouse and finger state into handler calls on UI objects. Process collects the
 * draw order once and runs the pointers through ProcessPointer, which raycasts, then handles
 * press, drag and release in that order, and updates hovering last. What a press found stays in
 * the pointer's PointerEventData until the release. Objects are kept there as Ref and looked up
 * again after handler calls, because a handler may destroy them.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/object/behaviour.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_draw_order.h"

namespace Engine {

namespace {

// Walks parents before children and children in order, so a later entry is drawn over an earlier
// one. An inactive object ends the walk for its whole subtree, which is why testing activeSelf
// alone is enough below the root.
void CollectFrom(Transform* t, std::vector<Graphic*>& out, bool isRoot) {
  GameObject* go = t->gameObject();
  if (!go->activeSelf()) return;
  // A nested canvas that overrides the sorting is a draw root itself, and its graphics would be
  // collected twice; a disabled one hides its subtree. The root is exempt, as it may be such an
  // overriding canvas.
  if (!isRoot)
    if (Canvas* c = go->GetComponent<Canvas>(); c && (!c->enabled() || c->overrideSorting())) return;
  for (const auto& c : go->components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) out.push_back(g);
  for (Transform* child : t->children()) CollectFrom(child, out, false);
}

}  // namespace

std::vector<DrawUnit> CollectDrawOrder() {
  std::vector<DrawUnit> units;
  int depth = 0;
  for (Canvas* c : Canvas::DrawRoots()) {
    DrawUnit u;
    u.canvas = c;
    CollectFrom(c->transform(), u.graphics, true);
    // The depth runs on across canvases: units of 3 and 2 graphics get 0 to 2 and 3 to 4.
    for (Graphic* g : u.graphics) g->SetDepth(depth++);
    units.push_back(std::move(u));
  }
  return units;
}

namespace UiDetail {
bool HandlerCounts(Component* c) {
  if (!c || !c->IsAlive()) return false;
  if (auto* b = dynamic_cast<Behaviour*>(c)) return b->isActiveAndEnabled();
  return c->gameObject()->activeInHierarchy();
}
}  // namespace UiDetail

EventSystem* EventSystem::current() {
  static EventSystem system;
  return &system;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  if (m_selected.get() == go) return;
  if (GameObject* old = m_selected.get()) Execute<ISelectHandler>(old, [](ISelectHandler& h) { h.OnDeselect(); });
  // Changed between the two calls, so OnDeselect still sees the old selection as current and
  // OnSelect sees the new one.
  m_selected = Ref<GameObject>(go);
  if (go) Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPosition) const {
  // Collecting the order again also renumbers the depths of the graphics.
  return Raycast(CollectDrawOrder(), screenPosition);
}

std::vector<RaycastResult> EventSystem::Raycast(const std::vector<DrawUnit>& units, Vector2 screenPosition) {
  std::vector<RaycastResult> hits;
  for (auto u = units.rbegin(); u != units.rend(); ++u)
    for (auto g = u->graphics.rbegin(); g != u->graphics.rend(); ++g) {
      Graphic* graphic = *g;
      if (!graphic->raycastTarget() || !graphic->isActiveAndEnabled()) continue;
      if (!CanvasGroup::AllowsRaycasts(graphic->transform())) continue;
      if (!graphic->Raycast(screenPosition)) continue;
      hits.push_back({Ref<GameObject>(graphic->gameObject()), Ref<Graphic>(graphic), graphic->depth(), screenPosition});
    }
  return hits;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  // Reads the hit stored when the pointer was last processed; no new raycast is made.
  return static_cast<bool>(pointer(pointerId).pointerCurrentRaycast.gameObject);
}

const PointerEventData& EventSystem::pointer(int pointerId) const {
  if (pointerId > 0 && pointerId < Input::MAX_FINGERS) return m_fingers[pointerId];
  // Ids -1, -2 and -3 become indices 0, 1 and 2. The clamp sends 0 and finger numbers out of range
  // to the left button, and ids below -3 to the last one.
  int index = std::clamp(-pointerId - 1, 0, POINTER_COUNT - 1);
  return m_pointers[index];
}

// Drops presses, drags and the selection without calling handlers, so no pointer-up, end-drag or
// deselect is sent.
void EventSystem::Reset() {
  for (int i = 0; i < POINTER_COUNT; ++i) {
    m_pointers[i] = PointerEventData{};
    m_pointers[i].pointerId = -(i + 1);
    m_pointers[i].button = static_cast<PointerButton>(i);
  }
  for (int f = 0; f < Input::MAX_FINGERS; ++f) {
    m_fingers[f] = PointerEventData{};
    m_fingers[f].pointerId = f;
  }
  m_selected.reset();
}

void EventSystem::Process() {
  std::vector<DrawUnit> units = CollectDrawOrder();
  Vector3 mp = Input::mousePosition();
  for (int i = 0; i < POINTER_COUNT; ++i) {
    m_pointers[i].pointerId = -(i + 1);
    m_pointers[i].button = static_cast<PointerButton>(i);
    PointerInput in{{mp.x, mp.y}, Input::GetMouseButtonDown(i), Input::GetMouseButton(i), Input::GetMouseButtonUp(i)};
    ProcessPointer(m_pointers[i], in, i == 0, units);
  }
  for (int f = 1; f < Input::MAX_FINGERS; ++f) {
    bool held = Input::GetFinger(f), released = Input::GetFingerUp(f);
    // An idle finger needs no raycast, but one that still has a press or drag stored is processed
    // further.
    if (!held && !released && !m_fingers[f].pointerPress && !m_fingers[f].pointerDrag) continue;
    m_fingers[f].pointerId = f;
    m_fingers[f].button = PointerButton::Left;
    ProcessPointer(m_fingers[f], {Input::fingerPosition(f), Input::GetFingerDown(f), held, released}, false, units);
  }
}

void EventSystem::HandleEnterExit(PointerEventData& p, GameObject* over) {
  GameObject* old = p.pointerEnter.get();
  if (old == over) return;
  // Objects above both keep the pointer: only the branches below the common one change.
  Transform* common = nullptr;
  if (old && over)
    for (Transform* t = old->transform(); t && !common; t = t->parent())
      if (over->transform()->IsChildOf(t)) common = t;
  // Going from a child C of B to its sibling D, the common object is B: C gets the exit, D the
  // enter, and B neither.
  for (Transform* t = old ? old->transform() : nullptr; t && t != common; t = t->parent())
    Execute<IPointerExitHandler>(t->gameObject(), [&p](IPointerExitHandler& h) { h.OnPointerExit(p); });
  // Updated between the two loops, so exit handlers still see the old object here and enter
  // handlers the new one.
  p.pointerEnter = Ref<GameObject>(over);
  for (Transform* t = over ? over->transform() : nullptr; t && t != common; t = t->parent())
    Execute<IPointerEnterHandler>(t->gameObject(), [&p](IPointerEnterHandler& h) { h.OnPointerEnter(p); });
}

void EventSystem::ProcessPointer(PointerEventData& p, PointerInput in, bool carriesHover, const std::vector<DrawUnit>& units) {
  Vector2 pos = in.position;
  p.delta = pos - p.position;
  p.position = pos;
  std::vector<RaycastResult> hits = Raycast(units, pos);
  p.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
  // Read again at every use: a handler may have destroyed the object under the pointer.
  auto over = [&p] { return p.pointerCurrentRaycast.gameObject.get(); };

  bool pressed = in.pressed;
  bool released = in.released;

  if (pressed) {
    p.eligibleForClick = true;
    // A finger may land far from where the pointer last was; that jump is not a movement.
    p.delta = {};
    p.dragging = false;
    p.pressPosition = pos;
    p.pointerPressRaycast = p.pointerCurrentRaycast;
    // Pressing anything but the selected element deselects it; a selectable pressed with the
    // left button selects itself in its down handler.
    if (GetEventHandler<ISelectHandler>(over()) != m_selected.get()) SetSelectedGameObject(nullptr);
    Ref<GameObject> downHandler(GetEventHandler<IPointerDownHandler>(over()));
    if (downHandler) Execute<IPointerDownHandler>(downHandler.get(), [&p](IPointerDownHandler& h) { h.OnPointerDown(p); });
    // The down handler may have destroyed its own object; the Ref is then empty and the click
    // handler lookup takes over.
    GameObject* press = downHandler ? downHandler.get() : GetEventHandler<IPointerClickHandler>(over());
    p.pointerPress = Ref<GameObject>(press);
    p.rawPointerPress = Ref<GameObject>(over());
    // Only a candidate for now: no drag handler is called until the pointer passes the threshold.
    p.pointerDrag = Ref<GameObject>(GetEventHandler<IDragHandler>(over()));
  }

  if (!pressed && in.held && p.pointerDrag) {
    float threshold = static_cast<float>(m_dragThreshold);
    // Compares squares to avoid a root: with a threshold of 10, a move of (6, 8) gives 100 and
    // starts the drag, while (6, 7) gives 85 and does not.
    if (!p.dragging && (pos - p.pressPosition).sqrMagnitude() >= threshold * threshold) {
      Execute<IBeginDragHandler>(p.pointerDrag.get(), [&p](IBeginDragHandler& h) { h.OnBeginDrag(p); });
      p.dragging = true;
      // A drag that some other object handles ends the press of the pressed one.
      if (p.pointerPress && p.pointerPress.get() != p.pointerDrag.get())
        Execute<IPointerUpHandler>(p.pointerPress.get(), [&p](IPointerUpHandler& h) { h.OnPointerUp(p); });
      p.eligibleForClick = false;
      // When the pressed object is also the dragged one, the press is kept, so its pointer-up
      // still comes at the release.
      if (p.pointerPress.get() != p.pointerDrag.get()) {
        p.pointerPress.reset();
        p.rawPointerPress.reset();
      }
    }
    // Also runs in the frame the drag began; a pointer held still sends no drag events.
    if (p.dragging && p.IsPointerMoving() && p.pointerDrag)
      Execute<IDragHandler>(p.pointerDrag.get(), [&p](IDragHandler& h) { h.OnDrag(p); });
  }

  if (released) {
    if (GameObject* press = p.pointerPress.get()) {
      Execute<IPointerUpHandler>(press, [&p](IPointerUpHandler& h) { h.OnPointerUp(p); });
      // The press is checked again because the pointer-up handler may have destroyed the object.
      if (p.eligibleForClick && p.pointerPress && GetEventHandler<IPointerClickHandler>(over()) == press)
        Execute<IPointerClickHandler>(press, [&p](IPointerClickHandler& h) { h.OnPointerClick(p); });
    }
    if (p.dragging && p.pointerDrag) Execute<IEndDragHandler>(p.pointerDrag.get(), [&p](IEndDragHandler& h) { h.OnEndDrag(p); });
    // Cleared only after the handlers ran, so the up, click and end-drag handlers can still read
    // the state of the press and drag.
    p.eligibleForClick = false;
    p.dragging = false;
    p.pointerPress.reset();
    p.rawPointerPress.reset();
    p.pointerDrag.reset();
  }

  // The left pointer carries hovering.
  if (carriesHover) HandleEnterExit(p, over());
}

}  // namespace Engine
