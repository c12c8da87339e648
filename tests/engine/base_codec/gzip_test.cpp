/*
 * Checks that gzip compression is repeatable and reversible, and that decompression accepts one
 * complete gzip member and nothing else. Inputs from Compress are cut, altered or extended, and
 * DeflateWith calls zlib directly to supply other framings of the same data. Refused input must
 * give false and an empty output, even if the string held something before, and the error text
 * must fit the fault. The size cap is tested apart from the rest, which pass NO_CAP.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

#include "engine/base/gzip.h"

namespace {

using Engine::Gzip::Compress;
using Engine::Gzip::Decompress;

// One GiB, far above what the tests using it unpack, so the cap cannot be the cause of their
// failures.
constexpr size_t NO_CAP = size_t{1} << 30;

std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(rng());
  return s;
}

// Another deflate container with the same data: zlib (15) or raw (-15) framing.
std::string DeflateWith(int windowBits, const std::string& bytes) {
  // Zeroing the struct leaves the allocator pointers null, which tells zlib to use its own.
  z_stream zs{};
  EXPECT_EQ(deflateInit2(&zs, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound gives the worst-case size, so the single deflate call with Z_FINISH can reach
  // Z_STREAM_END without more room.
  std::string out(deflateBound(&zs, static_cast<uLong>(bytes.size())) + 64, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  zs.avail_in = static_cast<uInt>(bytes.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

TEST(Gzip, RoundTripsEmptyTextAndIncompressibleData) {
  const std::string inputs[] = {"", "x", std::string(1 << 20, 'a'), RandomBytes(300 * 1024, 1),
                                std::string("{\"k\":\"\xc3\xa9\"}")};
  for (const auto& in : inputs) {
    const std::string gz = Compress(in);
    // A gzip member has at least a 10-byte header and an 8-byte trailer, even for empty input.
    ASSERT_GE(gz.size(), 18u);
    EXPECT_EQ(static_cast<unsigned char>(gz[0]), 0x1f);
    EXPECT_EQ(static_cast<unsigned char>(gz[1]), 0x8b);
    EXPECT_EQ(gz, Compress(in)) << "equal input must give equal output";
    std::string out;
    std::string error;
    ASSERT_TRUE(Decompress(gz, out, NO_CAP, &error)) << error;
    EXPECT_EQ(out, in);
  }
}

TEST(Gzip, AcceptsOnlyGzipFraming) {
  const std::string data = "some saved values, some saved values";
  for (const int bits : {15, -15}) {
    std::string out = "stale", error;
    EXPECT_FALSE(Decompress(DeflateWith(bits, data), out, NO_CAP, &error)) << bits;
    EXPECT_TRUE(out.empty());
    EXPECT_NE(error.find("corrupt"), std::string::npos) << error;
  }
  std::string out;
  // Adding 16 to the window bits makes zlib write a gzip header and trailer.
  EXPECT_TRUE(Decompress(DeflateWith(16 + 15, data), out, NO_CAP)) << "another writer's gzip is fine";
  EXPECT_EQ(out, data);
}

TEST(Gzip, RejectsEveryTruncation) {
  // Random bytes followed by a long run put both poorly and highly compressible data under the
  // cuts.
  const std::string gz = Compress(RandomBytes(2000, 2) + std::string(3000, 'z'));
  for (size_t cut = 0; cut < gz.size(); ++cut) {
    std::string out = "stale", error;
    ASSERT_FALSE(Decompress(std::string_view(gz).substr(0, cut), out, NO_CAP, &error)) << cut;
    ASSERT_TRUE(out.empty()) << cut;
    ASSERT_TRUE(error.find("truncated") != std::string::npos || error.find("empty") != std::string::npos ||
                error.find("corrupt") != std::string::npos)
        << cut << ": " << error;
  }
  std::string out, error;
  // Here all the data is present and only the last trailer byte is missing, which must still count
  // as truncated.
  EXPECT_FALSE(Decompress(gz.substr(0, gz.size() - 1), out, NO_CAP, &error));
  EXPECT_NE(error.find("truncated"), std::string::npos) << error;
}

TEST(Gzip, RejectsBytesAfterTheTrailerAndDamagedChecks) {
  const std::string gz = Compress("hello, mill");
  struct Case {
    const char* name;
    std::string input;
    const char* why;
  };
  std::string badCrc = gz;
  // The trailer is four bytes of CRC and then four of length, low byte first, so this flips a bit
  // in the CRC.
  badCrc[gz.size() - 8] = static_cast<char>(badCrc[gz.size() - 8] ^ 1);
  std::string badSize = gz;
  // This is the top byte of the length: flipping its low bit turns 11 into 16777227.
  badSize[gz.size() - 1] = static_cast<char>(badSize[gz.size() - 1] ^ 1);
  std::string badMagic = gz;
  badMagic[1] = 'x';
  const Case cases[] = {
      {"one trailing byte", gz + "\n", "1 bytes after the end"},
      {"a second member", gz + Compress("more"), "after the end"},
      {"a zero byte", gz + std::string(1, '\0'), "after the end"},
      {"wrong CRC", badCrc, "corrupt"},
      {"wrong length", badSize, "corrupt"},
      {"wrong magic", badMagic, "corrupt"},
  };
  for (const auto& c : cases) {
    std::string out = "stale", error;
    EXPECT_FALSE(Decompress(c.input, out, NO_CAP, &error)) << c.name;
    EXPECT_TRUE(out.empty()) << c.name;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.name << ": " << error;
  }
}

TEST(Gzip, CapsTheOutputSize) {
  const size_t size = 1 << 20;
  const std::string gz = Compress(std::string(size, '\0'));
  std::string out, error;
  // The cap is inclusive: exactly 1048576 bytes pass, and a cap one lower fails.
  EXPECT_TRUE(Decompress(gz, out, size, &error)) << error;
  EXPECT_EQ(out.size(), size);
  EXPECT_FALSE(Decompress(gz, out, size - 1, &error));
  EXPECT_TRUE(out.empty());
  EXPECT_NE(error.find("more than 1048575 bytes"), std::string::npos) << error;
  // A small stream that expands a thousandfold stops at the cap instead of filling memory.
  const std::string bomb = Compress(std::string(size_t{64} << 20, ' '));
  EXPECT_LT(bomb.size(), 100u * 1024);
  EXPECT_FALSE(Decompress(bomb, out, 1 << 16, &error));
}

}  // namespace
