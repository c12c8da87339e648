#pragma once

#include <cstdint>
#include <filesystem>

namespace Engine {

/// The assets folder of the source tree this build was configured from: the root until one is
/// set, and what tests load. Only asset_root.cpp knows the path, so a change of checkout
/// rebuilds one file.
std::filesystem::path BuiltInAssetRoot();

/// The one assets folder that resources, scenes, shaders, videos, sounds, fonts and built-in
/// ghost recordings are read from (BuiltInAssetRoot() until set). The game sets it once at
/// start-up, from where it resolved its assets.
const std::filesystem::path& AssetRoot();
void SetAssetRoot(std::filesystem::path root);
/// Grows with each SetAssetRoot, so a cache of what was read below the root knows to forget it.
uint64_t AssetRootGeneration();

}  // namespace Engine
