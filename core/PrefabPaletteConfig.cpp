/*
 * Describes the palette's fields to the engine's type registry by name and strips repeated
 * templates from each set.
 */
#include "core/PrefabPaletteConfig.h"

#include "engine/object/type_registry.h"

#include <algorithm>

namespace TQGameplay {

void PrefabPaletteConfig::RemoveDuplicatedAssets() {
  for (auto& set : assetSets) {
    std::vector<std::shared_ptr<Engine::Prefab>> kept;
    // Entries match by shared pointer, not by content: {A, B, A} becomes {A, B}, while two
    // separate copies of one template both stay.
    for (auto& a : set.assets)
      if (std::find(kept.begin(), kept.end(), a) == kept.end()) kept.push_back(a);
    set.assets = std::move(kept);
  }
}

void PrefabAssetSet::Reflect(Engine::TypeBuilder<PrefabAssetSet>& t) {
  t.Field("assets", &PrefabAssetSet::assets);
}

void PrefabPaletteConfig::Reflect(Engine::TypeBuilder<PrefabPaletteConfig>& t) {
  t.Field("assetSets", &PrefabPaletteConfig::assetSets)
      .Field("cellSizeFactor", &PrefabPaletteConfig::cellSizeFactor)
      .Field("displayNames", &PrefabPaletteConfig::displayNames);
}

}  // namespace TQGameplay
