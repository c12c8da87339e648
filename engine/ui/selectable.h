/*
 * Declares the control base class, its colour set and the button built on it. Setters only store
 * values; the look follows when ApplyState next finds a changed state, from Update or a pointer
 * handler. The state itself is worked out on demand, and only the last applied one is remembered.
 */
#pragma once
// Selectables: UI controls with an interactable switch and a look per state (a tint of their
// target graphic); and the button, which runs its click event when pressed and released on
// it with the left button.

#include <array>
#include <utility>

#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event.h"

namespace Engine {

// One tint per selection state, multiplied by colorMultiplier before use. The default greys are
// 245/255 and 200/255, and the disabled tint also lowers alpha to 128/255.
struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;
  static void Reflect(TypeBuilder<ColorBlock>& t);
};

// Whether the control is selected is not stored here but asked of the event system, so there is no
// second copy to keep in step.
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler {
 public:
  enum class Transition { None = 0, ColorTint = 1 };
  enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

  bool interactable() const { return m_interactable; }
  // This is the control's own switch only. IsInteractable also takes the canvas groups into
  // account and is the one to test before acting.
  void SetInteractable(bool v) { m_interactable = v; }
  /// Interactable, and no canvas group above forbids interaction.
  bool IsInteractable() const;
  Graphic* targetGraphic() const { return m_targetGraphic.get(); }
  void SetTargetGraphic(Graphic* g) { m_targetGraphic = Ref<Graphic>(g); }
  const ColorBlock& colors() const { return m_colors; }
  // Colours set here are used from the next state change on, since ApplyState returns early while
  // the state stays the same.
  void SetColors(const ColorBlock& c) { m_colors = c; }
  Transition transition() const { return m_transition; }
  void SetTransition(Transition t) { m_transition = t; }

  SelectionState currentSelectionState() const;
  // The raw flags, whatever the interactability: a disabled control can report the pointer down
  // and inside while its state is Disabled.
  bool isPointerDown() const { return m_pointerDown; }
  bool isPointerInside() const { return m_pointerInside; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

  static void Reflect(TypeBuilder<Selectable>& t);

 protected:
  // An instant change uses a fade time of zero instead of fadeDuration.
  void ApplyState(bool instant);

 private:
  bool m_interactable = true;
  Ref<Graphic> m_targetGraphic;
  ColorBlock m_colors;
  Transition m_transition = Transition::ColorTint;
  bool m_pointerDown = false;
  bool m_pointerInside = false;
  // False until the first ApplyState after enabling; m_appliedState means nothing before that.
  bool m_stateKnown = false;
  SelectionState m_appliedState = SelectionState::Normal;
};

template <> struct EnumNames<Selectable::Transition> {
  static constexpr bool available = true;
  // The array length is written out, so a new enumerator needs both an entry and a larger count.
  static constexpr std::array<std::pair<Selectable::Transition, const char*>, 2> names{
      {{Selectable::Transition::None, "None"}, {Selectable::Transition::ColorTint, "ColorTint"}}};
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  UiEvent& onClick() { return m_onClick; }
  void OnPointerClick(PointerEventData& e) override;
  /// Runs the click event as a click would (when active and interactable).
  void Press();

  static void Reflect(TypeBuilder<Button>& t);

 private:
  // Handed out by reference from onClick(), so listeners are added to this very event.
  UiEvent m_onClick;
};

}  // namespace Engine
