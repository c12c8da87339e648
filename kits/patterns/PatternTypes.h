#pragma once

#include "engine/object/type_registry.h"

namespace TQGameplay {
/// Registers the spline and pattern components (Spline, SplineDrawer, SplinePlacer,
/// PatternMovement, Pattern, PatternDrawer).
void RegisterPathTypes(Engine::TypeRegistry& r);
}  // namespace TQGameplay
