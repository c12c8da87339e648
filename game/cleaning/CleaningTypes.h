#pragma once

#include "engine/object/type_registry_fwd.h"

/// Registers the cleaning kit's component types.
void RegisterCleaningTypes(Engine::TypeRegistry& r);
