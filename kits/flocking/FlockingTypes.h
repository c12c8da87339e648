#pragma once
#include "engine/object/type_registry.h"

namespace TQGameplay {
void RegisterFlockingTypes(Engine::TypeRegistry& r);
}
