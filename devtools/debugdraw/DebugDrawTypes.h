#pragma once
#include "engine/object/type_registry_fwd.h"

namespace TQTools {
/// The debug renderers' components, and the navigation mesh's static-ground marker, for scenes.
void RegisterDebugDrawTypes(Engine::TypeRegistry& r);
}
