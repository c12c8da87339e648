/*
 * Ties each cleaning component class to the string name it is registered under. DripPosition,
 * DirtyObject, Drips and DoSplats have no include of their own here: their headers come in through
 * DirtyObjectRig.h.
 */
#include "game/cleaning/CleaningTypes.h"

#include "engine/object/type_registry.h"
#include "game/cleaning/DirtyObjectRig.h"
#include "game/cleaning/Nozzle.h"
#include "game/cleaning/PlayerController.h"
#include "game/cleaning/ProjectTexture.h"

void RegisterCleaningTypes(Engine::TypeRegistry& r) {
  r.Component<DripPosition>("DripPosition");
  r.Component<DirtyObject>("DirtyObject");
  r.Component<Drips>("Drips");
  r.Component<DoSplats>("DoSplats");
  r.Component<DirtyObjectRig>("DirtyObjectRig");
  r.Component<Nozzle>("Nozzle");
  r.Component<PlayerController>("PlayerController");
  r.Component<ProjectTexture>("ProjectTexture");
}
