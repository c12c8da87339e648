#pragma once

#include "engine/object/type_registry_fwd.h"

namespace TQGameplay {
/// Registers Spline, SplineDrawer and SplinePlacer.
void RegisterSplineTypes(Engine::TypeRegistry& r);
}  // namespace TQGameplay
