#pragma once
// Facts about the machine the game runs on.

#include <cstdint>

namespace Engine::DeviceInfo {

/// Total system memory in MB (0 when the system does not say).
int64_t SystemMemoryMB();

}  // namespace Engine::DeviceInfo
