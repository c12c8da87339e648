/*
 * Tries the candidate folders in a fixed order and treats a named folder differently from a
 * guessed one: a wrong name throws, a missing installed copy falls through. ResolveAssetFolder
 * gathers the inputs from the process, and ChooseAssetFolder decides from those inputs and the
 * disk.
 */
#include "app/asset_folder.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include "engine/base/asset_root.h"

namespace Millrace {

namespace {
bool IsAssetFolder(const std::filesystem::path& dir) {
  std::error_code ec;
  return std::filesystem::is_regular_file(dir / "scenes" / "build_index.json", ec);
}

std::filesystem::path Given(const std::string& dir, const char* source) {
  if (dir.empty()) throw std::invalid_argument(std::string(source) + ": an empty folder name");
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(dir, ec);
  if (!IsAssetFolder(p))
    throw std::invalid_argument(std::string(source) + ": " + p.string() + " is not an assets folder (it has no scenes/build_index.json)");
  return p;
}
}  // namespace

std::filesystem::path ChooseAssetFolder(const AssetFolderSources& sources) {
  // An empty --assets still counts as given and throws in Given, while an empty variable counts as
  // unset.
  if (sources.cliAssets) return Given(*sources.cliAssets, "--assets");
  if (sources.assetsEnv && !sources.assetsEnv->empty()) return Given(*sources.assetsEnv, "MILLRACE_ASSETS_DIR");
  if (sources.exeDir) {
    // An executable in /usr/bin gives /usr/share/millrace/assets.
    std::filesystem::path installed = (*sources.exeDir / ".." / "share" / "millrace" / "assets").lexically_normal();
    if (IsAssetFolder(installed)) return installed;
  }
  return sources.builtIn;
}

std::filesystem::path ResolveAssetFolder(std::optional<std::string> cliAssets) {
  AssetFolderSources s;
  s.cliAssets = std::move(cliAssets);
  if (const char* env = std::getenv("MILLRACE_ASSETS_DIR")) s.assetsEnv = env;
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // When the link cannot be read exeDir stays unset, which skips the installed copy.
  if (!ec) s.exeDir = exe.parent_path();
  s.builtIn = Engine::BuiltInAssetRoot();
  return ChooseAssetFolder(s);
}

}  // namespace Millrace
