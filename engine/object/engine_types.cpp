/*
 * Registers the transform as a component type and the sprite as an asset type, each by name.
 */
#include "engine/object/sprite.h"
#include "engine/object/transform.h"
#include "engine/object/type_registry.h"

namespace Engine {

void RegisterEngineObjectTypes(TypeRegistry& r) {
  r.Component<Transform>("Transform");
  r.Asset<Sprite>("Sprite");
}

}  // namespace Engine
