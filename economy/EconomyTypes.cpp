/*
 * Registers the economy's components and assets with the type registry by name; both concrete
 * banks give BaseBank as their base, and it is registered ahead of them.
 */
#include "economy/EconomyTypes.h"

#include "economy/InventoryItemData.h"
#include "economy/LocalBank.h"
#include "economy/RindleBank.h"
#include "economy/UpgradeData.h"
#include "economy/UpgradeManager.h"
#include "engine/object/type_registry.h"

void RegisterEconomyTypes(Engine::TypeRegistry& r) {
  using namespace TQGameplay;
  r.Component<BaseBank>("BaseBank");
  r.Component<LocalBank, BaseBank>("LocalBank");
  r.Component<RindleBank, BaseBank>("RindleBank");
  r.Component<UpgradeManager>("UpgradeManager");
  r.Asset<UpgradeData>("UpgradeData");
  r.Asset<InventoryItemData>("InventoryItemData");
}
