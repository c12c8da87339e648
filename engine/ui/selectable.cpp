/*
 * The pointer handlers keep two flags, and currentSelectionState combines them with
 * interactability and the event system's selection into one state. ApplyState starts a tint fade
 * only when that state differs from the last one applied. Update repeats the check because
 * selection and interactability can change without a pointer event here. Button adds the click on
 * top and shares the same interactability test.
 */
#include "engine/ui/selectable.h"

#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"
#include "engine/ui/canvas.h"

namespace Engine {

void ColorBlock::Reflect(TypeBuilder<ColorBlock>& t) {
  t.Field("normalColor", &ColorBlock::normalColor)
      .Field("highlightedColor", &ColorBlock::highlightedColor)
      .Field("pressedColor", &ColorBlock::pressedColor)
      .Field("selectedColor", &ColorBlock::selectedColor)
      .Field("disabledColor", &ColorBlock::disabledColor)
      .Field("colorMultiplier", &ColorBlock::colorMultiplier)
      .Field("fadeDuration", &ColorBlock::fadeDuration);
}

bool Selectable::IsInteractable() const { return m_interactable && CanvasGroup::AllowsInteraction(transform()); }

// The order of the tests is the priority. Dragging off a held control ends Pressed and normally
// shows Selected, since the press selected it; dragging back on shows Pressed again.
Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (m_pointerDown && m_pointerInside) return SelectionState::Pressed;
  EventSystem* es = EventSystem::current();
  if (es && es->currentSelectedGameObject() == gameObject()) return SelectionState::Selected;
  if (m_pointerInside) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::Awake() {
  // A target that is already set is kept; otherwise the graphic on the same object is used.
  if (!m_targetGraphic) m_targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}

void Selectable::OnEnable() {
  // Forgetting the applied state forces the tint through even if the state is the same as before,
  // and without a fade.
  m_stateKnown = false;
  ApplyState(true);
}

void Selectable::OnDisable() {
  // Cleared so that a press or hover from before does not count when the control is enabled again.
  m_pointerDown = false;
  m_pointerInside = false;
  if (Graphic* g = m_targetGraphic.get(); g && m_transition == Transition::ColorTint) g->SetRendererColor(Color::white());
}

void Selectable::Update() { ApplyState(false); }

void Selectable::ApplyState(bool instant) {
  SelectionState s = currentSelectionState();
  // Keeps Update from restarting the fade every frame.
  if (m_stateKnown && s == m_appliedState) return;
  m_appliedState = s;
  m_stateKnown = true;
  Graphic* g = m_targetGraphic.get();
  if (!g || m_transition != Transition::ColorTint) return;
  Color c = m_colors.normalColor;
  switch (s) {
    case SelectionState::Highlighted: c = m_colors.highlightedColor; break;
    case SelectionState::Pressed: c = m_colors.pressedColor; break;
    case SelectionState::Selected: c = m_colors.selectedColor; break;
    case SelectionState::Disabled: c = m_colors.disabledColor; break;
    case SelectionState::Normal: break;
  }
  g->CrossFadeColor(c * m_colors.colorMultiplier, instant ? 0.0f : m_colors.fadeDuration, true);
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  if (IsInteractable())
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
  // Recorded even when not interactable, so a control enabled while still held shows Pressed.
  m_pointerDown = true;
  ApplyState(false);
}

void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  m_pointerDown = false;
  ApplyState(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
  m_pointerInside = true;
  ApplyState(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
  m_pointerInside = false;
  ApplyState(false);
}

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
  // The pointer flags and the applied state are left out: they belong to the running control, not
  // to its template.
  t.Field("interactable", &Selectable::m_interactable)
      .Field("targetGraphic", &Selectable::m_targetGraphic)
      .Field("colors", &Selectable::m_colors)
      .Field("transition", &Selectable::m_transition);
}

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  Press();
}

void Button::Press() {
  // Checked here rather than in OnPointerClick, so that calls from code obey the same conditions
  // as clicks.
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  m_onClick.Invoke();
}

void Button::Reflect(TypeBuilder<Button>& t) { t.Field("onClick", &Button::m_onClick); }

}  // namespace Engine
