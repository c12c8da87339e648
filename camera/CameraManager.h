#pragma once
// The scene's virtual cameras by id, switched by priority on the rig: the activated camera
// goes to the top priority, every other one to the bottom, and the brain on the rendering
// camera blends over. A caller may ask to hear when that blend is over.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/MonoSingleton.h"
#include "engine/object/routine.h"
#include "engine/render/camera.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/rig/rig.h"

namespace TQGameplay {

/// What the manager switches: a camera of the scene that it raises to the top priority or lowers
/// to the bottom. A camera announces itself with RegisterCamera.
class SwitchableCamera : public Engine::Behaviour {
 public:
  virtual void SetMaxPriority() = 0;
  virtual void SetMinPriority() = 0;
};

class CameraManager : public TQCore::Utils::MonoSingleton<CameraManager> {
 public:
  using Callback = std::function<void()>;

  void Init() override;
  Engine::Camera* BrainCamera() const { return m_brainCamera.get(); }
  Engine::CameraBrain* Brain() const { return m_brain.get(); }
  /// The brain is scene data; a scene built in code sets it here (the rendering camera is
  /// looked up again on its object).
  void SetBrain(Engine::CameraBrain* brain);

  /// The first camera registered under an id keeps it; a later one is ignored.
  void RegisterCamera(const std::string& cameraId, SwitchableCamera* cam);
  /// Removes the id's entry, whichever camera holds it.
  void UnregisterCamera(const std::string& cameraId);
  /// Removes the id's entry only while `cam` is the camera holding it.
  void UnregisterCamera(const std::string& cameraId, const SwitchableCamera* cam);
  bool ContainsCamera(const std::string& cameraId) const;
  /// The live camera registered under the id, or null (also once its object is destroyed).
  SwitchableCamera* TryGetCamera(const std::string& cameraId) const;
  /// Raises the camera to the top priority and the rest to the bottom; an unknown id changes
  /// nothing and never calls back.
  void ActivateCamera(const std::string& cameraId, Callback onFinishedBlend = {});
  void DisableAllCameras();
  /// Waits two frames, then until the brain stops blending, and calls `onFinished`. With a
  /// `target`, the wait ends without calling back once that camera (or the brain) is gone.
  Engine::Routine OnFinishedBlend(Callback onFinished, Engine::Ref<SwitchableCamera> target = {});

  static void Reflect(Engine::TypeBuilder<CameraManager>& t);

 private:
  Engine::Ref<Engine::CameraBrain> m_brain;
  std::vector<std::string> m_cameraIds;
  std::map<std::string, Engine::Ref<SwitchableCamera>> m_cameraDictionary;
  Engine::Ref<Engine::Camera> m_brainCamera;
};

/// An empty marker a scene may carry for its debug pages.
class CameraDebugPageCreator : public Engine::Behaviour {};

}  // namespace TQGameplay
