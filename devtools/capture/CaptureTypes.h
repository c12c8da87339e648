#pragma once
#include "engine/object/type_registry_fwd.h"

namespace TQTools {
/// The capture kit's components, with the timeline and video players it drives, for scenes.
void RegisterCaptureTypes(Engine::TypeRegistry& r);
}
