#pragma once

#include "engine/object/type_registry_fwd.h"

/// Registers the banks, the upgrade registry and the upgrade and item definitions.
void RegisterEconomyTypes(Engine::TypeRegistry& r);
