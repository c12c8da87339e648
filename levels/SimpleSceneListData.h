#pragma once
// One scene per level, between a start scene and a final scene.

#include <memory>
#include <string>
#include <vector>

#include "engine/object/asset.h"
#include "engine/object/type_registry_fwd.h"
#include "levels/GameRequests.h"
#include "levels/SceneReference.h"

namespace TQGameplay {

class SimpleSceneListData : public Engine::ScriptableAsset {
 public:
  struct SceneData {
    SceneReference scene;

    /// The entry's custom asset when it is a T; null otherwise.
    template <typename T> std::shared_ptr<T> GetCustomData() const { return std::dynamic_pointer_cast<T>(m_customData); }
    const std::shared_ptr<Engine::ScriptableAsset>& CustomData() const { return m_customData; }

    static void Reflect(Engine::TypeBuilder<SceneData>& t);

   private:
    std::shared_ptr<Engine::ScriptableAsset> m_customData;
  };

  SceneReference startScene;
  SceneReference finalScene;
  std::vector<SceneData> levels;

  // Every operation taking a level index loops it first (LoopedLevel); an index that is
  // still outside the list throws std::out_of_range.
  int LoopedLevel(int levelIndex, int loopedLevelbuffer) const;
  virtual const SceneReference& GetScene(int levelIndex, int loopedLevelbuffer) const;
  virtual int GetLevelCount() const { return static_cast<int>(levels.size()); }
  /// Server data is not available from a local list: always throws std::logic_error.
  virtual GameRequests::Level GetLevelData(int levelIndex, int loopedLevelbuffer) const;
  virtual const SceneData& GetSceneData(int levelIndex, int loopedLevelbuffer) const;

  static void Reflect(Engine::TypeBuilder<SimpleSceneListData>& t);

 private:
  std::string Describe() const;
};

}  // namespace TQGameplay
