/*
 * Ties the spline component and the two components that use it to their names in the type
 * registry.
 */
#include "kits/splines/SplineTypes.h"

#include "engine/object/type_registry.h"
#include "kits/splines/SplineDrawer.h"
#include "kits/splines/SplinePlacer.h"

namespace TQGameplay {

void RegisterSplineTypes(Engine::TypeRegistry& r) {
  r.Component<Spline>("Spline");
  r.Component<SplineDrawer>("SplineDrawer");
  r.Component<SplinePlacer>("SplinePlacer");
}

}  // namespace TQGameplay
