/*
 * Exercises a GPU buffer through writes and reads of its contents: creation, ranged transfers,
 * mapping and release. Contents are checked by reading back what was written, including neighbours
 * that must stay unchanged. Bad shapes, bad ranges and use after release each have their own
 * exception type.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/gpu/buffer.h"
#include "tests/engine/gpu/gpu_fixture.h"

using namespace Engine;

namespace {

class BufferTest : public MillraceTest::GpuTest {};

TEST_F(BufferTest, RejectsImpossibleShapes) {
  struct Case {
    int count, stride;
  };
  // Besides zero and negative sizes, stride 6 is refused because it is not a multiple of four
  // bytes.
  for (Case c : {Case{0, 4}, Case{-1, 4}, Case{1, 0}, Case{1, 6}, Case{4, -16}}) {
    EXPECT_THROW(GpuBuffer(c.count, c.stride), std::invalid_argument) << c.count << " x " << c.stride;
  }
}

TEST_F(BufferTest, StartsZeroedAndRoundTripsRanges) {
  GpuBuffer b(8, 8);
  EXPECT_EQ(b.sizeInBytes(), 64u);
  auto zeros = b.GetData<uint32_t>();
  EXPECT_EQ(zeros, std::vector<uint32_t>(16, 0));
  std::vector<uint32_t> values = {1, 2, 3, 4};
  // The offset of the span form counts items, whereas the pointer form below counts bytes: 7 * 4
  // reaches item 7, the second value written.
  b.SetData(std::span<const uint32_t>(values), 6);  // items 6..9
  auto all = b.GetData<uint32_t>();
  EXPECT_EQ(all[5], 0u);
  EXPECT_EQ(std::vector<uint32_t>(all.begin() + 6, all.begin() + 10), values);
  EXPECT_EQ(all[10], 0u);
  uint32_t one = 0;
  b.GetData(&one, 4, 7 * 4);
  EXPECT_EQ(one, 2u);
}

TEST_F(BufferTest, RangesOutsideTheBufferThrow) {
  GpuBuffer b(4, 4);
  uint32_t v[5] = {};
  EXPECT_THROW(b.SetData(v, 20), std::out_of_range);
  EXPECT_THROW(b.SetData(v, 4, 16), std::out_of_range);
  EXPECT_THROW(b.GetData(v, 8, 12), std::out_of_range);
  // Offset plus size wraps around to 3 here, so a check that just adds them would accept the
  // range.
  EXPECT_THROW(b.GetData(v, 4, SIZE_MAX), std::out_of_range);
  EXPECT_NO_THROW(b.SetData(v, 4, 12));
}

TEST_F(BufferTest, ReleasedBuffersRefuseWork) {
  GpuBuffer b(4, 4);
  b.Release();
  EXPECT_FALSE(b.IsValid());
  uint32_t v = 0;
  EXPECT_THROW(b.SetData(&v, 4), std::logic_error);
  EXPECT_THROW(b.GetData(&v, 4), std::logic_error);
}

TEST_F(BufferTest, WriteMappingLandsInTheBuffer) {
  GpuBuffer b(16, 4);
  {
    // Size comes first, then the offset, both in bytes, so this covers items 2 and 3. The inner
    // scope ends the mapping before the buffer is read.
    GpuBuffer::WriteMapping map = b.MapForWrite(8, 8);
    ASSERT_EQ(map.size(), 8u);
    const uint32_t values[2] = {0xdeadbeef, 42};
    std::memcpy(map.data(), values, 8);
  }
  auto all = b.GetData<uint32_t>();
  EXPECT_EQ(all[2], 0xdeadbeefu);
  EXPECT_EQ(all[3], 42u);
}

}  // namespace

namespace {

TEST_F(BufferTest, AKeepingMappingLeavesTheRestAlone) {
  GpuBuffer b(4, 4);
  const uint32_t all[4] = {1, 2, 3, 4};
  b.SetData(all, sizeof all);
  {
    // The last argument asks to keep bytes that are not written; only item 2, at byte 8, may
    // change.
    GpuBuffer::WriteMapping map = b.MapForWrite(16, 0, true);
    const uint32_t nine = 9;
    std::memcpy(map.data() + 8, &nine, 4);
  }
  EXPECT_EQ(b.GetData<uint32_t>(), (std::vector<uint32_t>{1, 2, 9, 4}));
}

}  // namespace
