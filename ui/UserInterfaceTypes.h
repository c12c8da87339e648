#pragma once
// Registration of the user interface's component types and of the handlers its templates bind.

#include "engine/object/type_registry_fwd.h"

namespace TQUserInterface {

/// Needs the engine's UI and animation types registered first.
void RegisterUserInterfaceTypes(Engine::TypeRegistry& r);

}  // namespace TQUserInterface
