#pragma once
#include "engine/object/type_registry.h"

namespace TQGameplay {
void RegisterTournamentTypes(Engine::TypeRegistry& r);
}
