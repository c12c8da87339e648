/*
 * Declares the one call that registers the ghost kit's components.
 */
#pragma once
#include "engine/object/type_registry.h"

namespace TQGameplay {
void RegisterGhostTypes(Engine::TypeRegistry& r);
}
