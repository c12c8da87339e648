/*
 * Binds each camera component class to the name that scene data uses for it, so these strings must
 * match the scenes.
 */
#include "camera/CameraTypes.h"

#include "camera/CameraManager.h"
#include "camera/GameCamera.h"
#include "engine/object/type_registry.h"

namespace TQGameplay {

void RegisterCameraTypes(Engine::TypeRegistry& r) {
  r.Component<CameraManager>("CameraManager");
  r.Component<GameCamera>("GameCamera");
  r.Component<CameraDebugPageCreator>("CameraDebugPageCreator");
}

}  // namespace TQGameplay
