#pragma once
// The definition of one wheel level, and the table of all levels.

#include <memory>
#include <vector>

#include "engine/object/type_registry_fwd.h"
#include "engine/scene/prefab.h"

enum class MillMovementEnum : int32_t { CLOCKWISE = 0, ANTICLOCKWISE = 1 };
enum class CountingEnum : int32_t { TEN = 0, TWENTY, THIRTY, FORTY, FIFTY, SIXTY, SEVENTY, EIGHTY, NINTY, HUNDRED };

template <> struct Engine::EnumNames<MillMovementEnum> {
  static constexpr bool available = true;
  static constexpr std::pair<MillMovementEnum, const char*> names[] = {{MillMovementEnum::CLOCKWISE, "CLOCKWISE"},
                                                                       {MillMovementEnum::ANTICLOCKWISE, "ANTICLOCKWISE"}};
};
template <> struct Engine::EnumNames<CountingEnum> {
  static constexpr bool available = true;
  static constexpr std::pair<CountingEnum, const char*> names[] = {
      {CountingEnum::TEN, "TEN"},     {CountingEnum::TWENTY, "TWENTY"},   {CountingEnum::THIRTY, "THIRTY"},
      {CountingEnum::FORTY, "FORTY"}, {CountingEnum::FIFTY, "FIFTY"},     {CountingEnum::SIXTY, "SIXTY"},
      {CountingEnum::SEVENTY, "SEVENTY"}, {CountingEnum::EIGHTY, "EIGHTY"}, {CountingEnum::NINTY, "NINTY"},
      {CountingEnum::HUNDRED, "HUNDRED"}};
};

class MillsData : public Engine::ScriptableAsset {
 public:
  /// The wheel's object template (its root carries a Mills).
  std::shared_ptr<Engine::Prefab> mills;
  int32_t money = 10;
  MillMovementEnum moventEnum = MillMovementEnum::CLOCKWISE;
  float acceleration = 100.0f;
  /// Radians per second: no push at or above it.
  float maxAngulaarSpeed = 10.0f;
  CountingEnum counting = CountingEnum::TEN;

  static void Reflect(Engine::TypeBuilder<MillsData>& t);
};

/// Wheel levels: entry L defines wheels of level L.
class WaterMillData : public Engine::ScriptableAsset {
 public:
  std::vector<std::shared_ptr<MillsData>> mills;
  static void Reflect(Engine::TypeBuilder<WaterMillData>& t);
};
