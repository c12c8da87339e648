/*
 * Names the scene layers, then ties each listed asset and component class to a text name in the
 * registry passed in; a new foundation type needs its own line here.
 */
#include "core/CoreTypes.h"

#include "core/ConfigParams.h"
#include "core/CoroutineHelper.h"
#include "core/Layers.h"
#include "core/PrefabPaletteConfig.h"
#include "core/ProjectRecords.h"
#include "engine/object/type_registry.h"

namespace TQCore {

void RegisterCoreTypes(Engine::TypeRegistry& r) {
  Layers::RegisterNames();
  r.Asset<ConfigParams>("ConfigParams");
  r.Asset<TQGameplay::PrefabPaletteConfig>("PrefabPaletteConfig");
  r.Component<Utils::CoroutineHelper>("CoroutineHelper");
  r.Component<ProjectSceneRoot>("ProjectSceneRoot");
  r.Component<ProjectDebugPageCreator>("ProjectDebugPageCreator");
}

}  // namespace TQCore
