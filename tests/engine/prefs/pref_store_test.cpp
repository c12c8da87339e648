/*
 * Checks PrefStore against real files in a scratch folder: typed access, saving only after
 * changes, and recovery from damaged or unreachable stores. Load decides what later calls may do:
 * a damaged file is moved aside and its bytes kept, and if that fails or the file cannot be read,
 * Save refuses to write. CountingFiles stands between store and disk to count created files and to
 * inject errors. Log texts are checked too, since they tell the user why settings were lost.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "engine/base/bit_cast.h"
#include "engine/prefs/pref_store.h"
#include "tests/engine/prefs/test_support.h"

namespace {

using Engine::FileLayer;
using Engine::PrefStore;
using PrefsTest::FileNames;
using PrefsTest::LogCapture;
using PrefsTest::ReadFile;
using PrefsTest::ScratchDir;
using PrefsTest::WriteFile;

// Counts the files the store creates, so a test can tell a save from a skipped one.
class CountingFiles : public FileLayer {
 public:
  // Counts the attempt before passing it on, so a failed creation counts as well.
  int CreateExclusive(const std::filesystem::path& path, int& fd) override {
    ++creates;
    return FileLayer::CreateExclusive(path, fd);
  }
  // Returns the injected errno value without touching the disk, so the damaged file really stays
  // in place.
  int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    if (renameError != 0) return renameError;
    return FileLayer::Rename(from, to);
  }
  int ReadWhole(const std::filesystem::path& path, std::string& out, size_t maxBytes) override {
    if (readError != 0) return readError;
    return FileLayer::ReadWhole(path, out, maxBytes);
  }
  // For the two error fields, 0 means that the call goes through to the real file layer.
  int creates = 0;
  int renameError = 0;
  int readError = 0;
};

// GoogleTest builds a new fixture for each test, so the folder and the log start empty.
class PrefStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path StorePath() const { return m_dir / "prefs.json"; }
  // Some tests call this only for what Load does to the files and ignore the returned store.
  PrefStore Loaded() {
    PrefStore s(StorePath());
    s.Load();
    return s;
  }
  std::vector<std::string> CorruptFiles() const {
    std::vector<std::string> found;
    for (const auto& n : FileNames(m_dir.Path())) {
      if (n.find(".corrupt-") != std::string::npos) found.push_back(n);
    }
    return found;
  }
  ScratchDir m_dir;
  LogCapture m_log;
};

TEST_F(PrefStoreTest, TypedValuesWithDefaults) {
  PrefStore s(StorePath());
  EXPECT_EQ(s.Load(), PrefStore::LoadResult::MISSING);
  EXPECT_FALSE(s.HasKey("a"));
  EXPECT_EQ(s.GetInt("a", 4), 4);
  EXPECT_EQ(s.GetString("a", "dflt"), "dflt");
  s.SetInt("i", -12);
  s.SetFloat("f", 2.5f);
  s.SetString("s", "text");
  EXPECT_EQ(s.GetInt("i"), -12);
  EXPECT_EQ(s.GetFloat("f"), 2.5f);
  EXPECT_EQ(s.GetString("s"), "text");
  // Read with another kind than written: the default.
  EXPECT_EQ(s.GetFloat("i", 9.0f), 9.0f);
  // Nothing is converted between kinds: 2.5 is not cut to 2, the default is returned.
  EXPECT_EQ(s.GetInt("f", 9), 9);
  EXPECT_EQ(s.GetString("i", "d"), "d");
  EXPECT_EQ(s.GetInt("s", 3), 3);
  // A new kind replaces the old one.
  s.SetString("i", "now text");
  EXPECT_EQ(s.GetInt("i", 1), 1);
  EXPECT_EQ(s.GetString("i"), "now text");
  // Keys come back sorted, not in the order i, f, s in which they were set.
  EXPECT_EQ(s.Keys(), (std::vector<std::string>{"f", "i", "s"}));
  s.DeleteKey("f");
  EXPECT_FALSE(s.HasKey("f"));
  s.DeleteAll();
  EXPECT_TRUE(s.Keys().empty());
}

TEST_F(PrefStoreTest, SavedValuesComeBackInAnotherStore) {
  {
    PrefStore s = Loaded();
    s.SetInt("permissions_asked", 1);
    s.SetFloat("volume", 0.1f);
    // A NaN with extra bits set, to show that the exact pattern survives. It is compared as an
    // integer below because a NaN never equals itself.
    s.SetFloat("nan", Engine::BitCast<float>(0x7FC0BEEFu));
    s.SetString("BUCKET_GAMEPLAY", "{\"version\":\"0.0.1.0\"}");
    ASSERT_TRUE(s.Save());
    EXPECT_FALSE(s.IsDirty());
  }
  PrefStore s(StorePath());
  EXPECT_EQ(s.Load(), PrefStore::LoadResult::LOADED);
  EXPECT_EQ(s.GetInt("permissions_asked"), 1);
  EXPECT_EQ(Engine::BitCast<uint32_t>(s.GetFloat("volume")), Engine::BitCast<uint32_t>(0.1f));
  EXPECT_EQ(Engine::BitCast<uint32_t>(s.GetFloat("nan")), 0x7FC0BEEFu);
  EXPECT_EQ(s.GetString("BUCKET_GAMEPLAY"), "{\"version\":\"0.0.1.0\"}");
  EXPECT_EQ(FileNames(m_dir.Path()), std::vector<std::string>{"prefs.json"}) << "no temporary file stays";
  EXPECT_TRUE(m_log.Text().empty()) << m_log.Text();
}

TEST_F(PrefStoreTest, WritesOnlyWhenSomethingChanged) {
  CountingFiles files;
  PrefStore s(StorePath(), files);
  s.Load();
  // Having nothing to write counts as success, not as failure.
  EXPECT_TRUE(s.Save());
  EXPECT_EQ(files.creates, 0) << "nothing to write";
  s.SetInt("a", 1);
  s.SetFloat("b", -0.0f);
  EXPECT_TRUE(s.Save());
  EXPECT_EQ(files.creates, 1);
  s.SetInt("a", 1);
  s.SetFloat("b", -0.0f);
  s.DeleteKey("missing");
  EXPECT_FALSE(s.IsDirty()) << "setting the same value changes nothing";
  EXPECT_TRUE(s.Save());
  EXPECT_EQ(files.creates, 1);
  // 0.0f == -0.0f is true, so a change test with plain == would miss this and skip the save.
  s.SetFloat("b", 0.0f);
  EXPECT_TRUE(s.IsDirty()) << "0 and -0 are different values";
  EXPECT_TRUE(s.Save());
  EXPECT_EQ(files.creates, 2);
}

TEST_F(PrefStoreTest, RefusesToSaveBeforeLoading) {
  WriteFile(StorePath(), "precious");
  PrefStore s(StorePath());
  // Values may be set before Load, but saving them would replace a file whose contents were never
  // looked at.
  s.SetInt("a", 1);
  EXPECT_FALSE(s.Save());
  EXPECT_EQ(ReadFile(StorePath()), "precious");
  EXPECT_TRUE(m_log.Contains("before it was loaded"));
}

TEST_F(PrefStoreTest, RefusesKeysThatAreNotUtf8) {
  PrefStore s = Loaded();
  // The key is refused when it is set, so it cannot make a later save fail.
  s.SetInt("\xff", 1);
  EXPECT_FALSE(s.HasKey("\xff"));
  EXPECT_FALSE(s.IsDirty());
  EXPECT_TRUE(m_log.Contains("not valid UTF-8"));
}

TEST_F(PrefStoreTest, UnreadableStoreIsMovedAsideNeverOverwritten) {
  const std::string valid = R"({"format": "millrace-prefs", "version": 1, "entries": {"a": {"type": "int", "value": 1}}})";
  // The torn case is a valid store cut in half. The newer version is well-formed JSON, yet it is
  // moved aside too, so a save in version 1 does not destroy it. The binary case gives its length
  // to keep its zero bytes.
  const std::pair<const char*, std::string> cases[] = {
      {"garbage", "this is not json"},
      {"torn", valid.substr(0, valid.size() / 2)},
      {"empty", ""},
      {"binary", std::string("\x1f\x8b\x08\x00\xff\x00", 6)},
      {"newer version", R"({"format": "millrace-prefs", "version": 9, "entries": {}})"},
  };
  for (const auto& [name, bytes] : cases) {
    // Starts each case with an empty folder; otherwise copies from earlier cases would break the
    // count of one.
    std::filesystem::remove_all(m_dir.Path());
    std::filesystem::create_directories(m_dir.Path());
    m_log.Clear();
    WriteFile(StorePath(), bytes);

    PrefStore s(StorePath());
    EXPECT_EQ(s.Load(), PrefStore::LoadResult::RECOVERED) << name;
    EXPECT_TRUE(s.Keys().empty()) << name;
    const auto corrupt = CorruptFiles();
    ASSERT_EQ(corrupt.size(), 1u) << name;
    EXPECT_EQ(s.MovedAsidePath(), m_dir / corrupt[0]);
    EXPECT_EQ(ReadFile(s.MovedAsidePath()), bytes) << name << ": the damaged bytes are kept";
    EXPECT_TRUE(m_log.Contains("moved aside to")) << name << ": " << m_log.Text();
    EXPECT_TRUE(m_log.Contains("starting from defaults")) << name;

    // The moved copy must also survive the next save, which writes a new file under the usual
    // name.
    s.SetInt("fresh", 2);
    ASSERT_TRUE(s.Save()) << name;
    EXPECT_EQ(ReadFile(s.MovedAsidePath()), bytes) << name;
    EXPECT_EQ(Loaded().GetInt("fresh"), 2) << name;
  }
}

TEST_F(PrefStoreTest, DamageTwiceInOneSecondKeepsBothCopies) {
  WriteFile(StorePath(), "first");
  Loaded();
  // The second copy needs a name of its own even when both moves fall within the same second, or
  // it would replace the first.
  WriteFile(StorePath(), "second");
  Loaded();
  const auto corrupt = CorruptFiles();
  ASSERT_EQ(corrupt.size(), 2u);
  std::vector<std::string> contents{ReadFile(m_dir / corrupt[0]), ReadFile(m_dir / corrupt[1])};
  // File names do not tell which copy came first, so the contents are sorted before comparing.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

TEST_F(PrefStoreTest, DirectoryInPlaceOfTheFileIsMovedAside) {
  // The inner folder shows that the directory is moved with its contents, not deleted.
  std::filesystem::create_directories(StorePath() / "inner");
  PrefStore s(StorePath());
  EXPECT_EQ(s.Load(), PrefStore::LoadResult::RECOVERED);
  EXPECT_TRUE(std::filesystem::is_directory(s.MovedAsidePath() / "inner"));
  EXPECT_TRUE(m_log.Contains("is not a regular file")) << m_log.Text();
  s.SetInt("a", 1);
  EXPECT_TRUE(s.Save());
  EXPECT_EQ(Loaded().GetInt("a"), 1);
}

TEST_F(PrefStoreTest, FifoInPlaceOfTheFileDoesNotHang) {
  // A plain blocking open of a FIFO for reading waits until a writer appears. None ever does here,
  // so such a Load would hang the test instead of failing it.
  ASSERT_EQ(mkfifo(StorePath().c_str(), 0600), 0);
  PrefStore s(StorePath());
  EXPECT_EQ(s.Load(), PrefStore::LoadResult::RECOVERED);
  EXPECT_TRUE(m_log.Contains("is not a regular file")) << m_log.Text();
  s.SetInt("a", 1);
  EXPECT_TRUE(s.Save());
  EXPECT_EQ(Loaded().GetInt("a"), 1);
}

TEST_F(PrefStoreTest, PartlyDamagedStoreKeepsTheGoodEntries) {
  // 1e3 equals 1000 but is written in floating-point form, so the int entry is refused and only
  // that entry is lost.
  const std::string bytes = R"({"format": "millrace-prefs", "version": 1, "entries": {
      "good": {"type": "int", "value": 7}, "bad": {"type": "int", "value": 1e3},
      "alsoGood": {"type": "string", "value": "x"}}})";
  WriteFile(StorePath(), bytes);
  PrefStore s(StorePath());
  EXPECT_EQ(s.Load(), PrefStore::LoadResult::RECOVERED);
  EXPECT_EQ(s.Keys(), (std::vector<std::string>{"alsoGood", "good"}));
  EXPECT_TRUE(m_log.Contains("entry \"bad\" int value is not a whole number; skipped")) << m_log.Text();
  // The whole original is kept, including the bad entry, so it can still be repaired by hand.
  EXPECT_EQ(ReadFile(s.MovedAsidePath()), bytes);
  // The good entries are on disk again at once, even if the game never saves.
  PrefStore again(StorePath());
  EXPECT_EQ(again.Load(), PrefStore::LoadResult::LOADED);
  EXPECT_EQ(again.GetInt("good"), 7);
  EXPECT_EQ(again.GetString("alsoGood"), "x");
}

TEST_F(PrefStoreTest, DamagedStoreThatCannotBeMovedIsNotWritten) {
  WriteFile(StorePath(), "damaged");
  CountingFiles files;
  // With the rename failing, the file in place is the only copy of the damaged data, so the later
  // save must be refused.
  files.renameError = EACCES;
  PrefStore s(StorePath(), files);
  EXPECT_EQ(s.Load(), PrefStore::LoadResult::RECOVERED);
  s.SetInt("a", 1);
  EXPECT_FALSE(s.Save());
  EXPECT_EQ(files.creates, 0);
  EXPECT_EQ(ReadFile(StorePath()), "damaged");
  EXPECT_TRUE(m_log.Contains("could not be moved aside")) << m_log.Text();
  EXPECT_TRUE(m_log.Contains("EACCES")) << m_log.Text();
}

TEST_F(PrefStoreTest, ReadErrorThatIsNotTheFilesFaultLeavesItAlone) {
  WriteFile(StorePath(), R"({"format": "millrace-prefs", "version": 1, "entries": {}})");
  CountingFiles files;
  // EMFILE means that this process has too many open files. It says nothing about the file, which
  // therefore must be neither moved nor overwritten.
  files.readError = EMFILE;
  PrefStore s(StorePath(), files);
  EXPECT_EQ(s.Load(), PrefStore::LoadResult::RECOVERED);
  s.SetInt("a", 1);
  EXPECT_FALSE(s.Save());
  EXPECT_TRUE(CorruptFiles().empty());
  EXPECT_TRUE(m_log.Contains("EMFILE")) << m_log.Text();
}

TEST_F(PrefStoreTest, AStoreThisUserMayNotReadIsLeftAloneAndNotSaved) {
  const std::string bytes = R"({"format": "millrace-prefs", "version": 1, "entries": {"a": {"type": "int", "value": 5}}})";
  for (int err : {EACCES, EPERM}) {
    m_log.Clear();
    WriteFile(StorePath(), bytes);
    CountingFiles files;
    // The error is injected rather than produced with chmod, because root can read a file whatever
    // its mode.
    files.readError = err;
    PrefStore s(StorePath(), files);
    EXPECT_EQ(s.Load(), PrefStore::LoadResult::RECOVERED);
    s.SetInt("a", 1);
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(files.creates, 0) << "nothing is written over it";
    EXPECT_TRUE(CorruptFiles().empty()) << "permission is not damage";
    EXPECT_EQ(ReadFile(StorePath()), bytes);
    EXPECT_TRUE(m_log.Contains("may not be read by this user")) << m_log.Text();
    EXPECT_TRUE(m_log.Contains(Engine::DescribeErrno(err))) << m_log.Text();
  }
}

TEST_F(PrefStoreTest, ADataFolderThatIsNotAFolderIsItsOwnError) {
  WriteFile(m_dir / "plainfile", "not a folder");
  // Both are existing paths that are not directories, so opening "prefs.json" below them cannot
  // work, and there is no store to move aside.
  for (const std::filesystem::path& folder : {m_dir / "plainfile", std::filesystem::path("/dev/null")}) {
    m_log.Clear();
    PrefStore s(folder / "prefs.json");
    EXPECT_EQ(s.Load(), PrefStore::LoadResult::RECOVERED);
    s.SetInt("a", 1);
    EXPECT_FALSE(s.Save());
    EXPECT_TRUE(m_log.Contains("is not a folder")) << m_log.Text();
    EXPECT_FALSE(m_log.Contains("moved aside")) << m_log.Text();
  }
  EXPECT_EQ(ReadFile(m_dir / "plainfile"), "not a folder");
}

TEST_F(PrefStoreTest, OversizedStoreIsMovedAside) {
  {
    std::ofstream big(StorePath(), std::ios::binary);
    // Writing one byte at offset MAX_FILE_BYTES makes the file one byte too large. The skipped
    // part is a hole on most file systems, so it takes little disk space. The block closes the
    // stream before Load reads the size.
    big.seekp(static_cast<std::streamoff>(Engine::PrefFormat::MAX_FILE_BYTES));
    big.put('x');
  }
  PrefStore s(StorePath());
  EXPECT_EQ(s.Load(), PrefStore::LoadResult::RECOVERED);
  EXPECT_TRUE(m_log.Contains("is larger than")) << m_log.Text();
  EXPECT_EQ(CorruptFiles().size(), 1u);
}

TEST_F(PrefStoreTest, LoadRemovesTemporariesOfDeadWritersOnly) {
  // A child that has exited and been reaped: its pid names no process.
  const pid_t child = fork();
  // _exit leaves at once, so the child does not run the test program's exit handlers or flush its
  // copied output buffers.
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  // Until it is reaped, an exited child remains as a zombie and its pid still names a process.
  waitpid(child, nullptr, 0);
  const std::string dead = "prefs.json.tmp-" + std::to_string(child) + "-3";
  // The parent process is still running, so a file with its pid could belong to a save in progress
  // and must stay.
  const std::string live = "prefs.json.tmp-" + std::to_string(getppid()) + "-0";
  const std::string own = "prefs.json.tmp-" + std::to_string(getpid()) + "-9";
  for (const auto& n : {dead, live, own, std::string("prefs.json.tmp-x"), std::string("other.tmp-1-1")}) {
    WriteFile(m_dir / n, "partial");
  }
  Loaded();
  const auto left = FileNames(m_dir.Path());
  // The file with this process's own pid is removed as well. Names without a proper pid or with
  // another prefix are left alone. The list is in sorted order, where digits come before "x".
  EXPECT_EQ(left, (std::vector<std::string>{"other.tmp-1-1", live, "prefs.json.tmp-x"}));
}

}  // namespace
