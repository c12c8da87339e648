/*
 * Enters the debug components in the given type registry, each under a fixed string name. The
 * strings are separate from the C++ type names, so renaming a class leaves its registered name as
 * it was.
 */
#include "devtools/debugdraw/DebugDrawTypes.h"

#include "devtools/debugdraw/Billboard.h"
#include "devtools/debugdraw/ColliderRenderer.h"
#include "devtools/debugdraw/ContactForwarding.h"
#include "devtools/debugdraw/KillMePlease.h"
#include "devtools/debugdraw/NavMeshRenderer.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/object/type_registry.h"

namespace TQTools {

void RegisterDebugDrawTypes(Engine::TypeRegistry& r) {
  r.Component<ColliderRenderer>("ColliderRenderer");
  r.Component<CollisionRenderer>("CollisionRenderer");
  r.Component<NavMeshRenderer>("NavMeshRenderer");
  r.Component<Billboard>("Billboard");
  r.Component<ExecuteOnCollision>("ExecuteOnCollision");
  r.Component<ExecuteOnTrigger>("ExecuteOnTrigger");
  r.Component<KillMePlease>("KillMePlease");
  // This marker is the engine's own type, entered here beside the tools' components.
  r.Component<Engine::NavMeshStatic>("NavMeshStatic");
}

}  // namespace TQTools
