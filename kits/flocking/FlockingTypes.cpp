/*
 * Registers the flock's lead and agent components with a type registry, each under its class name.
 */
#include "kits/flocking/FlockingTypes.h"

#include "engine/object/type_registry.h"
#include "kits/flocking/FlockAgent.h"
#include "kits/flocking/FlockLead.h"

namespace TQGameplay {

void RegisterFlockingTypes(Engine::TypeRegistry& r) {
  r.Component<FlockLead>("FlockLead");
  r.Component<FlockAgent>("FlockAgent");
}

}  // namespace TQGameplay
