/*
 * Checks which folder is chosen for the data and how it is created. ChooseDataFolder gets its
 * sources as plain values, so precedence is tested without touching the environment.
 * ResolveDataFolder reads the real variables and creates folders, so those tests work in a scratch
 * folder, and EnvGuard restores the variables that are changed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "engine/prefs/data_folder.h"
#include "tests/engine/prefs/test_support.h"

namespace {

using Engine::ChooseDataFolder;
using Engine::DataFolderSources;

TEST(DataFolder, PrecedenceOfTheSources) {
  const std::optional<std::string> unset;
  struct Case {
    const char* name;
    DataFolderSources sources;
    std::string expected;
  };
  // Sources are listed from strongest to weakest. The first two name the folder itself, while
  // "millrace" is appended to XDG_DATA_HOME and ".local/share/millrace" to HOME.
  const Case cases[] = {
      {"--data-dir wins", {"/cli", "/env", "/xdg", "/home/u"}, "/cli"},
      {"then MILLRACE_DATA_DIR", {unset, "/env", "/xdg", "/home/u"}, "/env"},
      {"an empty MILLRACE_DATA_DIR is unset", {unset, "", "/xdg", "/home/u"}, "/xdg/millrace"},
      {"then XDG_DATA_HOME", {unset, unset, "/xdg", "/home/u"}, "/xdg/millrace"},
      {"an empty XDG_DATA_HOME is ignored", {unset, unset, "", "/home/u"}, "/home/u/.local/share/millrace"},
      {"a relative XDG_DATA_HOME is ignored", {unset, unset, "data", "/home/u"}, "/home/u/.local/share/millrace"},
      {"then HOME", {unset, unset, unset, "/home/u"}, "/home/u/.local/share/millrace"},
      {"paths are normalised", {unset, unset, "/xdg//share/./", "/home/u"}, "/xdg/share/millrace"},
      {"trailing slash on HOME", {unset, unset, unset, "/home/u/"}, "/home/u/.local/share/millrace"},
  };
  for (const auto& c : cases) EXPECT_EQ(ChooseDataFolder(c.sources), std::filesystem::path(c.expected)) << c.name;

  const auto cwd = std::filesystem::current_path();
  // Relative paths from the first two sources are taken from the current directory, unlike a
  // relative XDG_DATA_HOME, which is skipped.
  EXPECT_EQ(ChooseDataFolder({"rel/dir", unset, unset, "/h"}), cwd / "rel" / "dir");
  EXPECT_EQ(ChooseDataFolder({unset, "./envrel", unset, "/h"}), cwd / "envrel");
  // An empty command line value is an error and does not fall through to the next source, as an
  // empty variable does.
  EXPECT_THROW(ChooseDataFolder({"", "/env", unset, "/h"}), std::invalid_argument);
  // The relative XDG_DATA_HOME is skipped and no HOME is left to fall back on.
  EXPECT_THROW(ChooseDataFolder({unset, unset, "relative", unset}), std::runtime_error);
  EXPECT_THROW(ChooseDataFolder({unset, unset, unset, "relative/home"}), std::runtime_error);
}

// Sets environment variables for one test and puts the old values back afterwards.
class EnvGuard {
 public:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    // Copies the old value before setenv or unsetenv can invalidate the pointer from getenv.
    // nullopt records "was not set", which differs from empty.
    m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvGuard() {
    // Newest first, because a variable may be set twice. XDG_DATA_HOME is set to "" and then to a
    // path: undoing gives "" and then the original, while the other order would leave "".
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST(DataFolder, ResolveReadsTheEnvironmentAndCreatesTheFolderPrivately) {
  PrefsTest::ScratchDir dir;
  EnvGuard env;
  env.Set("MILLRACE_DATA_DIR", nullptr);
  env.Set("XDG_DATA_HOME", "");
  env.Set("HOME", dir.Path().c_str());
  const auto folder = Engine::ResolveDataFolder(std::nullopt);
  EXPECT_EQ(folder, dir.Path() / ".local" / "share" / "millrace");
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The mask drops the file type bits; what remains must grant access to the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(Engine::ResolveDataFolder(std::nullopt), folder) << "an existing folder is fine";

  env.Set("XDG_DATA_HOME", (dir.Path() / "xdg").c_str());
  EXPECT_EQ(Engine::ResolveDataFolder(std::nullopt), dir.Path() / "xdg" / "millrace");
  // XDG_DATA_HOME stays set, so each further call also proves precedence over the sources before
  // it.
  env.Set("MILLRACE_DATA_DIR", (dir.Path() / "env").c_str());
  EXPECT_EQ(Engine::ResolveDataFolder(std::nullopt), dir.Path() / "env");
  EXPECT_EQ(Engine::ResolveDataFolder((dir.Path() / "cli").string()), dir.Path() / "cli");
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "cli"));
}

TEST(DataFolder, AFolderThatCannotBeUsedIsAnErrorNamingIt) {
  PrefsTest::ScratchDir dir;
  PrefsTest::WriteFile(dir / "file", "x");
  struct Case {
    std::filesystem::path folder;
    const char* mentions;
  };
  // The first three meet something that is not a directory, as the target or as its parent. In the
  // last the parent is a directory, but procfs lets nobody create entries there.
  for (const Case& c : {Case{dir / "file", "ENOTDIR"}, Case{dir.Path() / "file" / "sub", "ENOTDIR"}, Case{"/dev/null", "ENOTDIR"},
                        Case{"/proc/self/nope", "could not be created"}}) {
    try {
      Engine::ResolveDataFolder(c.folder.string());
      ADD_FAILURE() << "no error for " << c.folder;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.folder.string()), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
}

}  // namespace
