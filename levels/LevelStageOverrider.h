#pragma once
// Debug aid: once the level order exists, jumps the progress counters to the first stage
// whose scene list holds `debugScene`, then removes itself.

#include <optional>
#include <string>

#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/scene/scene_manager.h"

namespace TQGameplay {

/// The stage loader as the overrider sees it. The loader component implements this; a
/// loader that translates scene names to level client ids overrides SceneToClientID.
class IStageLoader {
 public:
  virtual ~IStageLoader() = default;
  /// The client id for a scene name; empty when the loader offers no translation.
  virtual std::optional<std::string> SceneToClientID(const std::string& /*scene*/) const { return std::nullopt; }
};

class LevelStageOverrider : public Engine::Behaviour {
 public:
  void Awake() override;
  void OnDestroy() override;

  const std::string& DebugScene() const { return debugScene; }

  static void Reflect(Engine::TypeBuilder<LevelStageOverrider>& t);

 private:
  void OnSceneLoaded(Engine::Scene scene, Engine::LoadSceneMode mode);
  void Unsubscribe();

  std::string debugScene;
  bool m_subscribed = false;
};

}  // namespace TQGameplay
