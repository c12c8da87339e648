#pragma once
// Haptics on a desktop: a short rumble of the first attached gamepad, through SDL2's game
// controller interface. Without a gamepad (or without SDL) every effect does nothing. Each
// effect is written to the log at debug level, whether it reached a pad or not.

#include <cstdint>
#include <string>

struct _SDL_GameController;

namespace Engine {

struct HapticEffect {
  /// Shown in the log.
  const char* name = "pulse";
  /// Strengths of the heavy (low-frequency) and light (high-frequency) motors, 0 to 1.
  float lowFrequency = 0.0f;
  float highFrequency = 0.0f;
  uint32_t durationMs = 0;
};

/// A light, short tap: what a phone gives for a key press.
inline constexpr HapticEffect HAPTIC_KEY_PRESS{"key press", 0.0f, 0.4f, 30};

class GamepadHaptics {
 public:
  /// Brings up SDL's game controller subsystem; without it (no SDL, no devices) the object
  /// still works and plays nothing.
  GamepadHaptics();
  ~GamepadHaptics();
  GamepadHaptics(const GamepadHaptics&) = delete;
  GamepadHaptics& operator=(const GamepadHaptics&) = delete;

  /// True when a gamepad is attached; looks for a newly attached one when none is open.
  bool HasGamepad();
  /// Empty without a gamepad.
  std::string GamepadName();
  /// Rumbles the gamepad; false when none is attached or it cannot rumble.
  bool Play(const HapticEffect& effect);

 private:
  // SDL's game controller state; the browser build vibrates through the page instead.
  [[maybe_unused]] bool m_sdlReady = false;
  [[maybe_unused]] _SDL_GameController* m_pad = nullptr;
};

}  // namespace Engine
