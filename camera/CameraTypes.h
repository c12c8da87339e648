#pragma once
#include "engine/object/type_registry.h"

namespace TQGameplay {
/// The camera components scenes can name.
void RegisterCameraTypes(Engine::TypeRegistry& r);
}  // namespace TQGameplay
