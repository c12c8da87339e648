#pragma once
// The UI's rectangle transform: a rectangle placed relative to its parent's rectangle by
// anchors (fractions of the parent's size), a pivot (fraction of its own size), a size delta
// and an anchored position.
//
//   size           = parentSize * (anchorMax - anchorMin) + sizeDelta
//   anchor point   = parent rect min + parentSize * lerp(anchorMin, anchorMax, pivot)
//   localPosition  = anchor point + anchoredPosition            (x and y; z is kept)
//   offsetMin      = anchoredPosition - sizeDelta * pivot        (lower-left edge to the anchors)
//   offsetMax      = anchoredPosition + sizeDelta * (1 - pivot)  (upper-right edge to the anchors)
//
// The anchored position is what the rectangle keeps when its parent changes size; moving the
// transform's local position (an animation, a transition) moves the anchored position with it.
// The canvas lays its tree out every frame; the setters here apply at once.

#include "engine/base/math.h"
#include "engine/object/transform.h"
#include "engine/object/type_registry_fwd.h"

namespace Engine {

class RectTransform : public Transform {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  RectTransform() = default;

  Vector2 anchorMin() const { return m_anchorMin; }
  Vector2 anchorMax() const { return m_anchorMax; }
  Vector2 pivot() const { return m_pivot; }
  Vector2 sizeDelta() const { return m_sizeDelta; }
  Vector2 anchoredPosition() const { return m_anchoredPosition; }
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  /// Moving the pivot keeps the anchored position, so the rectangle moves (as a designer expects).
  void SetPivot(Vector2 v);
  void SetSizeDelta(Vector2 v);
  void SetAnchoredPosition(Vector2 v);

  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  /// Moves the lower-left edge and keeps the upper-right one.
  void SetOffsetMin(Vector2 v);
  /// Moves the upper-right edge and keeps the lower-left one.
  void SetOffsetMax(Vector2 v);
  /// Makes the size along an axis `size` with the current anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  /// The rectangle in this transform's own space (its pivot is the origin).
  Rect rect() const;
  /// Corners in world space (for an overlay canvas: screen pixels), in the order lower-left,
  /// upper-left, upper-right, lower-right.
  void GetWorldCorners(Vector3 out[4]) const;
  void GetLocalCorners(Vector3 out[4]) const;
  /// Whether a world-space point (a screen pixel, for overlay canvases) lies in the rectangle.
  bool ContainsWorldPoint(Vector2 point) const;

  /// The parent's rectangle (its own space), or an empty one without a rectangle parent.
  Rect ParentRect() const;
  /// Re-applies the anchored layout when the parent's rectangle changed; the canvas's layout
  /// pass calls it top-down.
  void RefreshLayout();

  static void Reflect(TypeBuilder<RectTransform>& t);

 protected:
  void OnTransformChanged() override;

 private:
  Vector2 AnchorReference(const Rect& parentRect) const;
  void Apply();

  Vector2 m_anchorMin{0.5f, 0.5f};
  Vector2 m_anchorMax{0.5f, 0.5f};
  Vector2 m_pivot{0.5f, 0.5f};
  Vector2 m_sizeDelta{100.0f, 100.0f};
  Vector2 m_anchoredPosition;

  // What the local position was last made from, to tell our own writes from anyone else's.
  Vector2 m_appliedReference;
  Vector2 m_appliedAnchored;
  Vector3 m_appliedLocal;
  const Transform* m_appliedParent = nullptr;
  bool m_applying = false;
};

}  // namespace Engine
