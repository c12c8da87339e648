#pragma once

#include "engine/object/type_registry_fwd.h"

namespace TQGameplay {
/// Registers PatternMovement, Pattern and PatternDrawer (the spline types come separately).
void RegisterPatternTypes(Engine::TypeRegistry& r);
}  // namespace TQGameplay
