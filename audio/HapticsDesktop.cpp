/*
 * Plays the same key-press rumble for every haptic type, creating the gamepad object once and
 * reusing it.
 */
#include "audio/HapticsDesktop.h"

#include "engine/device/device_info.h"

namespace TQHaptics::Haptics {

HapticsDesktop::HapticsDesktop() : HapticsDesktop(Engine::DeviceInfo::SystemMemoryMB()) {}

void HapticsDesktop::Trigger(int) {
  if (!m_gamepad) m_gamepad = std::make_unique<Engine::GamepadHaptics>();
  m_gamepad->Play(Engine::HAPTIC_KEY_PRESS);
}

}  // namespace TQHaptics::Haptics
