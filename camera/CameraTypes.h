#pragma once
#include "engine/object/type_registry_fwd.h"

namespace TQGameplay {
/// The camera components scenes can name.
void RegisterCameraTypes(Engine::TypeRegistry& r);
}  // namespace TQGameplay
