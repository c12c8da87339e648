#include "kits/patterns/PatternTypes.h"

#include "kits/patterns/Pattern.h"
#include "kits/patterns/PatternDrawer.h"
#include "kits/patterns/PatternMovement.h"
#include "kits/splines/SplineDrawer.h"
#include "kits/splines/SplinePlacer.h"

namespace TQGameplay {

void RegisterPathTypes(Engine::TypeRegistry& r) {
  r.Component<Spline>("Spline");
  r.Component<SplineDrawer>("SplineDrawer");
  r.Component<SplinePlacer>("SplinePlacer");
  r.Component<PatternMovement>("PatternMovement");
  r.Component<Pattern>("Pattern");
  r.Component<PatternDrawer>("PatternDrawer");
}

}  // namespace TQGameplay
