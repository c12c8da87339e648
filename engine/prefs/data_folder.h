#pragma once
// Where the game keeps its saved data.

#include <filesystem>
#include <optional>
#include <string>

namespace Engine {

/// What the choice depends on; each is absent when unset.
struct DataFolderSources {
  std::optional<std::string> cliDataDir;   // --data-dir
  std::optional<std::string> dataDirEnv;   // MILLRACE_DATA_DIR
  std::optional<std::string> xdgDataHome;  // XDG_DATA_HOME
  std::optional<std::string> home;         // HOME, else the user's home from the password database
};

/// --data-dir, then MILLRACE_DATA_DIR (when not empty), then $XDG_DATA_HOME/millrace (only when
/// absolute: an empty or relative value is ignored), then $HOME/.local/share/millrace.
/// Relative folders from the first two are taken from the current folder.
/// Throws std::invalid_argument for an empty --data-dir and std::runtime_error when no rule
/// gives a folder.
std::filesystem::path ChooseDataFolder(const DataFolderSources& sources);

/// ChooseDataFolder over the command line and the environment; creates the folder (mode 0700)
/// when missing. Throws std::runtime_error naming the folder when it cannot be created or
/// written to, so nothing runs that could not be saved.
std::filesystem::path ResolveDataFolder(std::optional<std::string> cliDataDir);

}  // namespace Engine
