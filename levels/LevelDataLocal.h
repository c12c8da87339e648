#pragma once
// The level source that reads the simple and the multi scene list assets.

#include <memory>

#include "engine/object/behaviour.h"
#include "levels/ILevelData.h"
#include "levels/MultiSceneListData.h"
#include "levels/SimpleSceneListData.h"

namespace TQGameplay {

class LevelDataLocal : public Engine::Behaviour, public ILevelData {
 public:
  /// Scenes of a stage in load order; empty names are skipped.
  std::vector<std::string> GetScenesInternal(int level, int stage) const override;
  int LoopedLevelBuffer() const override { return m_loopedLevelBuffer; }
  int GetLevelSizeInternal(int level) const override;
  std::optional<std::string> GetUniqueIdInternal(int level, int stage) const override;
  /// Stores the order and caps the looped-level buffer at that order's level count.
  void SetOrder(OrderType order) override;
  /// Throws std::logic_error for LEVELS and LEVELS_WITH_CHUNKS; empty for the other orders.
  std::optional<GameRequests::Level> GetSeverLevelData(int level, int stage) const override;
  int GetLevelCount() const override;
  /// The local lists are not filtered.
  void ApplyDataFilter(FilterByClientId) override {}
  void ApplyStageFilter(FilterByClientId) override {}
  /// Never raised by this source.
  Engine::Event<>& LevelsUpdatedEvent() override { return m_levelsUpdatedEvent; }
  std::shared_ptr<Engine::ScriptableAsset> GetLevelCustomDataAsset(int level) const override;

  static void Reflect(Engine::TypeBuilder<LevelDataLocal>& t);

 private:
  // The list a query needs; throws std::logic_error naming the field when it is not set.
  const SimpleSceneListData& Simple() const;
  const MultiSceneListData& Multi() const;

  Engine::Event<> m_levelsUpdatedEvent;
  int32_t m_loopedLevelBuffer = 0;
  std::shared_ptr<SimpleSceneListData> m_simpleList;
  std::shared_ptr<MultiSceneListData> m_multiList;
  int32_t m_randomSeedFudge = 0;
  OrderType m_order = OrderType::LEVELS;
};

}  // namespace TQGameplay
