#pragma once
#include "engine/object/type_registry.h"

namespace TQTools {
/// The capture kit's components, with the timeline and video players it drives, for scenes.
void RegisterCaptureTypes(Engine::TypeRegistry& r);
}
