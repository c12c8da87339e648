#pragma once
// The editor's object-placement palette. The running game does not read it.

#include <memory>
#include <vector>

#include "core/GenericConfig.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/scene/prefab.h"

namespace TQGameplay {

struct PrefabAssetSet {
  std::vector<std::shared_ptr<Engine::Prefab>> assets;
  static void Reflect(Engine::TypeBuilder<PrefabAssetSet>& t);
};

class PrefabPaletteConfig : public GenericConfig<PrefabPaletteConfig> {
 public:
  std::vector<PrefabAssetSet> assetSets;
  float cellSizeFactor = 0.5f;
  bool displayNames = true;

  /// Keeps the first occurrence of each template in every set, in order.
  void RemoveDuplicatedAssets();

  static void Reflect(Engine::TypeBuilder<PrefabPaletteConfig>& t);
};

}  // namespace TQGameplay
