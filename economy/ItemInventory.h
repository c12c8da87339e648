#pragma once
// One named inventory of items: unlocked, equipped, skipped (offered and passed over) and
// seen, each a saved list of client ids under the inventory's id, in insertion order.
// Several items can be equipped at once; inventories with different ids are independent.
// Usable after ConfigureSystem.

#include <memory>
#include <string>
#include <vector>

#include "economy/InventoryItemData.h"
#include "engine/base/event.h"

namespace TQGameplay {

class ItemInventory {
 public:
  /// (client id, inventory id)
  using StringDelegate = Engine::Delegate<void(const std::string& clientID, const std::string& inventoryID)>;
  using ItemEvent = Engine::Event<const std::string&, const std::string&>;

  static constexpr const char* UNLOCKED_KEY = "unlocked_items";
  static constexpr const char* EQUIPPED_KEY = "equiped_items";
  static constexpr const char* SKIPPED_KEY = "skipped_items";
  static constexpr const char* SEEN_KEY = "seen_cosmetics";
  /// Written by older builds: the one equipped item.
  static constexpr const char* LEGACY_CURRENT_KEY = "current_cosmetic";

  static inline ItemEvent ItemEquipped;
  static inline ItemEvent ItemUnEquipped;
  static inline ItemEvent ItemUnlocked;
  static inline ItemEvent ItemSkipped;

  /// Reads the lists, migrates the legacy item, gives a first configuration the defaults
  /// (unlocked, equipped and seen) and re-equips them when nothing is equipped; then saves.
  void ConfigureSystem(const std::vector<std::string>& defaultItems, const std::string& inventoryID);
  void ConfigureSystem(const std::vector<std::shared_ptr<InventoryItemData>>& defaultItems, const std::string& inventoryID);
  void ConfigureSystem(const std::shared_ptr<InventoryItemData>& defaultItem, const std::string& inventoryID);

  void UnlockItem(const std::string& clientID);
  /// Stays equipped and seen if it was.
  void LockItemWithClientId(const std::string& clientID);
  /// Only an unlocked item that is not equipped yet.
  void Equip(const std::string& clientID);
  /// Only an unlocked, equipped item.
  void UnEquip(const std::string& clientID);
  /// Without notifications.
  void UnEquipAll();
  /// Saves even when the item is unlocked (and so not skipped).
  void SkipItemWithClientID(const std::string& clientID);
  void ClearSkippedItems();
  /// Does not save.
  void RemoveFromSeenItems(const std::string& clientID);

  bool HasUnlockedItem(const std::string& clientID) const { return Contains(m_unlockedItems, clientID); }
  bool HasSkippedItem(const std::string& clientID) const { return Contains(m_skippedItems, clientID); }
  bool HasEquippedItem(const std::string& clientID) const { return Contains(m_equippedItems, clientID); }
  int NumberOfItemsUnlocked() const { return static_cast<int>(m_unlockedItems.size()); }
  int NumberOfCosmeticsSkipped() const { return static_cast<int>(m_skippedItems.size()); }
  const std::vector<std::string>& GetEquippedItems() const { return m_equippedItems; }
  const std::vector<std::string>& GetUnlockedItems() const { return m_unlockedItems; }
  const std::vector<std::string>& GetSeenItems() const { return m_seenItems; }
  const std::vector<std::string>& GetSkippedItems() const { return m_skippedItems; }
  const std::string& inventoryId() const { return m_inventoryId; }

  /// Writes the four lists and flushes the saved values.
  void Save();

  static void SendItemEquippedEvent(const std::string& clientID, const std::string& inventoryID) { ItemEquipped.Send(clientID, inventoryID); }
  static void SendItemUnEquippedEvent(const std::string& clientID, const std::string& inventoryID) {
    ItemUnEquipped.Send(clientID, inventoryID);
  }
  static void SendItemUnlockedEvent(const std::string& clientID, const std::string& inventoryID) { ItemUnlocked.Send(clientID, inventoryID); }
  static void SendItemSkippedEvent(const std::string& clientID, const std::string& inventoryID) { ItemSkipped.Send(clientID, inventoryID); }

 private:
  static bool Contains(const std::vector<std::string>& list, const std::string& id);
  static void RemoveFirst(std::vector<std::string>& list, const std::string& id);
  void MigrateLegacyItem();

  std::string m_inventoryId;
  std::vector<std::string> m_unlockedItems;
  std::vector<std::string> m_skippedItems;
  std::vector<std::string> m_seenItems;
  std::vector<std::string> m_equippedItems;
};

}  // namespace TQGameplay
