#pragma once
// The layout pass and automatic layout. Before input is handled and before the UI is drawn,
// every root canvas is fitted to the screen and its tree is laid out top-down: each rectangle
// follows its parent's, and each layout controller (a vertical layout group) places its
// children before they lay out their own children.

#include <array>
#include <utility>
#include <vector>

#include "engine/base/math.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/ui/rect_transform.h"

namespace Engine {

class Canvas;

/// Sizes an element reports to a layout group.
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual float minWidth() const { return -1.0f; }
  virtual float preferredWidth() const { return -1.0f; }
  virtual float flexibleWidth() const { return -1.0f; }
  virtual float minHeight() const { return -1.0f; }
  /// `width` is the width the element will get, for elements whose height depends on it.
  virtual float preferredHeight(float /*width*/) const { return -1.0f; }
  virtual float flexibleHeight() const { return -1.0f; }
  virtual bool ignoreLayout() const { return false; }
  /// Elements with a higher priority override the values of lower ones; -1 ignores them.
  virtual int layoutPriority() const { return 0; }
};

/// A component that places the rectangles of its children.
class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayout() = 0;
};

/// A controller that sizes its own rectangle; laid out before the object's other controllers.
class ILayoutSelfController : public ILayoutController {};

/// Sizes for one element, from every layout element on its object (higher priority wins; a
/// negative value is "not set").
struct LayoutSizes {
  float minWidth = 0, preferredWidth = 0, flexibleWidth = 0;
  float minHeight = 0, preferredHeight = 0, flexibleHeight = 0;
  bool ignore = false;
  static LayoutSizes Of(const RectTransform& rt, float width);
};

/// Overrides the sizes of the element on the same object.
class LayoutElement : public Behaviour, public ILayoutElement {
 public:
  float minWidth() const override { return m_minWidth; }
  float preferredWidth() const override { return m_preferredWidth; }
  float flexibleWidth() const override { return m_flexibleWidth; }
  float minHeight() const override { return m_minHeight; }
  float preferredHeight(float) const override { return m_preferredHeight; }
  float flexibleHeight() const override { return m_flexibleHeight; }
  bool ignoreLayout() const override { return m_ignoreLayout; }
  int layoutPriority() const override { return m_layoutPriority; }
  void SetPreferredHeight(float h) { m_preferredHeight = h; }
  void SetPreferredWidth(float w) { m_preferredWidth = w; }
  void SetMinHeight(float h) { m_minHeight = h; }
  void SetFlexibleHeight(float h) { m_flexibleHeight = h; }
  void SetIgnoreLayout(bool v) { m_ignoreLayout = v; }

  static void Reflect(TypeBuilder<LayoutElement>& t);

 private:
  float m_minWidth = -1, m_preferredWidth = -1, m_flexibleWidth = -1;
  float m_minHeight = -1, m_preferredHeight = -1, m_flexibleHeight = -1;
  bool m_ignoreLayout = false;
  int m_layoutPriority = 1;
};

/// Where a block of content sits in a rectangle.
enum class TextAnchor {
  UpperLeft = 0, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
template <> struct EnumNames<TextAnchor> {
  static constexpr bool available = true;
  static constexpr std::array<std::pair<TextAnchor, const char*>, 9> names{{
      {TextAnchor::UpperLeft, "UpperLeft"}, {TextAnchor::UpperCenter, "UpperCenter"}, {TextAnchor::UpperRight, "UpperRight"},
      {TextAnchor::MiddleLeft, "MiddleLeft"}, {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
      {TextAnchor::LowerLeft, "LowerLeft"}, {TextAnchor::LowerCenter, "LowerCenter"}, {TextAnchor::LowerRight, "LowerRight"},
  }};
};
/// 0, 0.5 or 1 across and (from the bottom) up.
Vector2 AnchorFraction(TextAnchor a);

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  static void Reflect(TypeBuilder<RectOffset>& t);
};

/// Stacks the active children from top to bottom. Children are anchored to the top left; with
/// the control flags the group also sets their sizes (from their layout sizes, growing the
/// flexible ones or, with force-expand, all of them into the free space).
class VerticalLayoutGroup : public Behaviour, public ILayoutController, public ILayoutElement {
 public:
  void SetLayout() override;
  float minHeight() const override;
  float preferredHeight(float width) const override;

  RectOffset padding() const { return m_padding; }
  void SetPadding(RectOffset p) { m_padding = p; }
  float spacing() const { return m_spacing; }
  void SetSpacing(float s) { m_spacing = s; }
  TextAnchor childAlignment() const { return m_childAlignment; }
  void SetChildAlignment(TextAnchor a) { m_childAlignment = a; }
  void SetChildControl(bool width, bool height) { m_childControlWidth = width; m_childControlHeight = height; }
  void SetChildForceExpand(bool width, bool height) { m_childForceExpandWidth = width; m_childForceExpandHeight = height; }
  void SetReverseArrangement(bool r) { m_reverseArrangement = r; }

  static void Reflect(TypeBuilder<VerticalLayoutGroup>& t);

 private:
  std::vector<RectTransform*> LayoutChildren() const;
  float TotalHeight(bool preferred, float width) const;

  RectOffset m_padding;
  float m_spacing = 0.0f;
  TextAnchor m_childAlignment = TextAnchor::UpperLeft;
  bool m_childControlWidth = true;
  bool m_childControlHeight = true;
  bool m_childForceExpandWidth = true;
  bool m_childForceExpandHeight = true;
  bool m_reverseArrangement = false;
};

/// Sizes its own rectangle to the layout sizes of its object (a layout group's content, a
/// text's lines), along each axis it is asked to.
class ContentSizeFitter : public Behaviour, public ILayoutSelfController {
 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
  void SetLayout() override;
  void SetHorizontalFit(FitMode m) { m_horizontalFit = m; }
  void SetVerticalFit(FitMode m) { m_verticalFit = m; }
  static void Reflect(TypeBuilder<ContentSizeFitter>& t);

 private:
  FitMode m_horizontalFit = FitMode::Unconstrained;
  FitMode m_verticalFit = FitMode::Unconstrained;
};
template <> struct EnumNames<ContentSizeFitter::FitMode> {
  static constexpr bool available = true;
  static constexpr std::array<std::pair<ContentSizeFitter::FitMode, const char*>, 3> names{
      {{ContentSizeFitter::FitMode::Unconstrained, "Unconstrained"},
       {ContentSizeFitter::FitMode::MinSize, "MinSize"},
       {ContentSizeFitter::FitMode::PreferredSize, "PreferredSize"}}};
};

class UiLayout {
 public:
  /// Fits every root canvas to the screen and lays out its tree.
  static void UpdateAll();
  /// Lays out one subtree (its root's own rectangle first).
  static void UpdateTree(RectTransform* root);
};

}  // namespace Engine
