// Saves that fail part-way (a full disk, an I/O error) must leave the old store as it was.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "engine/prefs/pref_store.h"
#include "tests/engine/prefs/test_support.h"

namespace {

using Engine::FileLayer;
using Engine::PrefStore;
using PrefsTest::FileNames;
using PrefsTest::LogCapture;
using PrefsTest::ReadFile;
using PrefsTest::ScratchDir;

// WRITE_PART_WAY leaves bytes in the new file and WRITE_AT_START none, so both a partly filled and
// an empty leftover have to be cleaned up. SYNC_DIRECTORY stands apart: by then the rename has
// gone through, so it has a test of its own.
enum class Fault { NONE, CREATE, WRITE_PART_WAY, WRITE_AT_START, SYNC, CLOSE, RENAME, SYNC_DIRECTORY };

// The real file system, with one chosen operation failing.
class FaultyFiles : public FileLayer {
 public:
  // Changed by the tests between saves, so the store must work through this very object, not a
  // copy. NONE lets the first save build the old file.
  Fault fault = Fault::NONE;
  int error = EIO;

  int CreateExclusive(const std::filesystem::path& path, int& fd) override {
    if (fault == Fault::CREATE) return error;
    return FileLayer::CreateExclusive(path, fd);
  }
  int WriteAll(int fd, const char* data, size_t size) override {
    if (fault == Fault::WRITE_AT_START) return error;
    // The store gets the same error as for WRITE_AT_START, but a third of the data, rounded down,
    // is already in the file: 9000 bytes would leave 3000.
    if (fault == Fault::WRITE_PART_WAY) {
      // Like a disk that fills up: the first bytes really reach the file.
      FileLayer::WriteAll(fd, data, size / 3);
      return error;
    }
    return FileLayer::WriteAll(fd, data, size);
  }
  int Sync(int fd) override { return fault == Fault::SYNC ? error : FileLayer::Sync(fd); }
  int Close(int fd) override {
    // The real close runs even when a failure is to be reported; otherwise the descriptor would
    // stay open after the test case.
    const int rc = FileLayer::Close(fd);
    return fault == Fault::CLOSE ? error : rc;
  }
  int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return fault == Fault::RENAME ? error : FileLayer::Rename(from, to);
  }
  int SyncDirectory(const std::filesystem::path& dir) override {
    return fault == Fault::SYNC_DIRECTORY ? error : FileLayer::SyncDirectory(dir);
  }
};

// Differs from FillNew in level (3 against 4), letter and length, so a byte comparison can't
// mistake one store for the other.
void FillOld(PrefStore& s) {
  s.SetInt("level", 3);
  s.SetString("BUCKET_GAMEPLAY", std::string(5000, 'o'));
}
void FillNew(PrefStore& s) {
  s.SetInt("level", 4);
  s.SetFloat("volume", 0.5f);
  s.SetString("BUCKET_GAMEPLAY", std::string(9000, 'n'));
}

// Saves good values, then saves new values with one step failing, and finally without the fault.
// The text in logged must appear in the log, which ties the report to the step or to the errno
// name.
TEST(SaveFaults, FailedSaveKeepsTheOldFileAndRetriesLater) {
  struct Case {
    const char* name;
    Fault fault;
    int error;
    const char* logged;
  };
  const Case cases[] = {
      {"disk full on create", Fault::CREATE, ENOSPC, "cannot create"},
      {"quota on create", Fault::CREATE, EDQUOT, "EDQUOT"},
      {"disk full part-way", Fault::WRITE_PART_WAY, ENOSPC, "write failed: No space left on device (ENOSPC)"},
      {"I/O error on write", Fault::WRITE_AT_START, EIO, "write failed"},
      {"flush fails", Fault::SYNC, EIO, "flush failed: Input/output error (EIO)"},
      {"delayed error on close", Fault::CLOSE, ENOSPC, "close failed"},
      {"rename fails", Fault::RENAME, EXDEV, "rename failed"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    LogCapture log;
    const auto path = dir / "prefs.json";
    FaultyFiles files;
    PrefStore store(path, files);
    store.Load();
    FillOld(store);
    // A hard stop: without a good first file the byte comparison below would prove nothing.
    ASSERT_TRUE(store.Save()) << c.name;
    const std::string oldBytes = ReadFile(path);

    FillNew(store);
    files.fault = c.fault;
    files.error = c.error;
    EXPECT_FALSE(store.Save()) << c.name;
    EXPECT_EQ(ReadFile(path), oldBytes) << c.name << ": the old file must be intact";
    // An exact list, so a leftover under whatever name fails the case.
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"prefs.json"}) << c.name << ": no temporary file";
    EXPECT_TRUE(log.Contains("could not save")) << c.name << ": " << log.Text();
    EXPECT_TRUE(log.Contains(c.logged)) << c.name << ": " << log.Text();
    EXPECT_TRUE(log.Contains("the previous file is unchanged")) << c.name;
    EXPECT_TRUE(store.IsDirty()) << c.name;
    EXPECT_EQ(store.GetInt("level"), 4) << c.name << ": the values stay in memory";

    // Built without files, so the fault still set there can't affect what it reads.
    PrefStore reader(path);
    EXPECT_EQ(reader.Load(), PrefStore::LoadResult::LOADED) << c.name;
    EXPECT_EQ(reader.GetInt("level"), 3) << c.name;

    // No value is set again here: the save must write what the failed one kept in memory, level 4
    // and volume 0.5.
    files.fault = Fault::NONE;
    EXPECT_TRUE(store.Save()) << c.name << ": a later save succeeds";
    PrefStore after(path);
    after.Load();
    EXPECT_EQ(after.GetInt("level"), 4) << c.name;
    EXPECT_EQ(after.GetFloat("volume"), 0.5f) << c.name;
  }
}

// The one fault where Save returns false though the new file is already in place: a reader sees
// level 4, yet the store stays dirty.
TEST(SaveFaults, FolderFlushFailureIsReportedAndRetried) {
  ScratchDir dir;
  LogCapture log;
  const auto path = dir / "prefs.json";
  FaultyFiles files;
  PrefStore store(path, files);
  store.Load();
  FillOld(store);
  ASSERT_TRUE(store.Save());
  FillNew(store);
  files.fault = Fault::SYNC_DIRECTORY;
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(log.Contains("its folder could not be flushed")) << log.Text();
  EXPECT_TRUE(store.IsDirty()) << "not known to be durable: the next save writes again";
  PrefStore reader(path);
  EXPECT_EQ(reader.Load(), PrefStore::LoadResult::LOADED);
  EXPECT_EQ(reader.GetInt("level"), 4) << "the rename itself went through";
  files.fault = Fault::NONE;
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"prefs.json"});
}

// No fault layer is needed: the folder gone is not created, so the real file system answers with
// ENOENT.
TEST(SaveFaults, MissingFolderIsReported) {
  ScratchDir dir;
  LogCapture log;
  PrefStore store(dir / "gone" / "prefs.json");
  store.Load();
  store.SetInt("a", 1);
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(log.Contains("ENOENT")) << log.Text();
}

// A real file system of 64 KiB. Needs root (or CAP_SYS_ADMIN); skipped elsewhere.
class TinyTmpfs : public ::testing::Test {
 protected:
  // GTEST_SKIP returns from SetUp at once and the test body isn't run. m_mounted is then still
  // false, so TearDown doesn't unmount anything.
  void SetUp() override {
    m_mountPoint = m_dir / "mnt";
    std::filesystem::create_directories(m_mountPoint);
    if (geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    if (mount("tmpfs", m_mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here: " << Engine::DescribeErrno(errno);
    }
    m_mounted = true;
  }
  void TearDown() override {
    // A busy mount is detached lazily. It must go before m_dir is destroyed with the fixture,
    // which happens after TearDown.
    if (m_mounted && umount(m_mountPoint.c_str()) != 0) umount2(m_mountPoint.c_str(), MNT_DETACH);
  }
  ScratchDir m_dir;
  std::filesystem::path m_mountPoint;
  bool m_mounted = false;
};

TEST_F(TinyTmpfs, SaveIntoAFullFileSystemKeepsTheOldStore) {
  LogCapture log;
  const auto path = m_mountPoint / "prefs.json";
  PrefStore store(path);
  store.Load();
  FillOld(store);
  ASSERT_TRUE(store.Save());
  const std::string oldBytes = ReadFile(path);

  // Text that does not fit beside the old file.
  std::mt19937 rng(3);
  // 100 KiB is more than the whole 64 KiB, and random letters, unlike a run of one letter, pack
  // poorly. The fixed seed gives the same text in each run.
  std::string big(100 * 1024, ' ');
  for (char& c : big) c = static_cast<char>('a' + rng() % 26);
  store.SetString("BUCKET_GAMEPLAY", big);
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(log.Contains("ENOSPC")) << log.Text();
  EXPECT_EQ(ReadFile(path), oldBytes);
  EXPECT_EQ(FileNames(m_mountPoint), std::vector<std::string>{"prefs.json"});

  PrefStore reader(path);
  EXPECT_EQ(reader.Load(), PrefStore::LoadResult::LOADED);
  EXPECT_EQ(reader.GetString("BUCKET_GAMEPLAY"), std::string(5000, 'o'));

  // Once the value is small again the save goes through.
  store.SetString("BUCKET_GAMEPLAY", "small");
  EXPECT_TRUE(store.Save());
  PrefStore after(path);
  after.Load();
  EXPECT_EQ(after.GetString("BUCKET_GAMEPLAY"), "small");
}

}  // namespace
