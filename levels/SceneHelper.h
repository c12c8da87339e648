#pragma once
// Small scene utilities over the engine's scene manager and build index.

#include <string>
#include <vector>

#include "engine/scene/scene_manager.h"

namespace TQGameplay {

class SceneHelper {
 public:
  /// Loads the active scene again by name, replacing everything loaded.
  static void ReloadScene();
  /// False when the scene is not part of the build; otherwise starts loading it.
  static bool LoadSceneByName(const std::string& sceneName, Engine::LoadSceneMode mode);
  static bool IsSceneValid(const std::string& sceneName);
  /// False when no loaded scene has that name; otherwise starts unloading it.
  static bool UnloadScene(const std::string& sceneName);
  /// File names (no folder, no extension) of the build's scenes in build order.
  static std::vector<std::string> GetAllSceneNamesInBuildIndex();
};

}  // namespace TQGameplay
