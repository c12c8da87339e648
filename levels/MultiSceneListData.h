#pragma once
// Several scenes per level: stages, or chunks loaded together with an in-between scene.

#include <memory>
#include <string>
#include <vector>

#include "engine/object/asset.h"
#include "engine/object/type_registry_fwd.h"
#include "levels/GameRequests.h"
#include "levels/SceneReference.h"
#include "levels/StageDifficultyData.h"

namespace TQGameplay {

class MultiSceneListData : public Engine::ScriptableAsset {
 public:
  struct SceneData {
    std::string clientId;
    std::vector<SceneReference> scenes;

    /// The entry's custom asset when it is a T; null otherwise.
    template <typename T> std::shared_ptr<T> GetCustomData() const { return std::dynamic_pointer_cast<T>(m_customData); }
    const std::shared_ptr<Engine::ScriptableAsset>& CustomData() const { return m_customData; }

    static void Reflect(Engine::TypeBuilder<SceneData>& t);

   private:
    std::shared_ptr<Engine::ScriptableAsset> m_customData;
  };

  bool isDifficultyScaleData = false;
  std::shared_ptr<StageDifficultyData> stageDifficultyData;
  SceneReference startScene;
  SceneReference inbetweenScene;
  SceneReference finalScene;
  std::vector<SceneData> levels;

  // Every operation taking a level index loops it first (LoopedLevel); an index that is
  // still outside the list throws std::out_of_range.
  virtual int LoopedLevel(int levelIndex, int loopedLevelbuffer) const;
  virtual const std::vector<SceneReference>& GetScenes(int levelIndex, int loopedLevelbuffer) const;
  virtual const SceneData& GetSceneData(int levelIndex, int loopedLevelbuffer) const;
  virtual const std::string& GetClientId(int levelIndex, int loopedLevelbuffer) const;
  virtual int GetLevelCount() const { return static_cast<int>(levels.size()); }
  /// Server data is not available from a local list: always throws std::logic_error.
  virtual GameRequests::Level GetLevelData(int levelIndex, int loopedLevelbuffer) const;

  static void Reflect(Engine::TypeBuilder<MultiSceneListData>& t);

 private:
  std::string Describe() const;
};

}  // namespace TQGameplay
