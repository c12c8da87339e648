/*
 * Answers level lookups from a list stored in the asset. Scenes and client ids both go through
 * GetSceneData, which loops the index, checks it and returns the entry, so an override of
 * LoopedLevel, GetLevelCount or GetSceneData affects those lookups too.
 */
#include "levels/MultiSceneListData.h"

#include <stdexcept>

#include "engine/object/type_registry.h"
#include "levels/LevelLoop.h"

namespace TQGameplay {

std::string MultiSceneListData::Describe() const {
  return "MultiSceneListData '" + (path().empty() ? std::string("(unnamed)") : path()) + "'";
}

int MultiSceneListData::LoopedLevel(int levelIndex, int loopedLevelbuffer) const {
  return LevelLoop::LoopedLevel(levelIndex, GetLevelCount(), loopedLevelbuffer, Describe());
}

const MultiSceneListData::SceneData& MultiSceneListData::GetSceneData(int levelIndex, int loopedLevelbuffer) const {
  const int i = LoopedLevel(levelIndex, loopedLevelbuffer);
  // With 5 levels, 4 is the last looped index accepted; 5 or -1 throws, and with a count of 0 none
  // passes. The message shows the level asked for, not the looped one.
  if (i < 0 || i >= GetLevelCount())
    throw std::out_of_range(Describe() + ": level " + std::to_string(levelIndex) + " is out of range (" +
                            std::to_string(GetLevelCount()) + " levels)");
  // The reference points into levels, so changing that vector can leave it dangling. An override
  // of GetLevelCount must not report more entries than levels holds, because the check above
  // relies on it.
  return levels[static_cast<size_t>(i)];
}

const std::vector<SceneReference>& MultiSceneListData::GetScenes(int levelIndex, int loopedLevelbuffer) const {
  return GetSceneData(levelIndex, loopedLevelbuffer).scenes;
}

const std::string& MultiSceneListData::GetClientId(int levelIndex, int loopedLevelbuffer) const {
  return GetSceneData(levelIndex, loopedLevelbuffer).clientId;
}

GameRequests::Level MultiSceneListData::GetLevelData(int, int) const {
  throw std::logic_error(Describe() + ": GetLevelData is not implemented for local level lists");
}

void MultiSceneListData::SceneData::Reflect(Engine::TypeBuilder<SceneData>& t) {
  t.Field("clientId", &SceneData::clientId).Field("scenes", &SceneData::scenes).Field("m_customData", &SceneData::m_customData);
}

void MultiSceneListData::Reflect(Engine::TypeBuilder<MultiSceneListData>& t) {
  t.Field("isDifficultyScaleData", &MultiSceneListData::isDifficultyScaleData)
      .Field("stageDifficultyData", &MultiSceneListData::stageDifficultyData)
      .Field("startScene", &MultiSceneListData::startScene)
      .Field("inbetweenScene", &MultiSceneListData::inbetweenScene)
      .Field("finalScene", &MultiSceneListData::finalScene)
      .Field("levels", &MultiSceneListData::levels).Length(1, 10000);
}

}  // namespace TQGameplay
