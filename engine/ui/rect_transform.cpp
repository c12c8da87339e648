/*
 * The setters store the layout fields, then Apply turns them into a local position and
 * ApplySubtree carries the result to the descendants. The other direction runs through
 * OnTransformChanged, which folds a local position or parent set by other code back into the
 * anchored position. The two directions share the m_applied values, a record of the last position
 * written and what it was made from. Rectangles are not stored: rect() works its size out from the
 * parent's on every call.
 */
#include "engine/ui/rect_transform.h"

#include "engine/object/type_registry.h"

namespace Engine {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
Vector2 LerpV(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
bool Same(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

// Descends only through rectangle transforms. A plain Transform ends the walk, because a rectangle
// below it gets an empty parent rectangle and so does not depend on the sizes above.
void ApplySubtree(Transform* t) {
  for (Transform* c : t->children())
    if (auto* rt = dynamic_cast<RectTransform*>(c)) {
      rt->RefreshLayout();
      ApplySubtree(rt);
    }
}
}  // namespace

void RectTransform::SetAnchorMin(Vector2 v) { SetAnchors(v, m_anchorMax); }
void RectTransform::SetAnchorMax(Vector2 v) { SetAnchors(m_anchorMin, v); }

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  m_anchorMin = min;
  m_anchorMax = max;
  Apply();
  ApplySubtree(this);
}

void RectTransform::SetPivot(Vector2 v) {
  m_pivot = v;
  Apply();
  ApplySubtree(this);
}

void RectTransform::SetSizeDelta(Vector2 v) {
  m_sizeDelta = v;
  Apply();
  ApplySubtree(this);
}

// No subtree pass here: rect() does not use the anchored position, so the children's anchor points
// stay where they were.
void RectTransform::SetAnchoredPosition(Vector2 v) {
  m_anchoredPosition = v;
  Apply();
}

// With an anchored position of 10, a size delta of 100 and a pivot of 0.5, the offsets are -40 and
// 60.
Vector2 RectTransform::offsetMin() const { return m_anchoredPosition - Mul(m_sizeDelta, m_pivot); }
Vector2 RectTransform::offsetMax() const { return m_anchoredPosition + Mul(m_sizeDelta, Vector2(1, 1) - m_pivot); }

void RectTransform::SetOffsetMin(Vector2 v) {
  // The opposite edge has to be read before the fields it is derived from are overwritten. From
  // offsets -40 and 60 with pivot 0.5, a new minimum of -20 gives size delta 80 and anchored
  // position 20, which leaves the maximum at 60.
  Vector2 max = offsetMax();
  m_sizeDelta = max - v;
  m_anchoredPosition = v + Mul(m_sizeDelta, m_pivot);
  Apply();
  ApplySubtree(this);
}

void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 min = offsetMin();
  m_sizeDelta = v - min;
  m_anchoredPosition = min + Mul(m_sizeDelta, m_pivot);
  Apply();
  ApplySubtree(this);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Rect pr = ParentRect();
  Vector2 s = m_sizeDelta;
  // Solves the size formula of rect() for the size delta: in a parent 400 wide with anchors 0.25
  // and 0.75, a size of 300 needs a delta of 300 - 200 = 100.
  if (axis == Axis::Horizontal) s.x = size - pr.width * (m_anchorMax.x - m_anchorMin.x);
  else s.y = size - pr.height * (m_anchorMax.y - m_anchorMin.y);
  SetSizeDelta(s);
}

Rect RectTransform::ParentRect() const {
  if (auto* p = dynamic_cast<const RectTransform*>(parent())) return p->rect();
  return {};
}

// Recurses up the chain of rectangle parents. Without one the parent size is zero, so the size
// delta alone is the size.
Rect RectTransform::rect() const {
  Rect pr = ParentRect();
  float w = pr.width * (m_anchorMax.x - m_anchorMin.x) + m_sizeDelta.x;
  float h = pr.height * (m_anchorMax.y - m_anchorMin.y) + m_sizeDelta.y;
  return {-m_pivot.x * w, -m_pivot.y * h, w, h};
}

void RectTransform::GetLocalCorners(Vector3 out[4]) const {
  Rect r = rect();
  out[0] = {r.xMin(), r.yMin(), 0};
  out[1] = {r.xMin(), r.yMax(), 0};
  out[2] = {r.xMax(), r.yMax(), 0};
  out[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  GetLocalCorners(out);
  const Matrix4x4& m = localToWorldMatrix();
  for (int i = 0; i < 4; ++i) out[i] = m.MultiplyPoint3x4(out[i]);
}

bool RectTransform::ContainsWorldPoint(Vector2 point) const {
  // The point is taken onto the rectangle's plane along the view direction (z), so a tilted
  // element is hit where it is drawn.
  Matrix4x4 inv = worldToLocalMatrix();
  Vector3 a = inv.MultiplyPoint3x4({point.x, point.y, 0});
  Vector3 b = inv.MultiplyPoint3x4({point.x, point.y, 1});
  Vector3 d = b - a;
  Vector3 p = a;
  // The line a + d * s crosses z = 0 at s = -a.z / d.z. When d.z is zero the line runs parallel to
  // the plane and can only hit if it already lies in it.
  if (d.z != 0.0f) p = a - d * (a.z / d.z);
  else if (a.z != 0.0f) return false;
  Rect r = rect();
  return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

Vector2 RectTransform::AnchorReference(const Rect& pr) const {
  // A parent from x = -200 with width 400, anchors 0 and 1 and pivot 0.5 gives -200 + 400 * 0.5 =
  // 0.
  Vector2 a = LerpV(m_anchorMin, m_anchorMax, m_pivot);
  return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

void RectTransform::Apply() {
  Vector2 ref = AnchorReference(ParentRect());
  Vector3 lp = localPosition();
  Vector3 want{ref.x + m_anchoredPosition.x, ref.y + m_anchoredPosition.y, lp.z};
  // The record is brought up to date even when the position is already right, since RefreshLayout
  // and OnTransformChanged compare against it.
  m_appliedReference = ref;
  m_appliedAnchored = m_anchoredPosition;
  m_appliedParent = parent();
  if (want.x != lp.x || want.y != lp.y) {
    // While this flag is set OnTransformChanged returns at once, so the layout's own write is not
    // taken for an outside move.
    m_applying = true;
    SetLocalPosition(want);
    m_applying = false;
  }
  m_appliedLocal = want;
}

void RectTransform::RefreshLayout() {
  // Compares the inputs of the last Apply with the present ones, so an unchanged rectangle costs
  // no write. Anchor and pivot changes show up through the reference point.
  if (parent() != m_appliedParent || !Same(m_anchoredPosition, m_appliedAnchored) ||
      !Same(AnchorReference(ParentRect()), m_appliedReference))
    Apply();
}

void RectTransform::OnTransformChanged() {
  if (m_applying) return;
  Vector3 lp = localPosition();
  bool moved = lp.x != m_appliedLocal.x || lp.y != m_appliedLocal.y;
  if (parent() != m_appliedParent) {
    if (!moved) {
      // Re-parented keeping its local values: the layout follows the new parent.
      Apply();
      return;
    }
    // Re-parented keeping its world place: the anchored position follows the new local one.
    m_appliedParent = parent();
    // Must come before the subtraction below, which needs the new parent's anchor point.
    m_appliedReference = AnchorReference(ParentRect());
  }
  if (moved) {
    // With the anchor point at 50, a local x moved from 60 to 80 turns an anchored x of 10 into
    // 30.
    m_anchoredPosition = Vector2(lp.x, lp.y) - m_appliedReference;
    m_appliedAnchored = m_anchoredPosition;
  }
  m_appliedLocal = lp;
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::m_anchorMin)
      .Field("anchorMax", &RectTransform::m_anchorMax)
      .Field("pivot", &RectTransform::m_pivot)
      .Field("sizeDelta", &RectTransform::m_sizeDelta)
      .Field("anchoredPosition", &RectTransform::m_anchoredPosition);
  // A value read from a template takes effect at once, like a setter's.
  for (FieldInfo& f : t.info().fields) {
    // The lambda keeps a copy of the field's former reader and calls it first, so Apply sees the
    // new value. This happens per field, and the last one read settles the final position.
    f.read = [read = f.read](void* self, const Json& v, ReadContext& ctx) {
      read(self, v, ctx);
      auto* rt = static_cast<RectTransform*>(self);
      rt->Apply();
      ApplySubtree(rt);
    };
  }
}

}  // namespace Engine
