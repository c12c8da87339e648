/*
 * Enters the ghost recorder and the ghost player in the engine's type registry as named
 * components.
 */
#include "kits/ghosts/GhostTypes.h"

#include "engine/object/type_registry.h"
#include "kits/ghosts/GhostManager.h"
#include "kits/ghosts/GhostPlayer.h"

namespace TQGameplay {

void RegisterGhostTypes(Engine::TypeRegistry& r) {
  r.Component<GhostManager>("GhostManager");
  r.Component<GhostPlayer>("GhostPlayer");
}

}  // namespace TQGameplay
