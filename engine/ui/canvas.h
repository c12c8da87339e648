#pragma once
// Canvases: the roots of UI trees. A root canvas covers the screen (an overlay): its
// rectangle is the screen divided by its scale factor, placed so that world space is screen
// pixels with the origin at the lower left. Canvases are drawn in order of their sorting
// order (then the order they were enabled in); a nested canvas belongs to its parent's
// drawing unless it overrides the sorting.
//
// CanvasScaler sets the root canvas's scale factor from the screen size; CanvasGroup fades
// and locks a whole subtree.

#include <array>
#include <utility>
#include <vector>

#include "engine/base/math.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/ui/rect_transform.h"

namespace Engine {

class Canvas : public Behaviour {
 public:
  int sortingOrder() const { return m_sortingOrder; }
  void SetSortingOrder(int o) { m_sortingOrder = o; }
  bool overrideSorting() const { return m_overrideSorting; }
  void SetOverrideSorting(bool o) { m_overrideSorting = o; }
  /// Screen pixels per canvas unit; set by the canvas scaler (1 without one).
  float scaleFactor() const { return m_scaleFactor; }
  void SetScaleFactor(float s) { m_scaleFactor = s > 0.0f ? s : 1.0f; }
  /// Sprite pixels per canvas unit at a sprite's own pixels-per-unit.
  float referencePixelsPerUnit() const { return m_referencePixelsPerUnit; }
  void SetReferencePixelsPerUnit(float v) { m_referencePixelsPerUnit = v; }

  bool isRootCanvas() const;
  /// The outermost canvas of this one's hierarchy (itself when it is a root).
  Canvas* rootCanvas() const;
  /// Whether this canvas is drawn as a unit of its own (a root, or a nested one that
  /// overrides the sorting).
  bool isDrawRoot() const { return isRootCanvas() || m_overrideSorting; }
  RectTransform* rectTransform() const;

  /// Lays out every enabled canvas now (layout normally runs before input and drawing).
  static void ForceUpdateCanvases();
  /// Enabled canvases, in enabling order.
  static const std::vector<Ref<Canvas>>& AllCanvases();
  /// Draw roots in drawing order (sorting order, then enabling order).
  static std::vector<Canvas*> DrawRoots();

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<Canvas>& t);

 private:
  int m_sortingOrder = 0;
  bool m_overrideSorting = false;
  float m_scaleFactor = 1.0f;
  float m_referencePixelsPerUnit = 100.0f;
  uint64_t m_enableSerial = 0;
};

/// Sets the scale factor of the canvas on its object.
class CanvasScaler : public Behaviour {
 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

  ScaleMode uiScaleMode() const { return m_uiScaleMode; }
  void SetUiScaleMode(ScaleMode m) { m_uiScaleMode = m; }
  Vector2 referenceResolution() const { return m_referenceResolution; }
  void SetReferenceResolution(Vector2 r) { m_referenceResolution = r; }
  ScreenMatchMode screenMatchMode() const { return m_screenMatchMode; }
  void SetScreenMatchMode(ScreenMatchMode m) { m_screenMatchMode = m; }
  /// 0 matches the width, 1 the height, between them a blend in log space.
  float matchWidthOrHeight() const { return m_matchWidthOrHeight; }
  void SetMatchWidthOrHeight(float m) { m_matchWidthOrHeight = Mathf::Clamp01(m); }
  /// The factor of the constant-pixel-size mode.
  float scaleFactor() const { return m_scaleFactor; }
  void SetScaleFactor(float s) { m_scaleFactor = s; }
  float referencePixelsPerUnit() const { return m_referencePixelsPerUnit; }

  /// The canvas scale factor for a screen of this size.
  float ComputeScaleFactor(Vector2 screenSize) const;

  static void Reflect(TypeBuilder<CanvasScaler>& t);

 private:
  ScaleMode m_uiScaleMode = ScaleMode::ConstantPixelSize;
  Vector2 m_referenceResolution{800.0f, 600.0f};
  ScreenMatchMode m_screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float m_matchWidthOrHeight = 0.0f;
  float m_scaleFactor = 1.0f;
  float m_referencePixelsPerUnit = 100.0f;
};

template <> struct EnumNames<CanvasScaler::ScaleMode> {
  static constexpr bool available = true;
  static constexpr std::array<std::pair<CanvasScaler::ScaleMode, const char*>, 2> names{
      {{CanvasScaler::ScaleMode::ConstantPixelSize, "ConstantPixelSize"}, {CanvasScaler::ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}}};
};
template <> struct EnumNames<CanvasScaler::ScreenMatchMode> {
  static constexpr bool available = true;
  static constexpr std::array<std::pair<CanvasScaler::ScreenMatchMode, const char*>, 3> names{
      {{CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
       {CanvasScaler::ScreenMatchMode::Expand, "Expand"},
       {CanvasScaler::ScreenMatchMode::Shrink, "Shrink"}}};
};

/// Fades, locks and lets pointers through a whole subtree. Groups nest: alphas multiply and
/// the flags combine, up to a group that ignores its parents' groups.
class CanvasGroup : public Behaviour {
 public:
  float alpha() const { return m_alpha; }
  void SetAlpha(float a) { m_alpha = Mathf::Clamp01(a); }
  bool interactable() const { return m_interactable; }
  void SetInteractable(bool v) { m_interactable = v; }
  bool blocksRaycasts() const { return m_blocksRaycasts; }
  void SetBlocksRaycasts(bool v) { m_blocksRaycasts = v; }
  bool ignoreParentGroups() const { return m_ignoreParentGroups; }
  void SetIgnoreParentGroups(bool v) { m_ignoreParentGroups = v; }

  /// Product of the alphas of the enabled groups on `t` and above it.
  static float EffectiveAlpha(const Transform* t);
  /// False when an enabled group on `t` or above it is not interactable.
  static bool AllowsInteraction(const Transform* t);
  /// False when an enabled group on `t` or above it lets pointers through.
  static bool AllowsRaycasts(const Transform* t);

  static void Reflect(TypeBuilder<CanvasGroup>& t);

 private:
  float m_alpha = 1.0f;
  bool m_interactable = true;
  bool m_blocksRaycasts = true;
  bool m_ignoreParentGroups = false;
};

/// Components that want to know when their canvas's layout changed in a way that does not
/// show as a transform change: the canvas's first fit to the screen, then changes of the
/// screen size, the safe area or the scale factor.
class ICanvasHierarchyHandler {
 public:
  virtual ~ICanvasHierarchyHandler() = default;
  virtual void OnCanvasHierarchyChanged() = 0;
};

}  // namespace Engine
