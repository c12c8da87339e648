#pragma once
// Loads a stage's scenes additively under a scenario key, chains their roots in space
// (each scene's start point on the previous scene's end point), remembers which scenes
// and roots belong to which scenario, and unloads a scenario or all of them again.
//
// Completion callbacks come one frame after the request: by then the engine has loaded
// (or unloaded) the scenes. Load one scenario at a time and wait for its callback: roots
// are filed under the key of the latest load.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/MonoSingleton.h"
#include "engine/base/math.h"
#include "engine/object/routine.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/scene/scene_manager.h"
#include "levels/SceneRoot.h"

namespace TQGameplay {

class SceneHandler : public TQCore::Utils::MonoSingleton<SceneHandler> {
 public:
  using Action = std::function<void()>;

  void Init() override;

  /// Loads the scenes in order under `key`. With `keepSamePos` the scenario starts where the
  /// previous one started; else with `resetPosition` at the origin; else where the chain
  /// ended. The start offset is added in every case.
  void LoadScenario(const std::string& key, const std::vector<std::string>& scenes, Action scenarioLoaded, bool resetPosition,
                    bool keepSamePos);
  void LoadScenario(const std::string& key, const std::string& scene, Action sceneLoaded, bool resetPosition, bool keepSamePos);
  /// Destroys the scenario's roots, unloads its scenes and forgets the key; a key never
  /// loaded removes nothing. The callback (when given) comes a frame later.
  void UnloadScenario(const std::string& key, Action callback);
  /// The same for every loaded scenario; the callback comes once.
  void UnloadAll(Action callback);

  /// Roots registered under the key, in registration order; std::out_of_range for an unknown key.
  const std::vector<Engine::Ref<SceneRoot>>& GetAllRootsForScenario(const std::string& scenarioId) const;
  /// Scene names loaded under the key, in load order; std::out_of_range for an unknown key.
  std::vector<std::string> GetSceneNamesForScenario(const std::string& scenarioId) const;
  /// Keys with loaded scenes, in the order they were first loaded.
  std::vector<std::string> LoadedScenarioKeys() const;

  /// Called by each arriving root: the chain continues from its end point and forward.
  void RegisterRoot(SceneRoot* newSceneRoot);

  bool IsUsingOrientation() const { return m_useOrientation; }
  Engine::Vector3 OrientationForNextRoot() const { return m_nextRootForward; }
  Engine::Vector3 PositionForNextRoot() const { return m_nextRootPosition; }
  Engine::Vector3 LastScenarioStartlPosition() const { return m_lastScenarioStartPosition; }

  static void Reflect(Engine::TypeBuilder<SceneHandler>& t);

 private:
  /// Puts an arriving root on the chain of the handler (if there is one) and registers it.
  static void PlaceArrivedRoot(SceneRoot* root);

  // A scene asked for under a key, with its load: the handle it got says which copy to
  // unload when a name is loaded more than once.
  struct LoadedScene {
    std::string name;
    std::shared_ptr<Engine::AsyncOperation> load;
  };
  template <typename V> using KeyedLists = std::vector<std::pair<std::string, std::vector<V>>>;

  void GenerateScenarioInternal(const std::string& key, const std::vector<std::string>& scenes, Action scenarioLoaded,
                                bool resetPosition, bool keepSamePos);
  void LoadScene(const std::string& sceneName, const std::string& scenarioId);
  void UnloadStage(const std::string& scenarioid);
  Engine::Routine AfterScenarioLoaded(Action scenarioLoaded);
  Engine::Routine AfterUnload(Action callback);

  Engine::Vector3 m_sceneStartOffset;
  bool m_useOrientation = false;
  Engine::Vector3 m_nextRootForward = Engine::Vector3::forward();
  Engine::Vector3 m_nextRootPosition;
  Engine::Vector3 m_lastScenarioStartPosition;
  KeyedLists<LoadedScene> m_loadedSceneNames;
  KeyedLists<Engine::Ref<SceneRoot>> m_loadedSceneRoots;
  std::string m_currentLoadingStage;
};

}  // namespace TQGameplay
