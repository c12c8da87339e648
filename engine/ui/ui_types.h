#pragma once
// Registration of the UI's component types (templates name them) and of the handler methods
// that templates can bind to events.

#include "engine/object/type_registry_fwd.h"

namespace Engine {

void RegisterUiTypes(TypeRegistry& r);

}  // namespace Engine
