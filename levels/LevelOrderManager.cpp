/*
 * Forwards level queries to the level source found on the same object. Init must run first: it
 * stores the source and gives it the order, and until then queries that go through Source throw.
 * The source is held as a behaviour reference and cast to the ILevelData interface on each use, so
 * this class depends on the concrete source only in Init.
 */
#include "levels/LevelOrderManager.h"

#include <stdexcept>

#include "engine/object/type_registry.h"
#include "levels/LevelDataLocal.h"

namespace TQGameplay {

void LevelOrderManager::Init() {
  auto* local = GetComponent<LevelDataLocal>();
  m_levelData = Engine::Ref<Engine::Behaviour>(local);
  if (local) local->SetOrder(m_order);
}

// ILevelData is not a base of Behaviour, so a dynamic cast is needed to cross from one to the
// other. A null reference gives null.
ILevelData* LevelOrderManager::LevelData() const { return dynamic_cast<ILevelData*>(m_levelData.get()); }

const ILevelData& LevelOrderManager::Source() const {
  ILevelData* source = LevelData();
  if (!source) throw std::logic_error("LevelOrderManager on '" + name() + "' has no LevelDataLocal beside it");
  return *source;
}

std::vector<std::string> LevelOrderManager::GetScenes(int level, int stage) const { return Source().GetScenesInternal(level, stage); }

std::string LevelOrderManager::GetSenarioKey(int level, int stage) const {
  // The letters keep pairs apart that plain digits would merge: level 1 stage 12 gives "l1s12",
  // level 11 stage 2 gives "l11s2".
  return "l" + std::to_string(level) + "s" + std::to_string(stage);
}

int LevelOrderManager::GetStageCount(int level) const { return Source().GetLevelSizeInternal(level); }
int LevelOrderManager::GetlevelCount() const { return Source().GetLevelCount(); }

std::optional<std::string> LevelOrderManager::GetUniqueId(int level, int stage) const {
  return Source().GetUniqueIdInternal(level, stage);
}

int LevelOrderManager::LoopedLevelBuffer() const { return Source().LoopedLevelBuffer(); }

std::optional<GameRequests::Level> LevelOrderManager::GetServerLevelData(int level, int stage) const {
  return Source().GetSeverLevelData(level, stage);
}

std::vector<std::optional<GameRequests::Level>> LevelOrderManager::GetAllLevels() const {
  std::vector<std::optional<GameRequests::Level>> all;
  const int count = GetlevelCount();
  // The position in the result equals the level number, so levels without server data stay in as
  // empty entries.
  for (int level = 0; level < count; ++level) all.push_back(GetServerLevelData(level, 0));
  return all;
}

void LevelOrderManager::SetLevelDataFilter(FilterByClientId filterFunc) {
  m_levelDataFilter = std::move(filterFunc);
  // The parameter has been moved from, so the stored member is what gets passed on. Without a
  // source the filter is only stored.
  if (ILevelData* source = LevelData()) source->ApplyDataFilter(m_levelDataFilter);
}

void LevelOrderManager::SetStageDataFilter(FilterByClientId filterFunc) {
  m_stageDataFilter = std::move(filterFunc);
  if (ILevelData* source = LevelData()) source->ApplyStageFilter(m_stageDataFilter);
}

void LevelOrderManager::Reflect(Engine::TypeBuilder<LevelOrderManager>& t) {
  t.Field("m_order", &LevelOrderManager::m_order);
}

}  // namespace TQGameplay
