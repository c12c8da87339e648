#pragma once
// A source of level data: scene lists, stage counts and ids by level and stage number.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/event.h"
#include "engine/object/asset.h"
#include "levels/GameRequests.h"
#include "levels/OrderType.h"

namespace TQGameplay {

/// Decides by client id whether a level (or a stage) takes part.
using FilterByClientId = std::function<bool(const std::string& clientId)>;

class ILevelData {
 public:
  virtual ~ILevelData() = default;

  virtual std::vector<std::string> GetScenesInternal(int level, int stage) const = 0;
  virtual int LoopedLevelBuffer() const = 0;
  virtual int GetLevelSizeInternal(int level) const = 0;
  /// Empty when the order has no unique ids.
  virtual std::optional<std::string> GetUniqueIdInternal(int level, int stage) const = 0;
  virtual void SetOrder(OrderType order) = 0;
  virtual std::optional<GameRequests::Level> GetSeverLevelData(int level, int stage) const = 0;
  virtual int GetLevelCount() const = 0;
  virtual void ApplyDataFilter(FilterByClientId filterFunc) = 0;
  virtual void ApplyStageFilter(FilterByClientId filterFunc) = 0;
  /// Raised when the source's levels change.
  virtual Engine::Event<>& LevelsUpdatedEvent() = 0;
  /// The level entry's custom asset, of whatever type; null when there is none.
  virtual std::shared_ptr<Engine::ScriptableAsset> GetLevelCustomDataAsset(int level) const = 0;

  /// The level entry's custom asset when it is a T; null otherwise.
  template <typename T> std::shared_ptr<T> GetLevelCustomData(int level) const {
    return std::dynamic_pointer_cast<T>(GetLevelCustomDataAsset(level));
  }
};

}  // namespace TQGameplay
