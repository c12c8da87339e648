/*
 * Ties the three pattern component classes to the names they are registered under in the registry
 * passed in by the caller.
 */
#include "kits/patterns/PatternTypes.h"

#include "engine/object/type_registry.h"
#include "kits/patterns/Pattern.h"
#include "kits/patterns/PatternDrawer.h"
#include "kits/patterns/PatternMovement.h"

namespace TQGameplay {

void RegisterPatternTypes(Engine::TypeRegistry& r) {
  r.Component<PatternMovement>("PatternMovement");
  r.Component<Pattern>("Pattern");
  r.Component<PatternDrawer>("PatternDrawer");
}

}  // namespace TQGameplay
