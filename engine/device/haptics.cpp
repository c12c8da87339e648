#include "engine/device/haptics.h"

#include <SDL.h>

#include <algorithm>

#include "engine/base/log.h"

namespace Engine {
namespace {

Uint16 Motor(float strength) {
  return static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f + 0.5f);
}

}  // namespace

GamepadHaptics::GamepadHaptics() {
  // SDL turns SIGINT and SIGTERM into quit events once its event queue is up. A headless run
  // has nobody reading that queue, so unless a window already set SDL up, leave the signals be.
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0 && !SDL_GetHint(SDL_HINT_NO_SIGNAL_HANDLERS)) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  }
  m_sdlReady = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!m_sdlReady) Log::Info("haptics: no game controller support (", SDL_GetError(), "); haptics do nothing");
}

GamepadHaptics::~GamepadHaptics() {
  if (m_pad) SDL_GameControllerClose(m_pad);
  if (m_sdlReady) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool GamepadHaptics::HasGamepad() {
  if (!m_sdlReady) return false;
  // Picks up pads plugged in or out since the last look, without touching the event queue.
  SDL_GameControllerUpdate();
  if (m_pad && SDL_GameControllerGetAttached(m_pad)) return true;
  if (m_pad) {
    SDL_GameControllerClose(m_pad);
    m_pad = nullptr;
  }
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    m_pad = SDL_GameControllerOpen(i);
    if (m_pad) {
      const char* name = SDL_GameControllerName(m_pad);
      Log::Debug("haptics: using gamepad '", name ? name : "unnamed", "'");
      return true;
    }
  }
  return false;
}

std::string GamepadHaptics::GamepadName() {
  if (!HasGamepad()) return {};
  const char* name = SDL_GameControllerName(m_pad);
  return name ? name : "unnamed";
}

bool GamepadHaptics::Play(const HapticEffect& effect) {
  const char* name = effect.name ? effect.name : "pulse";
  if (!HasGamepad()) {
    Log::Debug("haptics: ", name, " (", effect.durationMs, " ms): no gamepad attached");
    return false;
  }
  const char* pad = SDL_GameControllerName(m_pad);
  const bool played = SDL_GameControllerRumble(m_pad, Motor(effect.lowFrequency), Motor(effect.highFrequency),
                                               effect.durationMs) == 0;
  Log::Debug("haptics: ", name, " (low ", effect.lowFrequency, ", high ", effect.highFrequency, ", ",
             effect.durationMs, " ms) on '", pad ? pad : "unnamed", "'", played ? "" : ": this gamepad cannot rumble");
  return played;
}

}  // namespace Engine
