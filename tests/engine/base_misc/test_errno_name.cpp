#include "engine/base/errno_name.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// The table serves C libraries without strerrorname_np; every name it has must be glibc's.
TEST(ErrnoName, AgreesWithGlibc) {
  for (int err = 1; err < 134; ++err) {
    const char* ours = Engine::ErrnoName(err);
    if (ours == nullptr) continue;
    const char* glibc = strerrorname_np(err);
    ASSERT_NE(glibc, nullptr) << err;
    EXPECT_STREQ(ours, glibc) << err;
  }
  for (int err : {ENOENT, EACCES, ENOSPC, EIO, EEXIST, EROFS, EDQUOT, EAGAIN, EOPNOTSUPP}) {
    EXPECT_NE(Engine::ErrnoName(err), nullptr) << err;
  }
  EXPECT_EQ(Engine::ErrnoName(0), nullptr);
  EXPECT_EQ(Engine::ErrnoName(100000), nullptr);
}

}  // namespace
