/*
 * Makes the capture components known to the type registry under fixed names.
 */
#include "devtools/capture/CaptureTypes.h"

#include "devtools/capture/CPIAnimationPlayer.h"
#include "devtools/capture/CPIScreens.h"
#include "engine/object/type_registry.h"

namespace TQTools {

// A name here must match the one used in scene data, so renaming a class should leave its string
// alone.
void RegisterCaptureTypes(Engine::TypeRegistry& r) {
  r.Component<CPICompletedEvent>("CPICompletedEvent");
  r.Component<CPIAnimationPlayer>("CPIAnimationPlayer");
  r.Component<CPICanvas>("CPICanvas");
  r.Component<CPIFTUE>("CPIFTUE");
  r.Component<CPILevelCompleteScreen>("CPILevelCompleteScreen");
  r.Component<EventPropagator>("EventPropagator");
  r.Component<DesktopApp>("DesktopApp");
  r.Component<Engine::TimelinePlayer>("TimelinePlayer");
  r.Component<Engine::VideoPlayer>("VideoPlayer");
}

}  // namespace TQTools
