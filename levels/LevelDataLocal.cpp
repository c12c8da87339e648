/*
 * Answers level queries from two list assets, with the order deciding which is read: the simple
 * list for LEVELS, the multi list for the staged and chunked orders. Lookups by level hand the
 * list the raw level number together with the looped-level buffer; no wrapping is done here.
 * SetOrder belongs before the first query, because it selects the list and caps that buffer.
 */
#include "levels/LevelDataLocal.h"

#include <stdexcept>

#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"

namespace TQGameplay {

namespace {

void AddIfExists(std::vector<std::string>& names, const SceneReference& scene) {
  if (scene.Exists()) names.push_back(scene.GetName());
}

// Checks the stage against this level's own scene count, so a level with 3 scenes accepts 0 to 2.
// The result refers into `scenes`, which must outlive it.
const SceneReference& StageScene(const std::vector<SceneReference>& scenes, int level, int stage) {
  if (stage < 0 || stage >= static_cast<int>(scenes.size()))
    throw std::out_of_range("stage " + std::to_string(stage) + " of level " + std::to_string(level) + " is out of range (" +
                            std::to_string(scenes.size()) + " stages)");
  return scenes[static_cast<size_t>(stage)];
}

}  // namespace

const SimpleSceneListData& LevelDataLocal::Simple() const {
  if (!m_simpleList) throw std::logic_error("LevelDataLocal on '" + name() + "': m_simpleList is not set");
  return *m_simpleList;
}

const MultiSceneListData& LevelDataLocal::Multi() const {
  if (!m_multiList) throw std::logic_error("LevelDataLocal on '" + name() + "': m_multiList is not set");
  return *m_multiList;
}

std::vector<std::string> LevelDataLocal::GetScenesInternal(int level, int stage) const {
  std::vector<std::string> names;
  switch (m_order) {
    // One scene per level, so `stage` is neither used nor checked here.
    case OrderType::LEVELS: {
      const SimpleSceneListData& list = Simple();
      AddIfExists(names, list.startScene);
      AddIfExists(names, list.GetScene(level, m_loopedLevelBuffer));
      AddIfExists(names, list.finalScene);
      break;
    }
    case OrderType::LEVELS_WITH_STAGES: {
      const MultiSceneListData& list = Multi();
      AddIfExists(names, list.startScene);
      // Only the requested stage is loaded between the start and final scenes; a stage outside the
      // level throws.
      AddIfExists(names, StageScene(list.GetScenes(level, m_loopedLevelBuffer), level, stage));
      AddIfExists(names, list.finalScene);
      break;
    }
    case OrderType::LEVELS_WITH_CHUNKS: {
      const MultiSceneListData& list = Multi();
      AddIfExists(names, list.startScene);
      const auto& chunks = list.GetScenes(level, m_loopedLevelBuffer);
      // All chunks load together, whatever the stage, with the in-between scene before each one
      // but the first. Chunks A, B, C with in-between X give A, X, B, X, C between the start and
      // final scenes.
      for (size_t i = 0; i < chunks.size(); ++i) {
        if (i > 0) AddIfExists(names, list.inbetweenScene);
        AddIfExists(names, chunks[i]);
      }
      AddIfExists(names, list.finalScene);
      break;
    }
    case OrderType::LEVELS_WITH_STAGE_WITH_CHUNKS:
    case OrderType::OVERRIDE:
      break;
  }
  return names;
}

int LevelDataLocal::GetLevelSizeInternal(int level) const {
  // Returning early keeps this order from needing the multi list. For the chunked order the size
  // below is the number of chunks.
  if (m_order == OrderType::LEVELS) return 1;
  return static_cast<int>(Multi().GetScenes(level, m_loopedLevelBuffer).size());
}

std::optional<std::string> LevelDataLocal::GetUniqueIdInternal(int level, int stage) const {
  switch (m_order) {
    case OrderType::LEVELS:
      return Simple().GetScene(level, m_loopedLevelBuffer).GetName();
    case OrderType::LEVELS_WITH_CHUNKS:
      // Here `stage` selects a chunk, unlike in GetScenesInternal, so each chunk's scene name
      // serves as an id and an index past the last chunk throws.
      return StageScene(Multi().GetScenes(level, m_loopedLevelBuffer), level, stage).GetName();
    default:
      return std::nullopt;
  }
}

void LevelDataLocal::SetOrder(OrderType order) {
  m_order = order;
  // Without the list there is nothing to cap against; the first query names the missing list.
  int count = -1;
  if (order == OrderType::LEVELS) {
    if (m_simpleList) count = m_simpleList->GetLevelCount();
  } else if (m_multiList) {
    count = m_multiList->GetLevelCount();
  }
  // A buffer of 5 over 3 levels becomes 3. The lowered value replaces the field, so a later switch
  // to a longer list does not bring the old one back. The count of -1 for an unset list leaves the
  // buffer alone.
  if (count >= 0 && m_loopedLevelBuffer > count) m_loopedLevelBuffer = count;
}

std::optional<GameRequests::Level> LevelDataLocal::GetSeverLevelData(int level, int) const {
  switch (m_order) {
    case OrderType::LEVELS: return Simple().GetLevelData(level, m_loopedLevelBuffer);
    case OrderType::LEVELS_WITH_CHUNKS: return Multi().GetLevelData(level, m_loopedLevelBuffer);
    default: return std::nullopt;
  }
}

int LevelDataLocal::GetLevelCount() const {
  return m_order == OrderType::LEVELS ? Simple().GetLevelCount() : Multi().GetLevelCount();
}

std::shared_ptr<Engine::ScriptableAsset> LevelDataLocal::GetLevelCustomDataAsset(int level) const {
  switch (m_order) {
    case OrderType::LEVELS: return Simple().GetSceneData(level, m_loopedLevelBuffer).CustomData();
    case OrderType::LEVELS_WITH_STAGES:
    case OrderType::LEVELS_WITH_CHUNKS: return Multi().GetSceneData(level, m_loopedLevelBuffer).CustomData();
    default: return nullptr;
  }
}

void LevelDataLocal::Reflect(Engine::TypeBuilder<LevelDataLocal>& t) {
  t.Field("m_loopedLevelBuffer", &LevelDataLocal::m_loopedLevelBuffer)
      .Field("m_simpleList", &LevelDataLocal::m_simpleList)
      .Field("m_multiList", &LevelDataLocal::m_multiList)
      .Field("m_randomSeedFudge", &LevelDataLocal::m_randomSeedFudge);
}

}  // namespace TQGameplay
