#pragma once

#include "engine/object/type_registry.h"

/// Registers the cleaning kit's component types.
void RegisterCleaningTypes(Engine::TypeRegistry& r);
