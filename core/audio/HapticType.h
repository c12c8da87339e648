/*
 * Defines the kinds of haptic pulse as fixed 32-bit values and pairs each with its text name by
 * specialising the engine's EnumNames template.
 */
#pragma once
// Named haptic pulses (HapticsManager::HapticType).

#include <array>
#include <cstdint>
#include <utility>

#include "engine/object/type_registry_fwd.h"

namespace TQHaptics::Haptics {

// The numbers are written out so that adding or reordering a kind does not shift the others.
enum class HapticType : int32_t {
  SELECTION = 0,
  LIGHT = 1,
  MEDIUM = 2,
  HEAVY = 3,
  NOTIFICATION = 4,
  SUCCESS = 5,
  WARNING = 6,
  FAIL = 7,
};

}  // namespace TQHaptics::Haptics

namespace Engine {

template <> struct EnumNames<TQHaptics::Haptics::HapticType> {
  using T = TQHaptics::Haptics::HapticType;
  static constexpr bool available = true;
  // The size is set by hand: a ninth kind needs 9 here. A size larger than the list would pad it
  // with SELECTION paired with a null name.
  static constexpr std::array<std::pair<T, const char*>, 8> names{{{T::SELECTION, "SELECTION"},
                                                                   {T::LIGHT, "LIGHT"},
                                                                   {T::MEDIUM, "MEDIUM"},
                                                                   {T::HEAVY, "HEAVY"},
                                                                   {T::NOTIFICATION, "NOTIFICATION"},
                                                                   {T::SUCCESS, "SUCCESS"},
                                                                   {T::WARNING, "WARNING"},
                                                                   {T::FAIL, "FAIL"}}};
};

}  // namespace Engine
