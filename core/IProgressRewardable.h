/*
 * An interface for handing out reward items one by one: fetch the next, then unlock or skip it by
 * client ID.
 */
#pragma once

#include <memory>
#include <string>

class InventoryItemData;

class IProgressRewardable {
 public:
  virtual ~IProgressRewardable() = default;
  virtual bool HasUnlockedAllProgressRewardItems() = 0;
  virtual std::shared_ptr<InventoryItemData> GetNextProgressRewardUnlock() = 0;
  virtual void UnlockItemWithClientId(const std::string& clientID, bool equip) = 0;
  virtual void SkipItemWithClientId(const std::string& clientID) = 0;
};
