#pragma once
// Whole-unit money arithmetic that saturates at the ends of the signed 64-bit range instead of
// overflowing, so that extreme curves or balances give the nearest representable amount.

#include <cmath>
#include <cstdint>
#include <limits>

namespace TQGameplay {

class MoneyMath {
 public:
  static constexpr int64_t MAX = std::numeric_limits<int64_t>::max();
  static constexpr int64_t MIN = std::numeric_limits<int64_t>::min();

  static int64_t Add(int64_t a, int64_t b) {
    int64_t r = 0;
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? MAX : MIN;
    return r;
  }
  static int64_t Sub(int64_t a, int64_t b) {
    int64_t r = 0;
    if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? MAX : MIN;
    return r;
  }
  static int64_t Negate(int64_t a) { return Sub(0, a); }

  /// Truncation toward zero; beyond the range the nearest end, and NaN gives 0.
  static int64_t FromFloat(float v) {
    if (std::isnan(v)) return 0;
    // 2^63 is exactly representable; every float below it truncates into range.
    if (v >= 0x1p63f) return MAX;
    if (v < -0x1p63f) return MIN;
    return static_cast<int64_t>(v);
  }
};

}  // namespace TQGameplay
