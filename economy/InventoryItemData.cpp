/*
 * Binds the item's two data members to the field names the type builder uses.
 */
#include "economy/InventoryItemData.h"

#include "engine/object/type_registry.h"

namespace TQGameplay {

void InventoryItemData::Reflect(Engine::TypeBuilder<InventoryItemData>& t) {
  t.Field("clientID", &InventoryItemData::clientID).Field("displayImage", &InventoryItemData::displayImage);
}

}  // namespace TQGameplay
