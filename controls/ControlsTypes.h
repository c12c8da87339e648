#pragma once
#include "engine/object/type_registry_fwd.h"

namespace TQGameplay {
/// The control components scenes can name.
void RegisterControlsTypes(Engine::TypeRegistry& r);
}  // namespace TQGameplay
