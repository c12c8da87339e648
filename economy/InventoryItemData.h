#pragma once
// An item definition: the client id the inventory stores, and the picture menus show.

#include <memory>
#include <string>

#include "engine/object/sprite.h"
#include "engine/object/type_registry_fwd.h"

namespace TQGameplay {

class InventoryItemData : public Engine::ScriptableAsset {
 public:
  std::string clientID;
  std::shared_ptr<Engine::Sprite> displayImage;

  static void Reflect(Engine::TypeBuilder<InventoryItemData>& t);
};

}  // namespace TQGameplay
