/*
 * Checks ItemInventory from three sides: the lists it returns, the notifications it raises and
 * what has reached the saved store. A test configures an inventory with defaults and an id, acts
 * on it and compares. Saved lists are read after Restart(), which drops unsaved changes, so that
 * order is what proves that a call saved. The notifications are static and shared by all
 * inventories, so a recorder hears every inventory and tells them apart by the id after the '@'.
 */
#include <gtest/gtest.h>

#include "core/Tarquel.h"
#include "economy/ItemInventory.h"
#include "engine/scene/resources.h"
#include "tests/economy/economy_fixture.h"
#include "engine/base/asset_root.h"

using namespace TQGameplay;
using Ids = std::vector<std::string>;

namespace {

/// Every inventory notification while alive, as "kind:item@inventory".
class InventoryRecorder {
 public:
  InventoryRecorder() {
    ItemInventory::ItemEquipped += Handler<0>();
    ItemInventory::ItemUnEquipped += Handler<1>();
    ItemInventory::ItemUnlocked += Handler<2>();
    ItemInventory::ItemSkipped += Handler<3>();
  }
  // The events are static and outlive the recorder, so a handler left behind would write into a
  // destroyed log. Removal passes newly built delegates, which works only if two made by the same
  // Handler<KIND>() for the same object compare equal.
  ~InventoryRecorder() {
    ItemInventory::ItemEquipped -= Handler<0>();
    ItemInventory::ItemUnEquipped -= Handler<1>();
    ItemInventory::ItemUnlocked -= Handler<2>();
    ItemInventory::ItemSkipped -= Handler<3>();
  }
  // A copy would never have subscribed, yet its destructor would still unsubscribe.
  InventoryRecorder(const InventoryRecorder&) = delete;
  InventoryRecorder& operator=(const InventoryRecorder&) = delete;
  Ids log;

 private:
  template <int KIND>
  ItemInventory::StringDelegate Handler() {
    // KIND picks the word: Handler<2> logs "unlocked:B@hats" when B is unlocked in "hats".
    static constexpr const char* NAMES[] = {"equipped", "unequipped", "unlocked", "skipped"};
    return ItemInventory::StringDelegate::FromCallable(
        this, [this](const std::string& item, const std::string& inv) { log.push_back(std::string(NAMES[KIND]) + ":" + item + "@" + inv); });
  }
};

class InventoryTest : public MillraceTest::EconomyFixture {
 protected:
  // Reads the store directly instead of asking an ItemInventory. The keys in the tests must match
  // the stored spelling exactly, "equiped_items" included.
  static Ids Saved(const char* key, const std::string& inventory) { return Tarquel::GetList<std::string>(key, inventory); }
};

TEST_F(InventoryTest, FirstConfigurationGivesTheDefaults) {
  // Created before the inventory is configured, so that a notification raised during configuration
  // would be caught.
  InventoryRecorder rec;
  ItemInventory inv;
  inv.ConfigureSystem(Ids{"A", "B"}, "hats");
  EXPECT_EQ(inv.GetUnlockedItems(), (Ids{"A", "B"}));
  EXPECT_EQ(inv.GetEquippedItems(), (Ids{"A", "B"}));
  EXPECT_EQ(inv.GetSeenItems(), (Ids{"A", "B"}));
  EXPECT_EQ(inv.NumberOfItemsUnlocked(), 2);
  EXPECT_TRUE(rec.log.empty()) << "defaults are given without notifications";

  Restart();
  EXPECT_EQ(Saved("unlocked_items", "hats"), (Ids{"A", "B"})) << "saved at configuration";
  EXPECT_EQ(Saved("equiped_items", "hats"), (Ids{"A", "B"}));
  EXPECT_EQ(Saved("seen_cosmetics", "hats"), (Ids{"A", "B"}));
  EXPECT_TRUE(Saved("unlocked_items", "boats").empty()) << "another inventory is untouched";
}

TEST_F(InventoryTest, LaterConfigurations) {
  struct Case {
    const char* what;
    Ids unlocked, equipped, defaults;
    Ids expectUnlocked, expectEquipped;
  };
  // In the first case the stored unlocked list wins over the defaults, so B is not unlocked, while
  // the empty equipped list is filled from them. B thus ends up equipped without being unlocked.
  const Case cases[] = {
      {"nothing equipped: the defaults are equipped again", {"A", "C"}, {}, {"A", "B"}, {"A", "C"}, {"A", "B"}},
      {"something equipped stays", {"A", "C"}, {"C"}, {"A", "B"}, {"A", "C"}, {"C"}},
      {"empty store, no defaults", {}, {}, {}, {}, {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new id for each case keeps the lists stored by one case out of the next.
    std::string id = "inv" + std::to_string(n++);
    Tarquel::SetList("unlocked_items", c.unlocked, id);
    Tarquel::SetList("equiped_items", c.equipped, id);
    ItemInventory inv;
    inv.ConfigureSystem(c.defaults, id);
    EXPECT_EQ(inv.GetUnlockedItems(), c.expectUnlocked);
    EXPECT_EQ(inv.GetEquippedItems(), c.expectEquipped);
  }
}

TEST_F(InventoryTest, LegacyCurrentItemIsMigratedOnce) {
  struct Case {
    const char* what;
    const char* legacy;
    Ids expectEquipped;
    Ids expectLog;
  };
  // C is in the unlocked list {A, C}, so it is equipped with one notification. Z is not, so its
  // key is removed and nothing else happens.
  const Case cases[] = {
      {"an unlocked item is equipped", "C", {"C"}, {"equipped:C@hats"}},
      {"a locked item is only removed", "Z", {}, {}},
      {"nothing to migrate", "", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases use the same id, so both lists are written again each time.
    Tarquel::SetList("unlocked_items", Ids{"A", "C"}, "hats");
    Tarquel::SetList("equiped_items", Ids{}, "hats");
    if (*c.legacy) Tarquel::SetString("current_cosmetic", c.legacy, "hats");
    InventoryRecorder rec;
    ItemInventory inv;
    inv.ConfigureSystem(Ids{}, "hats");
    EXPECT_EQ(inv.GetEquippedItems(), c.expectEquipped);
    EXPECT_EQ(rec.log, c.expectLog);
    EXPECT_FALSE(Ostrum::Core()->HasKey("current_cosmetic", "hats"));

    // The old key is gone by now, so configuring a second inventory must add nothing to the log.
    ItemInventory again;
    again.ConfigureSystem(Ids{}, "hats");
    EXPECT_EQ(rec.log, c.expectLog) << "migrated once";
  }
}

TEST_F(InventoryTest, UnlockEquipAndNotifications) {
  ItemInventory inv;
  inv.ConfigureSystem(Ids{"A"}, "hats");
  // Created after configuration, so the log holds only what the calls below cause.
  InventoryRecorder rec;
  inv.UnlockItem("B");
  inv.UnlockItem("B");
  inv.UnlockItem("");
  EXPECT_EQ(rec.log, Ids{"unlocked:B@hats"}) << "twice is one notification; an empty id none";
  // Unlocking B also marked it as seen.
  EXPECT_EQ(inv.GetSeenItems(), (Ids{"A", "B"}));

  rec.log.clear();
  inv.Equip("Z");  // locked
  inv.Equip("B");
  inv.Equip("B");  // already equipped
  EXPECT_EQ(inv.GetEquippedItems(), (Ids{"A", "B"})) << "several at once";
  inv.UnEquip("A");
  inv.UnEquip("A");
  // Of the five calls only two changed something: Z is locked, B was already equipped the second
  // time, and A was already unequipped the second time.
  EXPECT_EQ(rec.log, (Ids{"equipped:B@hats", "unequipped:A@hats"}));
  EXPECT_TRUE(inv.HasEquippedItem("B"));
  EXPECT_FALSE(inv.HasEquippedItem(""));
  EXPECT_FALSE(inv.HasUnlockedItem(""));

  rec.log.clear();
  inv.UnEquipAll();
  EXPECT_TRUE(inv.GetEquippedItems().empty());
  EXPECT_TRUE(rec.log.empty()) << "UnEquipAll is silent";
  // The equipped list is still empty after the restart, so UnEquipAll saves even though it
  // notifies nobody.
  Restart();
  EXPECT_TRUE(Saved("equiped_items", "hats").empty());
  EXPECT_EQ(Saved("unlocked_items", "hats"), (Ids{"A", "B"}));
}

TEST_F(InventoryTest, LockLeavesEquippedAndSeen) {
  ItemInventory inv;
  inv.ConfigureSystem(Ids{"A", "B"}, "hats");
  InventoryRecorder rec;
  // Locking touches the unlocked list alone, so A can be equipped and locked at the same time.
  inv.LockItemWithClientId("A");
  EXPECT_FALSE(inv.HasUnlockedItem("A"));
  EXPECT_TRUE(inv.HasEquippedItem("A"));
  EXPECT_EQ(inv.GetSeenItems(), (Ids{"A", "B"}));
  inv.UnEquip("A");
  EXPECT_TRUE(inv.HasEquippedItem("A")) << "a locked item cannot be unequipped one by one";
  EXPECT_TRUE(rec.log.empty());
  Restart();
  EXPECT_EQ(Saved("unlocked_items", "hats"), Ids{"B"});
}

TEST_F(InventoryTest, SkippingAndSeen) {
  ItemInventory inv;
  inv.ConfigureSystem(Ids{"A"}, "hats");
  InventoryRecorder rec;
  inv.SkipItemWithClientID("S");
  EXPECT_TRUE(inv.HasSkippedItem("S"));
  EXPECT_EQ(inv.GetSeenItems(), (Ids{"A", "S"}));
  EXPECT_EQ(rec.log, Ids{"skipped:S@hats"});

  // Removing from the seen list does not save; skipping an unlocked item changes nothing
  // but saves, which writes that removal.
  inv.RemoveFromSeenItems("S");
  Restart();
  EXPECT_EQ(Saved("seen_cosmetics", "hats"), (Ids{"A", "S"}));
  // The restart brought the saved S back, so it is removed again before the skip that writes the
  // list.
  inv.RemoveFromSeenItems("S");
  rec.log.clear();
  inv.SkipItemWithClientID("A");
  inv.SkipItemWithClientID("");
  EXPECT_TRUE(rec.log.empty());
  EXPECT_FALSE(inv.HasSkippedItem("A"));
  // Only S counts: neither the unlocked A nor the empty id was added.
  EXPECT_EQ(inv.NumberOfCosmeticsSkipped(), 1);
  Restart();
  EXPECT_EQ(Saved("seen_cosmetics", "hats"), Ids{"A"});

  inv.ClearSkippedItems();
  EXPECT_EQ(inv.NumberOfCosmeticsSkipped(), 0);
  Restart();
  EXPECT_TRUE(Saved("skipped_items", "hats").empty());
}

TEST_F(InventoryTest, InventoriesAreIndependent) {
  ItemInventory hats, boats;
  hats.ConfigureSystem(Ids{"cap"}, "hats");
  boats.ConfigureSystem(Ids{"raft"}, "boats");
  InventoryRecorder rec;
  // Both inventories unlock the same item id, so a list shared between them would show up as a
  // missing second notification.
  hats.UnlockItem("crown");
  boats.UnlockItem("crown");
  EXPECT_EQ(rec.log, (Ids{"unlocked:crown@hats", "unlocked:crown@boats"})) << "notifications carry the inventory";
  EXPECT_EQ(hats.GetUnlockedItems(), (Ids{"cap", "crown"}));
  EXPECT_EQ(boats.GetUnlockedItems(), (Ids{"raft", "crown"}));
}

TEST_F(InventoryTest, DefaultsFromItemDefinitions) {
  // The asset root has to be set before the definitions below can be loaded by their resource
  // paths.
  Engine::SetAssetRoot(TEST_ASSET_DIR);
  auto hat = Engine::Resources::Load<InventoryItemData>("Items/Item-Hat");
  auto crown = Engine::Resources::Load<InventoryItemData>("Items/Item-Crown");
  ASSERT_TRUE(hat && crown);
  ASSERT_TRUE(hat->displayImage);
  EXPECT_EQ(hat->displayImage->path(), "Items/Hat");
  ItemInventory many;
  // Crown is passed before hat and the equipped list keeps that order. The ids come from the
  // definitions, not from their paths.
  many.ConfigureSystem(std::vector<std::shared_ptr<InventoryItemData>>{crown, hat}, "hats");
  EXPECT_EQ(many.GetEquippedItems(), (Ids{"crown", "hat"}));
  ItemInventory one;
  one.ConfigureSystem(hat, "boats");
  EXPECT_EQ(one.GetUnlockedItems(), Ids{"hat"});
}

}  // namespace
