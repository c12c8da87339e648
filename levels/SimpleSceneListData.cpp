/*
 * Looks up the single scene of a level in a list stored in the asset. GetScene relies on
 * GetSceneData, which loops the index, checks its range and, on failure, throws with the asset's
 * path in the message.
 */
#include "levels/SimpleSceneListData.h"

#include <stdexcept>

#include "engine/object/type_registry.h"
#include "levels/LevelLoop.h"

namespace TQGameplay {

std::string SimpleSceneListData::Describe() const {
  return "SimpleSceneListData '" + (path().empty() ? std::string("(unnamed)") : path()) + "'";
}

// Not virtual, unlike the other lookups: a derived list changes the result through GetLevelCount
// or by overriding GetSceneData.
int SimpleSceneListData::LoopedLevel(int levelIndex, int loopedLevelbuffer) const {
  return LevelLoop::LoopedLevel(levelIndex, GetLevelCount(), loopedLevelbuffer, Describe());
}

const SimpleSceneListData::SceneData& SimpleSceneListData::GetSceneData(int levelIndex, int loopedLevelbuffer) const {
  const int i = LoopedLevel(levelIndex, loopedLevelbuffer);
  // With 3 levels, looped indices 0 to 2 pass; with a count of 0 none does.
  if (i < 0 || i >= GetLevelCount())
    throw std::out_of_range(Describe() + ": level " + std::to_string(levelIndex) + " is out of range (" +
                            std::to_string(GetLevelCount()) + " levels)");
  // Valid until levels is changed, since it refers to an element of that vector.
  return levels[static_cast<size_t>(i)];
}

const SceneReference& SimpleSceneListData::GetScene(int levelIndex, int loopedLevelbuffer) const {
  return GetSceneData(levelIndex, loopedLevelbuffer).scene;
}

GameRequests::Level SimpleSceneListData::GetLevelData(int, int) const {
  throw std::logic_error(Describe() + ": GetLevelData is not implemented for local level lists");
}

void SimpleSceneListData::SceneData::Reflect(Engine::TypeBuilder<SceneData>& t) {
  t.Field("scene", &SceneData::scene).Field("m_customData", &SceneData::m_customData);
}

void SimpleSceneListData::Reflect(Engine::TypeBuilder<SimpleSceneListData>& t) {
  t.Field("startScene", &SimpleSceneListData::startScene)
      .Field("finalScene", &SimpleSceneListData::finalScene)
      .Field("levels", &SimpleSceneListData::levels).Length(1, 10000);
}

}  // namespace TQGameplay
