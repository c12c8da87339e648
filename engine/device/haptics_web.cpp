// Haptics in the browser: the device's vibrator through navigator.vibrate where the browser has
// it (phones with Chrome or Firefox; not Safari, not desktops), else nothing. Each effect is
// written to the log at debug level, whether it vibrated or not.

#include <emscripten.h>

#include "engine/base/log.h"
#include "engine/device/haptics.h"

namespace Engine {
namespace {

// clang-format off
EM_JS(int, BrowserCanVibrate, (), {
  return typeof navigator !== "undefined" && typeof navigator.vibrate === "function" ? 1 : 0;
});
EM_JS(int, BrowserVibrate, (int ms), {
  return navigator.vibrate(ms) ? 1 : 0;
});
// clang-format on

}  // namespace

GamepadHaptics::GamepadHaptics() = default;
GamepadHaptics::~GamepadHaptics() = default;

bool GamepadHaptics::HasGamepad() { return BrowserCanVibrate() != 0; }

std::string GamepadHaptics::GamepadName() { return HasGamepad() ? "the browser's vibrator" : ""; }

bool GamepadHaptics::Play(const HapticEffect& effect) {
  const bool played = HasGamepad() && BrowserVibrate(static_cast<int>(effect.durationMs)) != 0;
  Log::Debug("haptics: ", effect.name, played ? " (vibrated)" : " (no vibrator)");
  return played;
}

}  // namespace Engine
