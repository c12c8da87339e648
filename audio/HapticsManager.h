#pragma once
// Haptic pulses: single pulses of a named type, bursts at random gaps, and a light selection
// pulse whenever the player touches a selectable UI element. Keeps the player's saved switch
// ("haptic_enabled") and whether the device has haptics at all. The hub creates one at
// start-up and hands it out as Ostrum::Haptics().

#include <memory>

#include "audio/HapticsBase.h"
#include "core/BaseBehaviour.h"
#include "core/audio/HapticType.h"
#include "core/audio/HapticsAccess.h"
#include "engine/object/routine.h"

namespace TQHaptics::Haptics {

class HapticsManager : public TQCore::Utils::BaseBehaviour, public TQCore::HapticsAccess {
 public:
  using HapticType = TQHaptics::Haptics::HapticType;
  static constexpr const char* HAPTIC_ENABLED_KEY = "haptic_enabled";
  /// The object tag that exempts a UI element from the selection pulse.
  static constexpr const char* DONT_TRIGGER_HAPTIC_TAG = "DontTriggerHaptic";

  /// With the desktop backend.
  void Initialise();
  /// With the given backend (other platforms, tests).
  void Initialise(std::unique_ptr<HapticsBase> backend);

  bool Enabled() const { return m_hapticsEnabled; }
  bool Supported() const { return m_supported; }
  /// Saves the switch and reports the change.
  void SetHapticsEnable(bool enableHaptics);

  /// Nothing without a backend, on a device without haptics, or with haptics switched off.
  void Trigger(HapticType type) override;
  /// Runs PlayBurstSequence on this manager.
  void TriggerBurst(int hapticBurstAmount = 15, float timeBetweenHapticsBurst = 0.1f,
                    HapticType hapticType = HapticType::MEDIUM, bool useRealTime = false,
                    Callback onComplete = {}) override;
  /// `hapticBurstAmount` pulses, each followed by a wait of `timeBetweenHaptics` times a fresh
  /// random number in [0, 1), then `onComplete`. The conditions of Trigger are tested at every
  /// pulse: a burst switched off halfway still waits out its gaps and completes.
  Engine::Routine PlayBurstSequence(int hapticBurstAmount, float timeBetweenHaptics, HapticType hapticType,
                                    bool useRealTime, Callback onComplete = {});

  bool GetSupported() const override { return Supported(); }
  bool GetEnabled() const override { return Enabled(); }
  void SetEnabled(bool enabled) override { SetHapticsEnable(enabled); }

  /// The selection pulse. Late in the frame, so that the UI has already selected what the
  /// pointer went down on.
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  bool CanTrigger() const { return m_haptics && m_supported && m_hapticsEnabled; }

  std::unique_ptr<HapticsBase> m_haptics;
  bool m_supported = false;
  bool m_hapticsEnabled = true;
};

}  // namespace TQHaptics::Haptics
