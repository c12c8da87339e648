/*
 * Decides which canvases are drawn and in what order, computes the scale for a screen size, and
 * combines the canvas groups above an object. OnEnable and OnDisable keep a registry shared by all
 * canvases, from which DrawRoots picks and sorts the ones that draw on their own. Scale and group
 * results are computed from the current fields at each call.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"
#include "engine/ui/ui_layout.h"

namespace Engine {

namespace {
std::vector<Ref<Canvas>>& Registry() {
  static std::vector<Ref<Canvas>> canvases;
  return canvases;
}
// Grows at each enabling, so a canvas that is disabled and enabled again is drawn after the others
// of its sorting order.
uint64_t g_enableSerial = 0;
}  // namespace

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform()->parent(); t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  // The walk does not stop at the first match, so the last one found, the outermost, wins.
  Canvas* root = const_cast<Canvas*>(this);
  for (const Transform* t = transform()->parent(); t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) root = c;
  return root;
}

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void Canvas::OnEnable() {
  if (!rectTransform())
    Log::Error("canvas on '", gameObject()->name(), "' has no RectTransform and is not drawn (create its object with one)");
  auto& r = Registry();
  std::erase_if(r, [](const Ref<Canvas>& c) { return !c; });
  if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(Ref<Canvas>(this));
  m_enableSerial = ++g_enableSerial;
}

void Canvas::OnDisable() {
  std::erase_if(Registry(), [this](const Ref<Canvas>& c) { return !c || c.get() == this; });
}

// Returns the registry itself: enabling or disabling a canvas while looping over it changes the
// list under the loop.
const std::vector<Ref<Canvas>>& Canvas::AllCanvases() {
  std::erase_if(Registry(), [](const Ref<Canvas>& c) { return !c; });
  return Registry();
}

std::vector<Canvas*> Canvas::DrawRoots() {
  std::vector<Canvas*> roots;
  for (const Ref<Canvas>& c : AllCanvases())
    if (c->isActiveAndEnabled() && c->rectTransform() && c->isDrawRoot()) roots.push_back(c.get());
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    // Orders 0, 0 and -1 with serials 5, 2 and 9 come out as serials 9, 2, 5.
    if (a->m_sortingOrder != b->m_sortingOrder) return a->m_sortingOrder < b->m_sortingOrder;
    return a->m_enableSerial < b->m_enableSerial;
  });
  return roots;
}

void Canvas::ForceUpdateCanvases() { UiLayout::UpdateAll(); }

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Field("sortingOrder", &Canvas::m_sortingOrder)
      .Field("overrideSorting", &Canvas::m_overrideSorting)
      .Field("scaleFactor", &Canvas::m_scaleFactor)
      .Field("referencePixelsPerUnit", &Canvas::m_referencePixelsPerUnit);
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
  if (m_uiScaleMode == ScaleMode::ConstantPixelSize) return m_scaleFactor > 0.0f ? m_scaleFactor : 1.0f;
  if (m_referenceResolution.x <= 0.0f || m_referenceResolution.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
  float sx = screen.x / m_referenceResolution.x;
  float sy = screen.y / m_referenceResolution.y;
  switch (m_screenMatchMode) {
    case ScreenMatchMode::Expand:
      // With 800x600 as reference, a 1600x600 screen has sx = 2 and sy = 1: Expand takes 1 for a
      // 1600x600 canvas, Shrink takes 2 for an 800x300 one.
      return std::min(sx, sy);
    case ScreenMatchMode::Shrink:
      return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  // Blending in log space keeps a 2x wider and a 2x taller screen symmetric.
  float logW = std::log2(sx), logH = std::log2(sy);
  // With sx = 2, sy = 0.5 and a match of 0.5 the logarithms 1 and -1 blend to 0, a factor of 1; a
  // plain average would give 1.25.
  return std::exp2(logW + (logH - logW) * m_matchWidthOrHeight);
}

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
  t.Field("uiScaleMode", &CanvasScaler::m_uiScaleMode)
      .Field("referenceResolution", &CanvasScaler::m_referenceResolution)
      .Field("screenMatchMode", &CanvasScaler::m_screenMatchMode)
      .Field("matchWidthOrHeight", &CanvasScaler::m_matchWidthOrHeight)
      .Field("scaleFactor", &CanvasScaler::m_scaleFactor)
      .Field("referencePixelsPerUnit", &CanvasScaler::m_referencePixelsPerUnit);
}

namespace {
// Tests the enabled groups from `t` upward and returns false at the first failed test. A group is
// tested before its ignore flag is read, so it still counts itself and cuts off only what comes
// after it; with no groups the result is true.
template <typename F>
bool WalkGroups(const Transform* t, F&& test) {
  for (; t; t = t->parent()) {
    for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!test(*g)) return false;
      if (g->ignoreParentGroups()) return true;
    }
  }
  return true;
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const Transform* t) {
  float a = 1.0f;
  WalkGroups(t, [&a](const CanvasGroup& g) {
    // Nested alphas of 0.5 and 0.5 give 0.25.
    a *= g.alpha();
    return true;
  });
  return a;
}

bool CanvasGroup::AllowsInteraction(const Transform* t) {
  return WalkGroups(t, [](const CanvasGroup& g) { return g.interactable(); });
}

bool CanvasGroup::AllowsRaycasts(const Transform* t) {
  return WalkGroups(t, [](const CanvasGroup& g) { return g.blocksRaycasts(); });
}

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
  t.Field("alpha", &CanvasGroup::m_alpha)
      .Field("interactable", &CanvasGroup::m_interactable)
      .Field("blocksRaycasts", &CanvasGroup::m_blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::m_ignoreParentGroups);
}

}  // namespace Engine
