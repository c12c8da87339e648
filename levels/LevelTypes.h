#pragma once

#include "engine/object/type_registry.h"

/// Registers the level-order and scene-handling component and asset types.
void RegisterLevelTypes(Engine::TypeRegistry& r);
