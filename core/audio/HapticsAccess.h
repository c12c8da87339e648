#pragma once
// The haptics manager as the hub hands it out (TQHaptics::Haptics::HapticsManager implements it).

#include <functional>

#include "core/audio/HapticType.h"

namespace TQCore {

class HapticsAccess {
 public:
  using Callback = std::function<void()>;
  using HapticType = TQHaptics::Haptics::HapticType;
  virtual ~HapticsAccess() = default;

  /// Nothing when the device has no haptics or the player switched them off.
  virtual void Trigger(HapticType type) = 0;
  /// Pulses at random gaps of up to `timeBetweenHapticsBurst` seconds, then `onComplete`.
  virtual void TriggerBurst(int hapticBurstAmount = 15, float timeBetweenHapticsBurst = 0.1f,
                            HapticType hapticType = HapticType::MEDIUM, bool useRealTime = false,
                            Callback onComplete = {}) = 0;
  virtual bool GetSupported() const = 0;
  virtual bool GetEnabled() const = 0;
  /// Saves the switch and reports the change.
  virtual void SetEnabled(bool enabled) = 0;
};

}  // namespace TQCore
