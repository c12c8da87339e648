/*
 * Keeps the process-wide asset folder and its change counter in one function-local static, so both
 * exist on first use, even during another file's static initialisation.
 */
#include "engine/base/asset_root.h"

namespace Engine {

namespace {
struct Root {
  std::filesystem::path folder = BuiltInAssetRoot();
  uint64_t generation = 0;
};
Root& R() {
  static Root r;
  return r;
}
}  // namespace

std::filesystem::path BuiltInAssetRoot() { return MILLRACE_ASSET_DIR; }

const std::filesystem::path& AssetRoot() { return R().folder; }

// The counter grows even when the new folder equals the old one.
void SetAssetRoot(std::filesystem::path root) {
  R().folder = std::move(root);
  ++R().generation;
}

uint64_t AssetRootGeneration() { return R().generation; }

}  // namespace Engine
