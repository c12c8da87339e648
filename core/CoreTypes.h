#pragma once

#include "engine/object/type_registry_fwd.h"

namespace TQCore {
/// Registers the foundation's component and asset types and the game's layer names.
void RegisterCoreTypes(Engine::TypeRegistry& r);
}  // namespace TQCore
