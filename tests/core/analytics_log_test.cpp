// The analytics log on a real, tiny file system that fills up.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

#include "core/Analytics.h"
#include "engine/base/log.h"
#include "tests/support/scratch_dir.h"

namespace {

// Mounting can fail or be refused, so SetUp may skip at two points. GoogleTest still runs TearDown
// after a skip, and m_mounted tells it whether there is anything to unmount.
class AnalyticsOnTinyTmpfs : public ::testing::Test {
 protected:
  void SetUp() override {
    m_mountPoint = m_dir / "mnt";
    std::filesystem::create_directories(m_mountPoint);
    if (geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    if (mount("tmpfs", m_mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    m_mounted = true;
    Engine::Log::SetCapture(&m_log);
  }
  void TearDown() override {
    Engine::Log::SetCapture(nullptr);
    // A plain umount fails while something still holds a file open there. The lazy detach then
    // removes the mount from the tree, so the scratch folder can be deleted.
    if (m_mounted && umount(m_mountPoint.c_str()) != 0) umount2(m_mountPoint.c_str(), MNT_DETACH);
  }
  // Leaves about `free` bytes of the file system unused.
  void FillLeaving(size_t free) {
    // The file system is filled first and the space given back afterwards. 64 blocks of 1024 bytes
    // equal its whole size, and the analytics file already takes a part, so the writes run out of
    // room. The size read after close is what really fitted, and cutting `free` bytes off its end
    // makes the gap.
    std::ofstream filler(m_mountPoint / "filler", std::ios::binary);
    const std::string block(1024, 'f');
    for (int i = 0; i < 64 && filler; ++i) filler << block;
    filler.close();
    std::filesystem::resize_file(m_mountPoint / "filler", std::filesystem::file_size(m_mountPoint / "filler") - free);
  }
  static void RecordBatch(TQCore::Analytics::AnalyticsAccess& a, int first, int count) {
    for (int i = first; i < first + count; ++i) {
      auto e = std::make_shared<TQCore::Analytics::GenericEvent>("record" + std::to_string(i));
      // The 200-byte parameter sets the scale: 40 records take over 8000 bytes, more than the 6144
      // left free.
      e->AddStringParam(0, std::string(200, 'p'));
      a.AddEvent(e);
    }
  }
  MillraceTest::ScratchFolder m_dir{"core"};
  std::filesystem::path m_mountPoint;
  bool m_mounted = false;
  std::string m_log;
};

TEST_F(AnalyticsOnTinyTmpfs, AFullDiskNeverLeavesATornRecord) {
  const auto file = m_mountPoint / "analytics.jsonl";
  TQCore::Analytics::AnalyticsAccess log(file);
  RecordBatch(log, 0, 3);
  log.Flush();
  const auto sizeBefore = std::filesystem::file_size(file);
  FillLeaving(6 * 1024);  // less than the next batch needs, more than one page of it
  RecordBatch(log, 3, 40);
  log.Flush();
  EXPECT_NE(m_log.find("kept for the next flush"), std::string::npos) << m_log;
  EXPECT_EQ(std::filesystem::file_size(file), sizeBefore) << "the failed batch was taken back";

  std::filesystem::remove(m_mountPoint / "filler");
  // No event is added before this flush, so records 3 to 42 can come only from what the failed
  // flush kept.
  log.Flush();
  std::ifstream in(file);
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) {
    nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(record.is_discarded()) << "a torn line: " << line.substr(0, 80);
    names.push_back(record["event"]);
  }
  ASSERT_EQ(names.size(), 43u) << "every record once, none lost, none doubled";
  for (int i = 0; i < 43; ++i) EXPECT_EQ(names[static_cast<size_t>(i)], "record" + std::to_string(i));
}

}  // namespace
