/*
 * Turns an event number into its mask bit: 33 gives 2.
 */
#include "kits/ghosts/GhostData.h"

namespace TQGameplay {

std::optional<uint32_t> EventBit(int32_t recordedEvent) {
  if (recordedEvent < 0) return std::nullopt;
  return uint32_t{1} << (recordedEvent % 32);
}

}  // namespace TQGameplay
