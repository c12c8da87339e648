#pragma once
// The device side of haptics.

namespace TQHaptics::Haptics {

class HapticsBase {
 public:
  virtual ~HapticsBase() = default;
  virtual bool IsSupported() = 0;
  /// `type` is a HapticType value.
  virtual void Trigger(int type) = 0;
};

}  // namespace TQHaptics::Haptics
