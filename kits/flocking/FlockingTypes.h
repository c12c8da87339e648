/*
 * Declares the call that adds the flocking components to a type registry.
 */
#pragma once
#include "engine/object/type_registry_fwd.h"

namespace TQGameplay {
void RegisterFlockingTypes(Engine::TypeRegistry& r);
}
