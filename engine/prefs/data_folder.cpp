/*
 * Picks the folder for the program's data and makes sure it can be used. ResolveDataFolder
 * collects the candidates from the command line and the environment, ChooseDataFolder ranks them,
 * and the winner is created if needed and checked for write access. Failures are thrown as
 * exceptions.
 */
#include "engine/prefs/data_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "engine/prefs/file_layer.h"

namespace Engine {
namespace {

std::optional<std::string> Env(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

// The entry's strings live in buf, so the path is copied before returning. A user without an entry
// gives a zero result with found left null.
std::optional<std::string> PasswordHome() {
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) != 0 || !found || !found->pw_dir) return std::nullopt;
  return std::string(found->pw_dir);
}

bool IsAbsolute(const std::optional<std::string>& s) { return s && !s->empty() && s->front() == '/'; }

// Creates the missing folders of `dir` with mode 0700; 0 or an errno value.
int CreateFolders(const std::filesystem::path& dir) {
  struct stat st {};
  // An existing file of that name is an error, not a folder to reuse.
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  const std::filesystem::path parent = dir.parent_path();
  // Parents are made first; the recursion ends at an existing folder or at the root, which is its
  // own parent.
  if (!parent.empty() && parent != dir) {
    if (const int err = CreateFolders(parent); err != 0) return err;
  }
  // EEXIST is accepted because another process may create the folder after the stat above.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  return 0;
}

}  // namespace

// An empty command line value is an error, while an empty or relative environment value falls
// through to the next source, except that a relative dataDirEnv is resolved against the current
// folder. With only home set to /home/u, the result is /home/u/.local/share/millrace.
std::filesystem::path ChooseDataFolder(const DataFolderSources& sources) {
  if (sources.cliDataDir) {
    if (sources.cliDataDir->empty()) throw std::invalid_argument("--data-dir needs a folder name");
    return std::filesystem::absolute(*sources.cliDataDir).lexically_normal();
  }
  if (sources.dataDirEnv && !sources.dataDirEnv->empty()) {
    return std::filesystem::absolute(*sources.dataDirEnv).lexically_normal();
  }
  if (IsAbsolute(sources.xdgDataHome)) {
    return (std::filesystem::path(*sources.xdgDataHome) / "millrace").lexically_normal();
  }
  if (IsAbsolute(sources.home)) {
    return (std::filesystem::path(*sources.home) / ".local" / "share" / "millrace").lexically_normal();
  }
  throw std::runtime_error("no data folder: HOME is not set to an absolute folder; use --data-dir or MILLRACE_DATA_DIR");
}

std::filesystem::path ResolveDataFolder(std::optional<std::string> cliDataDir) {
  DataFolderSources sources;
  sources.cliDataDir = std::move(cliDataDir);
  sources.dataDirEnv = Env("MILLRACE_DATA_DIR");
  sources.xdgDataHome = Env("XDG_DATA_HOME");
  sources.home = Env("HOME");
  if (!IsAbsolute(sources.home)) sources.home = PasswordHome();
  const std::filesystem::path folder = ChooseDataFolder(sources);
  if (const int err = CreateFolders(folder); err != 0)
    throw std::runtime_error(folder.string() + " could not be created (" + DescribeErrno(err) + ")");
  // Creating files in a folder takes both write and search permission.
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    throw std::runtime_error(folder.string() + " cannot be written to (" + DescribeErrno(errno) + ")");
  return folder;
}

}  // namespace Engine
