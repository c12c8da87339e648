#pragma once

#include "engine/object/type_registry.h"

/// Registers the board's component and asset types.
void RegisterBoardTypes(Engine::TypeRegistry& r);
