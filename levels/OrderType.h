#pragma once
// How a game's levels map onto scenes.

#include <array>
#include <cstdint>
#include <utility>

#include "engine/object/type_registry_fwd.h"

namespace TQGameplay {

enum class OrderType : int32_t {
  LEVELS = 0,                         // one scene per level, from the simple list
  LEVELS_WITH_STAGES = 1,             // each scene of a level's entry is one stage
  LEVELS_WITH_CHUNKS = 2,             // all scenes of a level's entry load together
  LEVELS_WITH_STAGE_WITH_CHUNKS = 3,  // named only: no scene lists
  OVERRIDE = 4,                       // named only: no scene lists
};

}  // namespace TQGameplay

template <> struct Engine::EnumNames<TQGameplay::OrderType> {
  static constexpr bool available = true;
  static constexpr std::array<std::pair<TQGameplay::OrderType, const char*>, 5> names{{
      {TQGameplay::OrderType::LEVELS, "LEVELS"},
      {TQGameplay::OrderType::LEVELS_WITH_STAGES, "LEVELS_WITH_STAGES"},
      {TQGameplay::OrderType::LEVELS_WITH_CHUNKS, "LEVELS_WITH_CHUNKS"},
      {TQGameplay::OrderType::LEVELS_WITH_STAGE_WITH_CHUNKS, "LEVELS_WITH_STAGE_WITH_CHUNKS"},
      {TQGameplay::OrderType::OVERRIDE, "OVERRIDE"},
  }};
};
