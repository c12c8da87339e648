/*
 * Pairs each control component class with the name scenes use for it. The TQ controls and the
 * older ones without that prefix are registered side by side under distinct names, so a scene can
 * use either kind.
 */
#include "controls/ControlsTypes.h"

#include "controls/JoystickWidget.h"
#include "controls/LegacyControls.h"
#include "controls/SwipeDetector.h"
#include "controls/TQDragControl.h"
#include "controls/TQVirtualJoystick.h"
#include "engine/object/type_registry.h"

namespace TQGameplay {

void RegisterControlsTypes(Engine::TypeRegistry& r) {
  r.Component<TQDragControl>("TQDragControl");
  r.Component<TQOffsetControl>("TQOffsetControl");
  r.Component<TQVirtualJoystick>("TQVirtualJoystick");
  r.Component<JoystickWidget>("JoystickWidget");
  r.Component<DragControl>("DragControl");
  r.Component<OffsetControl>("OffsetControl");
  r.Component<VirtualJoystick>("VirtualJoystick");
  r.Component<SwipeDetector>("SwipeDetector");
  r.Component<HideCursor>("HideCursor");
}

}  // namespace TQGameplay
