#include "engine/device/device_info.h"

#include <SDL.h>

namespace Engine::DeviceInfo {

int64_t SystemMemoryMB() {
  // Needs no SDL subsystem.
  const int mb = SDL_GetSystemRAM();
  return mb > 0 ? mb : 0;
}

}  // namespace Engine::DeviceInfo
