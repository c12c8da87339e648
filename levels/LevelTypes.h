#pragma once

#include "engine/object/type_registry_fwd.h"

/// Registers the level-order and scene-handling component and asset types.
void RegisterLevelTypes(Engine::TypeRegistry& r);
