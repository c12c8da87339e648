// The engine's image decoder: PNG and JPEG files come out as RGBA with the bottom row first,
// and a file it cannot decode is refused with the decoder's reason.

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <fstream>
#include <functional>

#include "engine/gpu/image_decode.h"
#include "tests/support/scratch_dir.h"

namespace {

using Engine::DecodedImage;
using Engine::DecodeImageFile;
using Engine::ImageDecodeError;

// Width and height differ, so a decoder that swapped them would fail the size checks. Each colour
// fills four rows.
constexpr int W = 16, H = 8;

// Top row first, as files hold it: the top half red, the bottom half blue, opaque.
std::vector<uint8_t> TopRedBottomBlue(int channels) {
  std::vector<uint8_t> px;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      bool top = y < H / 2;
      uint8_t rgba[4] = {static_cast<uint8_t>(top ? 255 : 0), 0, static_cast<uint8_t>(top ? 0 : 255), 255};
      // Copies the first channels bytes of the four, so 3 drops the alpha. Rows are packed without
      // padding, which is why the PNG writers below pass W * channels as the stride.
      px.insert(px.end(), rgba, rgba + channels);
    }
  return px;
}

// Here y counts from the bottom, as the decoder stores rows. Pixel(img, 3, 1) in a 16 wide image
// starts at byte (1 * 16 + 3) * 4 = 76. There is no bounds check, so callers assert the image's
// size first.
const uint8_t* Pixel(const DecodedImage& img, int x, int y) {
  return &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4];
}

struct FormatCase {
  const char* file;
  std::function<int(const char*)> write;  // stb's writer: non-zero when written
  int tolerance;  // JPEG is lossy
};

TEST(ImageDecodeTest, PngAndJpegComeOutAsRgbaWithTheBottomRowFirst) {
  MillraceTest::ScratchFolder dir("image-decode");
  const FormatCase cases[] = {
      {"rgba.png", [](const char* f) { return stbi_write_png(f, W, H, 4, TopRedBottomBlue(4).data(), W * 4); }, 0},
      {"rgb.png", [](const char* f) { return stbi_write_png(f, W, H, 3, TopRedBottomBlue(3).data(), W * 3); }, 0},
      {"rgb.jpg", [](const char* f) { return stbi_write_jpg(f, W, H, 3, TopRedBottomBlue(3).data(), 100); }, 40},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.file);
    std::string file = (dir / c.file).string();
    ASSERT_NE(c.write(file.c_str()), 0);
    DecodedImage img = DecodeImageFile(file);
    ASSERT_EQ(img.width, W);
    ASSERT_EQ(img.height, H);
    ASSERT_EQ(img.rgba.size(), static_cast<size_t>(W * H * 4));
    // Rows 1 and 6 both keep clear of the colour border between rows 3 and 4, where JPEG
    // compression may mix red and blue.
    const uint8_t* bottom = Pixel(img, 3, 1);
    const uint8_t* top = Pixel(img, 3, H - 2);
    EXPECT_NEAR(bottom[2], 255, c.tolerance) << "row 0 is the file's last row: blue";
    EXPECT_NEAR(bottom[0], 0, c.tolerance);
    EXPECT_NEAR(top[0], 255, c.tolerance) << "the file's first row is the top one: red";
    EXPECT_NEAR(top[2], 0, c.tolerance);
    EXPECT_EQ(top[3], 255) << "files without alpha come out opaque";
  }
}

TEST(ImageDecodeTest, FilesItCannotDecodeAreRefusedWithTheReason) {
  MillraceTest::ScratchFolder dir("image-decode");
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // decoder opens the file.
  std::ofstream(dir / "text.png") << "not an image at all";
  std::vector<uint8_t> px = TopRedBottomBlue(3);
  // A well-formed image, so its refusal comes from the format and not from damaged content.
  ASSERT_NE(stbi_write_bmp((dir / "other.bmp").string().c_str(), W, H, 3, px.data()), 0);
  for (const char* name : {"missing.png", "text.png", "other.bmp"}) {
    SCOPED_TRACE(name);
    // Any other exception type passes this handler and fails the test.
    try {
      DecodeImageFile(dir / name);
      ADD_FAILURE() << "decoded";
    } catch (const ImageDecodeError& e) {
      EXPECT_GT(std::string(e.what()).size(), 0u) << "the decoder's reason";
    }
  }
}

}  // namespace
