/*
 * Keeps four lists of item ids in memory and writes all of them back together under the
 * inventory's id. ConfigureSystem must come first, since it sets that id and loads the lists; a
 * Save before it would write under an unset id. Most changes then follow one path: check the
 * lists, edit them, save, and send an event where one applies.
 */
#include "economy/ItemInventory.h"

#include <algorithm>

#include "core/Ostrum.h"
#include "core/Tarquel.h"

namespace TQGameplay {

bool ItemInventory::Contains(const std::vector<std::string>& list, const std::string& id) {
  // An empty id is never contained, so the methods guarded by this check ignore it.
  return !id.empty() && std::find(list.begin(), list.end(), id) != list.end();
}

void ItemInventory::RemoveFirst(std::vector<std::string>& list, const std::string& id) {
  auto it = std::find(list.begin(), list.end(), id);
  if (it != list.end()) list.erase(it);
}

void ItemInventory::ConfigureSystem(const std::vector<std::string>& defaultItems, const std::string& inventoryID) {
  m_inventoryId = inventoryID;
  m_seenItems = Tarquel::GetList<std::string>(SEEN_KEY, m_inventoryId);
  m_equippedItems = Tarquel::GetList<std::string>(EQUIPPED_KEY, m_inventoryId);
  m_skippedItems = Tarquel::GetList<std::string>(SKIPPED_KEY, m_inventoryId);
  m_unlockedItems = Tarquel::GetList<std::string>(UNLOCKED_KEY, m_inventoryId);
  // All four lists must be loaded by now, because Equip saves them all and would overwrite any
  // unread one with an empty list. It also precedes the defaults: with "a" and "b" unlocked,
  // nothing equipped, legacy "b" and default "a", only "b" ends up equipped.
  MigrateLegacyItem();
  if (!m_unlockedItems.empty()) {
    if (m_equippedItems.empty()) m_equippedItems.insert(m_equippedItems.end(), defaultItems.begin(), defaultItems.end());
  } else {
    // Nothing unlocked is taken as a first configuration. The defaults are added directly, without
    // unlock or equip events.
    for (const auto& item : defaultItems) {
      m_unlockedItems.push_back(item);
      m_equippedItems.push_back(item);
      m_seenItems.push_back(item);
    }
  }
  Save();
}

void ItemInventory::ConfigureSystem(const std::vector<std::shared_ptr<InventoryItemData>>& defaultItems, const std::string& inventoryID) {
  std::vector<std::string> ids;
  ids.reserve(defaultItems.size());
  for (const auto& item : defaultItems)
    if (item) ids.push_back(item->clientID);
  ConfigureSystem(ids, inventoryID);
}

void ItemInventory::ConfigureSystem(const std::shared_ptr<InventoryItemData>& defaultItem, const std::string& inventoryID) {
  ConfigureSystem(std::vector<std::shared_ptr<InventoryItemData>>{defaultItem}, inventoryID);
}

void ItemInventory::MigrateLegacyItem() {
  const std::string legacy = Tarquel::GetString(LEGACY_CURRENT_KEY, "", m_inventoryId);
  if (legacy.empty()) return;
  Equip(legacy);
  // Deleting the key makes the migration happen once; without a core it stays and is read again at
  // the next configuration.
  if (auto* core = Ostrum::Core()) core->DeleteKey(LEGACY_CURRENT_KEY, m_inventoryId);
}

void ItemInventory::UnlockItem(const std::string& clientID) {
  if (clientID.empty() || HasUnlockedItem(clientID)) return;
  m_unlockedItems.push_back(clientID);
  m_seenItems.push_back(clientID);
  // Handlers already find the item in the lists, but it is saved only after they return.
  SendItemUnlockedEvent(clientID, m_inventoryId);
  Save();
}

void ItemInventory::LockItemWithClientId(const std::string& clientID) {
  if (!HasUnlockedItem(clientID)) return;
  RemoveFirst(m_unlockedItems, clientID);
  Save();
}

void ItemInventory::Equip(const std::string& clientID) {
  if (!HasUnlockedItem(clientID) || HasEquippedItem(clientID)) return;
  m_equippedItems.push_back(clientID);
  Save();
  // Sent after the save, so handlers see the stored lists up to date.
  SendItemEquippedEvent(clientID, m_inventoryId);
}

void ItemInventory::UnEquip(const std::string& clientID) {
  if (!HasUnlockedItem(clientID) || !HasEquippedItem(clientID)) return;
  RemoveFirst(m_equippedItems, clientID);
  Save();
  SendItemUnEquippedEvent(clientID, m_inventoryId);
}

void ItemInventory::UnEquipAll() {
  m_equippedItems.clear();
  Save();
}

void ItemInventory::SkipItemWithClientID(const std::string& clientID) {
  if (!clientID.empty() && !HasUnlockedItem(clientID)) {
    m_skippedItems.push_back(clientID);
    m_seenItems.push_back(clientID);
    SendItemSkippedEvent(clientID, m_inventoryId);
  }
  Save();
}

void ItemInventory::ClearSkippedItems() {
  m_skippedItems.clear();
  Save();
}

void ItemInventory::RemoveFromSeenItems(const std::string& clientID) { RemoveFirst(m_seenItems, clientID); }

void ItemInventory::Save() {
  Tarquel::SetList(UNLOCKED_KEY, m_unlockedItems, m_inventoryId);
  Tarquel::SetList(EQUIPPED_KEY, m_equippedItems, m_inventoryId);
  Tarquel::SetList(SKIPPED_KEY, m_skippedItems, m_inventoryId);
  Tarquel::SetList(SEEN_KEY, m_seenItems, m_inventoryId);
  Tarquel::Save();
}

}  // namespace TQGameplay
