/*
 * Thin calls into the engine's scene manager, with checks by name before loading or unloading.
 * Both are asynchronous: a result of true means the request was made, not that it has finished.
 */
#include "levels/SceneHelper.h"

#include <filesystem>

namespace TQGameplay {

void SceneHelper::ReloadScene() {
  Engine::SceneManager::LoadSceneAsync(Engine::SceneManager::GetActiveScene().name, Engine::LoadSceneMode::Single);
}

bool SceneHelper::LoadSceneByName(const std::string& sceneName, Engine::LoadSceneMode mode) {
  if (!IsSceneValid(sceneName)) return false;
  Engine::SceneManager::LoadSceneAsync(sceneName, mode);
  return true;
}

// A negative build index means the name is not in the build.
bool SceneHelper::IsSceneValid(const std::string& sceneName) {
  return !sceneName.empty() && Engine::SceneManager::GetBuildIndexByName(sceneName) >= 0;
}

bool SceneHelper::UnloadScene(const std::string& sceneName) {
  Engine::Scene scene = Engine::SceneManager::GetSceneByName(sceneName);
  if (!scene.IsValid()) return false;
  Engine::SceneManager::UnloadSceneAsync(scene);
  return true;
}

std::vector<std::string> SceneHelper::GetAllSceneNamesInBuildIndex() {
  std::vector<std::string> names;
  const int count = Engine::SceneManager::sceneCountInBuildSettings();
  // The stem drops folder and extension: a path like Levels/Forest.scene gives Forest.
  for (int i = 0; i < count; ++i)
    names.push_back(std::filesystem::path(Engine::SceneManager::GetScenePathByBuildIndex(i)).stem().string());
  return names;
}

}  // namespace TQGameplay
