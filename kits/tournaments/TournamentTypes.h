/*
 * Declares the single entry point that registers the tournament components.
 */
#pragma once
#include "engine/object/type_registry_fwd.h"

namespace TQGameplay {
void RegisterTournamentTypes(Engine::TypeRegistry& r);
}
