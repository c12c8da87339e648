// The picture writer encodes on its own thread: what the caller queued is on disk after Finish,
// in full, and a picture that cannot be written is counted and named in the log.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <fstream>
#include <iterator>

#include "engine/base/log.h"
#include "engine/render/picture_writer.h"
#include "tests/support/scratch_dir.h"

namespace {

using Engine::Color32;
using Engine::PictureWriter;

// A picture whose every pixel tells where it is: red = column, green = row from the bottom.
std::vector<Color32> Gradient(int width, int height) {
  std::vector<Color32> p;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.push_back(Color32{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, 255});
  return p;
}

TEST(PictureWriterTest, QueuedPicturesAreAllOnDiskAfterFinishTopRowFirst) {
  MillraceTest::ScratchFolder dir("picture-writer");
  PictureWriter writer;
  // More pictures than the queue holds: Write waits for room instead of dropping any.
  const int count = static_cast<int>(PictureWriter::MAX_QUEUED) * 2 + 1;
  for (int i = 0; i < count; ++i) writer.Write(dir / "sub" / ("p" + std::to_string(i) + ".png"), 40 + i, 30, Gradient(40 + i, 30));
  EXPECT_EQ(writer.Finish(), 0);
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    int w = 0, h = 0, n = 0;
    auto file = (dir / "sub" / ("p" + std::to_string(i) + ".png")).string();
    unsigned char* decoded = stbi_load(file.c_str(), &w, &h, &n, 4);
    ASSERT_NE(decoded, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, 40 + i);
    EXPECT_EQ(h, 30);
    // The file's first row is the picture's top row (row 29 counted from the bottom).
    EXPECT_EQ(decoded[0 * 4 + 1], 29);
    EXPECT_EQ(decoded[(static_cast<size_t>(h - 1) * static_cast<size_t>(w) + 5) * 4 + 0], 5);
    EXPECT_EQ(decoded[(static_cast<size_t>(h - 1) * static_cast<size_t>(w) + 5) * 4 + 1], 0);
    stbi_image_free(decoded);
  }
}

TEST(PictureWriterTest, FailuresAreCountedOnceAndNamedInTheLog) {
  MillraceTest::ScratchFolder dir("picture-writer");
  std::ofstream(dir / "a-file") << "not a folder";
  std::string log;
  Engine::Log::SetCapture(&log);
  PictureWriter writer;
  writer.Write(dir / "a-file" / "shot.png", 4, 4, Gradient(4, 4));  // its folder is a file
  writer.Write(dir / "short.png", 4, 4, Gradient(4, 3));          // too few pixels
  writer.Write(dir / "good.png", 4, 4, Gradient(4, 4));
  EXPECT_EQ(writer.Finish(), 2);
  EXPECT_EQ(writer.Finish(), 0) << "each failure is reported once";
  Engine::Log::SetCapture(nullptr);
  EXPECT_NE(log.find((dir / "a-file" / "shot.png").string()), std::string::npos) << log;
  EXPECT_NE(log.find("short.png"), std::string::npos) << log;
  EXPECT_NE(log.find("good.png"), std::string::npos) << "success is logged with the path: " << log;
  EXPECT_TRUE(std::filesystem::exists(dir / "good.png"));
  EXPECT_FALSE(std::filesystem::exists(dir / "short.png"));
}

TEST(PictureWriterTest, DestroyingTheWriterFinishesWhatWasQueued) {
  MillraceTest::ScratchFolder dir("picture-writer");
  {
    PictureWriter writer;
    for (int i = 0; i < 3; ++i) writer.Write(dir / ("end" + std::to_string(i) + ".png"), 64, 64, Gradient(64, 64));
  }
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::filesystem::exists(dir / ("end" + std::to_string(i) + ".png"))) << i;
}

}  // namespace
