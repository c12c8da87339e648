#pragma once
// Where the game finds its assets.

#include <filesystem>
#include <optional>
#include <string>

namespace Millrace {

/// What the choice depends on; each is absent when unset.
struct AssetFolderSources {
  std::optional<std::string> cliAssets;          // --assets
  std::optional<std::string> assetsEnv;          // MILLRACE_ASSETS_DIR
  std::optional<std::filesystem::path> exeDir;   // folder of the running executable
  std::filesystem::path builtIn;                 // the source tree's assets, compiled in
};

/// --assets, then MILLRACE_ASSETS_DIR (when not empty), then ../share/millrace/assets beside the
/// executable (an installed copy), then the compiled-in folder. A folder is an assets folder when
/// it holds scenes/build_index.json. Throws std::invalid_argument naming the source when --assets
/// or MILLRACE_ASSETS_DIR names something else; the last two are only taken when they are one.
std::filesystem::path ChooseAssetFolder(const AssetFolderSources& sources);

/// ChooseAssetFolder over the command line, the environment and /proc/self/exe.
std::filesystem::path ResolveAssetFolder(std::optional<std::string> cliAssets);

}  // namespace Millrace
