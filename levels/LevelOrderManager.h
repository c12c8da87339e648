#pragma once
// The entry point for level order: scenes, stage counts and scenario keys by level and stage.
// Its answers are pure functions of the lists, the order and the looped-level buffer.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/MonoSingleton.h"
#include "engine/object/type_registry_fwd.h"
#include "levels/ILevelData.h"

namespace TQGameplay {

class LevelOrderManager : public TQCore::Utils::MonoSingleton<LevelOrderManager> {
 public:
  /// Takes the LevelDataLocal beside the manager as the source and hands it the order.
  void Init() override;

  OrderType Order() const { return m_order; }

  // Every query needs the source and throws std::logic_error without one.
  std::vector<std::string> GetScenes(int level, int stage) const;
  /// "l{level}s{stage}"; the level number is not looped.
  std::string GetSenarioKey(int level, int stage) const;
  int GetStageCount(int level) const;
  /// Authored levels; looping lets level numbers grow past it.
  int GetlevelCount() const;
  std::optional<std::string> GetUniqueId(int level, int stage) const;
  template <typename T> std::shared_ptr<T> GetLevelCustomData(int level) const { return Source().GetLevelCustomData<T>(level); }
  int LoopedLevelBuffer() const;
  std::optional<GameRequests::Level> GetServerLevelData(int level, int stage) const;
  /// Server data of every authored level, stage 0.
  std::vector<std::optional<GameRequests::Level>> GetAllLevels() const;
  void SetLevelDataFilter(FilterByClientId filterFunc);
  void SetStageDataFilter(FilterByClientId filterFunc);

  /// The source found at initialisation; null when there is none.
  ILevelData* LevelData() const;

  static void Reflect(Engine::TypeBuilder<LevelOrderManager>& t);

 private:
  const ILevelData& Source() const;

  OrderType m_order = OrderType::LEVELS;
  Engine::Ref<Engine::Behaviour> m_levelData;
  FilterByClientId m_levelDataFilter;
  FilterByClientId m_stageDataFilter;
};

}  // namespace TQGameplay
