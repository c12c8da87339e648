#pragma once
// Haptics on a desktop: the phone's key-press tap as a short rumble of an attached gamepad
// (nothing without one). As on the phone, machines below 1024 MB of memory count as without
// haptics, and every type gives the same tap.

#include <cstdint>
#include <memory>

#include "audio/HapticsBase.h"
#include "engine/device/haptics.h"

namespace TQHaptics::Haptics {

class HapticsDesktop final : public HapticsBase {
 public:
  static constexpr int64_t MIN_MEMORY_MB = 1024;

  /// Support is decided by `systemMemoryMB` (the machine's total memory by default).
  HapticsDesktop();
  explicit HapticsDesktop(int64_t systemMemoryMB) : m_systemMemoryMB(systemMemoryMB) {}

  bool IsSupported() override { return m_systemMemoryMB >= MIN_MEMORY_MB; }
  void Trigger(int type) override;

 private:
  int64_t m_systemMemoryMB;
  // Opened at the first pulse, so that a run without haptics never starts the gamepad layer.
  std::unique_ptr<Engine::GamepadHaptics> m_gamepad;
};

}  // namespace TQHaptics::Haptics
