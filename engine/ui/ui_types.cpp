/*
 * Enters the UI components in the type registry under their template names, then ties handler
 * names to the methods that events may call.
 */
#include "engine/ui/ui_types.h"

#include "engine/object/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/ui_layout.h"

namespace Engine {

void RegisterUiTypes(TypeRegistry& r) {
  // RectTransform names Transform as its base, so Transform has to be present; the check avoids
  // entering it twice when it was registered elsewhere.
  if (!r.Find<Transform>()) r.Component<Transform>("Transform");
  r.Component<RectTransform, Transform>("RectTransform");
  r.Component<Canvas>("Canvas");
  r.Component<CanvasScaler>("CanvasScaler");
  r.Component<CanvasGroup>("CanvasGroup");
  r.Component<Graphic>("Graphic");
  r.Component<Image, Graphic>("Image");
  r.Component<Text, Graphic>("Text");
  r.Component<Selectable>("Selectable");
  r.Component<Button, Selectable>("Button");
  r.Component<LayoutElement>("LayoutElement");
  r.Component<VerticalLayoutGroup>("VerticalLayoutGroup");
  r.Component<ContentSizeFitter>("ContentSizeFitter");

  // A handler is registered with the class that declares its method, under the name that a
  // template's event binding uses.
  UiHandlers::Register<GameObject>("SetActive", &GameObject::SetActive);
  UiHandlers::Register<Behaviour>("SetEnabled", &Behaviour::SetEnabled);
  UiHandlers::Register<Selectable>("SetInteractable", &Selectable::SetInteractable);
  UiHandlers::Register<Button>("Press", &Button::Press);
  UiHandlers::Register<Text>("SetText", &Text::SetText);
}

}  // namespace Engine
