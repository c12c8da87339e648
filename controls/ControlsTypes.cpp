#include "controls/ControlsTypes.h"

#include "controls/JoystickWidget.h"
#include "controls/TQDragControl.h"
#include "controls/TQVirtualJoystick.h"

namespace TQGameplay {

void RegisterControlsTypes(Engine::TypeRegistry& r) {
  r.Component<TQDragControl>("TQDragControl");
  r.Component<TQOffsetControl>("TQOffsetControl");
  r.Component<TQVirtualJoystick>("TQVirtualJoystick");
  r.Component<JoystickWidget>("JoystickWidget");
}

}  // namespace TQGameplay
