#pragma once

#include <filesystem>

namespace Engine {

/// The assets folder of the source tree this build was configured from: the default root of
/// resources, shaders and videos, and what tests load. Only asset_root.cpp knows the path, so a
/// change of checkout rebuilds one file.
std::filesystem::path BuiltInAssetRoot();

}  // namespace Engine
