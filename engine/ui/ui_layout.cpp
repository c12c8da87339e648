/*
 * Fits root canvases to the screen and lays out their trees from the top down. After a canvas is
 * fitted, each object runs the controllers that size itself, then those that place its children,
 * and only then are the children visited. Controllers take their numbers from LayoutSizes::Of,
 * which merges the layout elements on an object. Setters are mostly called only when a value
 * differs, so a settled layout causes few writes. The last fit of each canvas is remembered, and
 * hierarchy handlers are told only when it changes.
 */
#include "engine/ui/ui_layout.h"

#include <algorithm>
#include <map>

#include "engine/input/input.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"
#include "engine/ui/canvas.h"

namespace Engine {

namespace {

bool Same(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

/// Whether a layout component counts: behaviours only while enabled.
template <typename T>
bool Counts(T* c) {
  // Tests the component's own flag, not whether its object is active, so elements on an inactive
  // object still report sizes. Components that are not behaviours have no flag and count.
  auto* b = dynamic_cast<Behaviour*>(c);
  return !b || b->enabled();
}

// Takes the top-left corner relative to the parent's, with y growing up. Both anchors on one point
// make sizeDelta the size itself, while anchoredPosition locates the pivot. Top left (10, -20),
// size 100 by 40 and a centred pivot give (60, -40).
void Place(RectTransform* rt, Vector2 topLeft, Vector2 size) {
  Vector2 corner{0.0f, 1.0f};
  if (!Same(rt->anchorMin(), corner) || !Same(rt->anchorMax(), corner)) rt->SetAnchors(corner, corner);
  if (!Same(rt->sizeDelta(), size)) rt->SetSizeDelta(size);
  Vector2 p = rt->pivot();
  Vector2 anchored{topLeft.x + size.x * p.x, topLeft.y - size.y * (1.0f - p.y)};
  if (!Same(rt->anchoredPosition(), anchored)) rt->SetAnchoredPosition(anchored);
}

// The inputs of a canvas's last fit, compared to decide whether handlers must be told.
struct FitState {
  Vector2 screen;
  Rect safeArea;
  float scale = 0.0f;
};
std::map<int32_t, FitState>& FitStates() {
  static std::map<int32_t, FitState> states;
  return states;
}

void NotifyHierarchyChanged(GameObject* root) {
  // Handlers are gathered first and called after the walk, so one that changes the hierarchy does
  // not disturb the traversal.
  std::vector<ICanvasHierarchyHandler*> handlers;
  root->ForEachInHierarchy(
      [&handlers](GameObject* go) {
        for (const auto& c : go->components())
          if (auto* h = dynamic_cast<ICanvasHierarchyHandler*>(c.get()))
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); !b || b->isActiveAndEnabled()) handlers.push_back(h);
      },
      false);
  for (ICanvasHierarchyHandler* h : handlers) h->OnCanvasHierarchyChanged();
}

/// Makes a root canvas cover the screen: world space becomes screen pixels.
void FitRootCanvas(Canvas* canvas) {
  RectTransform* rt = canvas->rectTransform();
  Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  float s = canvas->scaleFactor();
  if (auto* scaler = canvas->GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
    s = scaler->ComputeScaleFactor(screen);
    canvas->SetScaleFactor(s);
    canvas->SetReferencePixelsPerUnit(scaler->referencePixelsPerUnit());
    // Read back so the sizes below use the factor the canvas actually holds.
    s = canvas->scaleFactor();
  }
  Vector2 zero{0.0f, 0.0f}, half{0.5f, 0.5f};
  if (!Same(rt->anchorMin(), zero) || !Same(rt->anchorMax(), zero)) rt->SetAnchors(zero, zero);
  if (!Same(rt->pivot(), half)) rt->SetPivot(half);
  // The size is in canvas units and the scale brings it back to pixels: a 1920 by 1080 screen at
  // factor 2 gives 960 by 540, drawn twice as large.
  Vector2 size{screen.x / s, screen.y / s};
  if (!Same(rt->sizeDelta(), size)) rt->SetSizeDelta(size);
  Vector3 scale{s, s, 1.0f};
  // Divides out the parent's scale so the world scale comes to s: under a parent at 0.5, a factor
  // of 2 needs a local scale of 4. A zero parent scale would divide by zero, so that axis keeps
  // the plain value.
  if (Transform* p = rt->parent()) {
    Vector3 ps = p->lossyScale();
    auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
    scale = {div(s, ps.x), div(s, ps.y), div(1.0f, ps.z)};
  }
  Vector3 ls = rt->localScale();
  if (ls.x != scale.x || ls.y != scale.y || ls.z != scale.z) rt->SetLocalScale(scale);
  Quaternion q = rt->rotation();
  // A unit quaternion with x, y and z at zero is no rotation whatever the sign of w, so w need not
  // be tested.
  if (q.x != 0.0f || q.y != 0.0f || q.z != 0.0f) rt->SetRotation(Quaternion::identity());
  Vector3 centre{screen.x * 0.5f, screen.y * 0.5f, 0.0f};
  Vector3 wp = rt->position();
  // The tolerance keeps rounding in the computed world position from causing a write on every
  // pass. With the pivot centred, the canvas position is the middle of the screen.
  if (std::abs(wp.x - centre.x) > 1e-4f || std::abs(wp.y - centre.y) > 1e-4f || std::abs(wp.z) > 1e-4f) rt->SetPosition(centre);

  FitState now{screen, Screen::safeArea(), s};
  auto& states = FitStates();
  auto it = states.find(canvas->GetInstanceID());
  if (it == states.end()) {
    // The first fit counts as a change: components that sized themselves against the canvas
    // before it covered the screen fit again.
    states.emplace(canvas->GetInstanceID(), now);
    NotifyHierarchyChanged(canvas->gameObject());
    return;
  }
  FitState& was = it->second;
  bool changed = !Same(was.screen, now.screen) || !(was.safeArea == now.safeArea) || was.scale != now.scale;
  // Stored before the handlers run, so a fit started from inside one compares against the new
  // state.
  was = now;
  if (changed) NotifyHierarchyChanged(canvas->gameObject());
}

// Each controller belongs to exactly one pass: self-sizing ones when self is true, the others when
// it is false.
void RunControllers(Transform* t, bool self) {
  for (const auto& c : t->gameObject()->components()) {
    auto* lc = dynamic_cast<ILayoutController*>(c.get());
    if (!lc || (dynamic_cast<ILayoutSelfController*>(lc) != nullptr) != self) continue;
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); !b || b->isActiveAndEnabled()) lc->SetLayout();
  }
}

void LayOutChildren(Transform* t) {
  // An object sizes itself before it places its children.
  RunControllers(t, true);
  RunControllers(t, false);
  for (Transform* child : t->children()) {
    // Refreshed after the parent's controllers have placed it and before its own run, since those
    // read its rectangle. Children without a RectTransform are still descended into.
    if (auto* rt = dynamic_cast<RectTransform*>(child)) rt->RefreshLayout();
    LayOutChildren(child);
  }
}

}  // namespace

Vector2 AnchorFraction(TextAnchor a) {
  // The enum runs row by row, three to a row, so the remainder is the column and the quotient the
  // row. LowerCenter is 7: column 1 and row 2 give (0.5, 0). Values outside the enum count as
  // UpperLeft.
  int i = static_cast<int>(a);
  if (i < 0 || i > 8) i = 0;
  static constexpr float X[3] = {0.0f, 0.5f, 1.0f};
  static constexpr float Y[3] = {1.0f, 0.5f, 0.0f};
  return {X[i % 3], Y[i / 3]};
}

void RectOffset::Reflect(TypeBuilder<RectOffset>& t) {
  t.Field("left", &RectOffset::left).Field("right", &RectOffset::right).Field("top", &RectOffset::top).Field("bottom", &RectOffset::bottom);
}

// The width affects only the preferred height. One counted element asking to be ignored is enough,
// whatever its priority.
LayoutSizes LayoutSizes::Of(const RectTransform& rt, float width) {
  std::vector<ILayoutElement*> elements;
  for (const auto& c : rt.gameObject()->components())
    if (auto* e = dynamic_cast<ILayoutElement*>(c.get()); e && Counts(e)) elements.push_back(e);
  // Each value is chosen on its own, so an element that leaves one unset does not hide a lower
  // priority's. With a LayoutElement at priority 1 and a group at 0 reporting 120, a preferred
  // height of 50 on the former gives 50, while -1 gives 120. Ties take the larger value; if nobody
  // sets it the result is 0.
  auto pick = [&elements](auto get) {
    float best = 0.0f;
    int bestPriority = std::numeric_limits<int>::min();
    for (ILayoutElement* e : elements) {
      int p = e->layoutPriority();
      if (p < 0) continue;
      float v = get(e);
      if (v < 0.0f) continue;
      if (p > bestPriority) { bestPriority = p; best = v; }
      else if (p == bestPriority) best = std::max(best, v);
    }
    return best;
  };
  LayoutSizes s;
  for (ILayoutElement* e : elements) s.ignore = s.ignore || e->ignoreLayout();
  s.minWidth = pick([](ILayoutElement* e) { return e->minWidth(); });
  // Preferred is never below minimum: a minimum of 80 with a preferred of 50 yields 80.
  s.preferredWidth = std::max(s.minWidth, pick([](ILayoutElement* e) { return e->preferredWidth(); }));
  s.flexibleWidth = pick([](ILayoutElement* e) { return e->flexibleWidth(); });
  s.minHeight = pick([](ILayoutElement* e) { return e->minHeight(); });
  s.preferredHeight = std::max(s.minHeight, pick([width](ILayoutElement* e) { return e->preferredHeight(width); }));
  s.flexibleHeight = pick([](ILayoutElement* e) { return e->flexibleHeight(); });
  return s;
}

void LayoutElement::Reflect(TypeBuilder<LayoutElement>& t) {
  t.Field("minWidth", &LayoutElement::m_minWidth)
      .Field("preferredWidth", &LayoutElement::m_preferredWidth)
      .Field("flexibleWidth", &LayoutElement::m_flexibleWidth)
      .Field("minHeight", &LayoutElement::m_minHeight)
      .Field("preferredHeight", &LayoutElement::m_preferredHeight)
      .Field("flexibleHeight", &LayoutElement::m_flexibleHeight)
      .Field("ignoreLayout", &LayoutElement::m_ignoreLayout)
      .Field("layoutPriority", &LayoutElement::m_layoutPriority);
}

std::vector<RectTransform*> VerticalLayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> kids;
  for (Transform* c : transform()->children()) {
    auto* rt = dynamic_cast<RectTransform*>(c);
    if (!rt || !rt->gameObject()->activeSelf()) continue;
    // The ignore flag does not depend on width, so 0 will do.
    if (LayoutSizes::Of(*rt, 0.0f).ignore) continue;
    kids.push_back(rt);
  }
  if (m_reverseArrangement) std::reverse(kids.begin(), kids.end());
  return kids;
}

// Sums child heights, vertical padding and the gaps between children. Padding of 10 above and
// below, three children of 30 and spacing 5 give 20 + 90 + 10 = 120. A child that is itself a
// group is measured the same way, recursively. An empty group reports its padding.
float VerticalLayoutGroup::TotalHeight(bool preferred, float width) const {
  auto kids = LayoutChildren();
  float inner = width - static_cast<float>(m_padding.left + m_padding.right);
  float total = static_cast<float>(m_padding.top + m_padding.bottom);
  for (RectTransform* k : kids) {
    // Without height control the group will not resize the child, so its present rectangle is what
    // counts.
    if (!m_childControlHeight) {
      total += k->rect().height;
      continue;
    }
    LayoutSizes s = LayoutSizes::Of(*k, inner);
    total += preferred ? s.preferredHeight : s.minHeight;
  }
  if (kids.size() > 1) total += m_spacing * static_cast<float>(kids.size() - 1);
  return total;
}

float VerticalLayoutGroup::minHeight() const {
  auto* rt = dynamic_cast<RectTransform*>(transform());
  // This query is given no width, so the current one is used; -1 means not set.
  return rt ? TotalHeight(false, rt->rect().width) : -1.0f;
}

float VerticalLayoutGroup::preferredHeight(float width) const { return TotalHeight(true, width); }

// Works in three steps: measure every child, share out spare height, then place from the top. The
// list is already reversed when asked for, so the steps need not know about it.
void VerticalLayoutGroup::SetLayout() {
  auto* self = dynamic_cast<RectTransform*>(transform());
  if (!self) return;
  Rect r = self->rect();
  std::vector<RectTransform*> kids = LayoutChildren();
  if (kids.empty()) return;
  float innerW = r.width - static_cast<float>(m_padding.left + m_padding.right);
  float innerH = r.height - static_cast<float>(m_padding.top + m_padding.bottom);
  Vector2 align = AnchorFraction(m_childAlignment);

  struct Slot {
    float width, height, flex;
  };
  std::vector<Slot> slots;
  float total = 0.0f;
  for (RectTransform* k : kids) {
    Rect kr = k->rect();
    LayoutSizes s = LayoutSizes::Of(*k, innerW);
    float w = kr.width;
    if (m_childControlWidth) {
      w = std::max(s.minWidth, s.preferredWidth);
      // Expanding only widens. With 200 available, a preferred width of 120 becomes 200, but 260
      // stays 260 and overflows.
      if (m_childForceExpandWidth || s.flexibleWidth > 0.0f) w = std::max(w, innerW);
    }
    // Measured again because the height may depend on the width just settled, as with wrapped
    // text.
    LayoutSizes sh = m_childControlWidth ? LayoutSizes::Of(*k, w) : s;
    float h = m_childControlHeight ? std::max(sh.minHeight, sh.preferredHeight) : kr.height;
    // The child's share of spare height. Force-expand gives at least 1; uncontrolled heights get 0
    // and so never grow.
    float flex = m_childControlHeight ? std::max(sh.flexibleHeight, m_childForceExpandHeight ? 1.0f : 0.0f) : 0.0f;
    slots.push_back({w, h, flex});
    total += h;
  }
  // The early return on an empty list keeps size() - 1 from wrapping around.
  total += m_spacing * static_cast<float>(kids.size() - 1);
  float free = innerH - total;
  if (free > 0.0f) {
    float weights = 0.0f;
    for (const Slot& s : slots) weights += s.flex;
    if (weights > 0.0f) {
      // Spare height is split by weight. With 300 available, two children of 50 and weights 1 and
      // 3, the spare 200 makes them 100 and 200. Nothing is left over then, so alignment no longer
      // shifts the stack. Children are not shrunk when space is short.
      for (Slot& s : slots) s.height += free * s.flex / weights;
      free = 0.0f;
    }
  }
  // align.y is 1 at the top, so upper alignment adds nothing, middle half the spare height and
  // lower all of it. When the children overflow, the clamp keeps the stack starting at the top
  // padding.
  float y = static_cast<float>(m_padding.top) + std::max(0.0f, free) * (1.0f - align.y);
  // Anchored to the parent's top-left corner: x grows right, y grows up (so downwards is negative).
  for (size_t i = 0; i < kids.size(); ++i) {
    const Slot& s = slots[i];
    float x = static_cast<float>(m_padding.left) + (innerW - s.width) * align.x;
    Place(kids[i], {x, -y}, {s.width, s.height});
    y += s.height + m_spacing;
  }
}

void VerticalLayoutGroup::Reflect(TypeBuilder<VerticalLayoutGroup>& t) {
  t.Field("padding", &VerticalLayoutGroup::m_padding)
      .Field("spacing", &VerticalLayoutGroup::m_spacing)
      .Field("childAlignment", &VerticalLayoutGroup::m_childAlignment)
      .Field("childControlWidth", &VerticalLayoutGroup::m_childControlWidth)
      .Field("childControlHeight", &VerticalLayoutGroup::m_childControlHeight)
      .Field("childForceExpandWidth", &VerticalLayoutGroup::m_childForceExpandWidth)
      .Field("childForceExpandHeight", &VerticalLayoutGroup::m_childForceExpandHeight)
      .Field("reverseArrangement", &VerticalLayoutGroup::m_reverseArrangement);
}

// Width comes first, because the height below is measured at the width the rectangle then has.
void ContentSizeFitter::SetLayout() {
  auto* rt = dynamic_cast<RectTransform*>(transform());
  if (!rt) return;
  if (m_horizontalFit != FitMode::Unconstrained) {
    LayoutSizes s = LayoutSizes::Of(*rt, rt->rect().width);
    float w = m_horizontalFit == FitMode::MinSize ? s.minWidth : s.preferredWidth;
    if (w != rt->rect().width) rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, w);
  }
  if (m_verticalFit != FitMode::Unconstrained) {
    LayoutSizes s = LayoutSizes::Of(*rt, rt->rect().width);
    float h = m_verticalFit == FitMode::MinSize ? s.minHeight : s.preferredHeight;
    if (h != rt->rect().height) rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, h);
  }
}

void ContentSizeFitter::Reflect(TypeBuilder<ContentSizeFitter>& t) {
  t.Field("horizontalFit", &ContentSizeFitter::m_horizontalFit).Field("verticalFit", &ContentSizeFitter::m_verticalFit);
}

// Does not fit a canvas or touch anything above root, so the parent's rectangle must already be
// current.
void UiLayout::UpdateTree(RectTransform* root) {
  if (!root) return;
  root->RefreshLayout();
  LayOutChildren(root);
}

void UiLayout::UpdateAll() {
  for (Canvas* c : Canvas::DrawRoots()) {
    if (!c->isRootCanvas()) continue;
    // The fit must come first, since the rectangles below derive from the canvas's.
    FitRootCanvas(c);
    LayOutChildren(c->rectTransform());
  }
}

}  // namespace Engine
