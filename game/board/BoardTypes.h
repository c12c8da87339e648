#pragma once

#include "engine/object/type_registry_fwd.h"

/// Registers the board's component and asset types.
void RegisterBoardTypes(Engine::TypeRegistry& r);
