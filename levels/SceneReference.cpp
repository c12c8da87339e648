/*
 * Registers the scene name with the type registry under the key m_name.
 */
#include "levels/SceneReference.h"

#include "engine/object/type_registry.h"

namespace TQGameplay {

void SceneReference::Reflect(Engine::TypeBuilder<SceneReference>& t) {
  t.Field("m_name", &SceneReference::m_name);
}

}  // namespace TQGameplay
