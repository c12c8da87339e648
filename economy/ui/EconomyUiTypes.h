#pragma once

#include "engine/object/type_registry_fwd.h"

/// Registers the upgrade buttons, the coin counter, the reward-button row and the offline
/// earnings pop-up, with the handlers their templates bind. Needs the engine's UI and
/// animation types and the user interface's types registered first. Also installs the offline
/// bookkeeping on the system clock when none is installed yet.
void RegisterEconomyUiTypes(Engine::TypeRegistry& r);
