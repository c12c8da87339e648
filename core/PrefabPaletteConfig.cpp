#include "core/PrefabPaletteConfig.h"

#include <algorithm>

namespace TQGameplay {

void PrefabPaletteConfig::RemoveDuplicatedAssets() {
  for (auto& set : assetSets) {
    std::vector<std::shared_ptr<Engine::Prefab>> kept;
    for (auto& a : set.assets)
      if (std::find(kept.begin(), kept.end(), a) == kept.end()) kept.push_back(a);
    set.assets = std::move(kept);
  }
}

}  // namespace TQGameplay
