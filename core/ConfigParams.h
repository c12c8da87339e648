#pragma once
// The water-mill game's tuning asset, loaded as the resource "ConfigParams".

#include <memory>
#include <vector>

#include "core/GenericConfig.h"
#include "engine/base/log.h"
#include "engine/object/sprite.h"
#include "engine/object/type_registry.h"

class ConfigParams : public TQGameplay::GenericConfig<ConfigParams> {
 public:
  std::vector<int32_t> millsLevel;
  std::vector<int32_t> pillerIndex;
  std::vector<int32_t> wedgesIndex;
  Engine::LayerMask boardlayer;
  float forceOnPoint = 1.0f;
  float hitDistance = 0.0f;
  std::vector<std::shared_ptr<Engine::Sprite>> couting;
  int32_t money = 0;
  float amptitude = 1.0f;
  float frequency = 0.2f;
  float timeInterval = 1.0f;
  float shakeDelay = 0.4f;
  float animationSpeedBallon = 1.0f;
  int32_t ballonMoney = 10;

  /// Logs an entry of `field` that names none of the `available` things (pillars, wheel levels),
  /// with the file and the field, and what the game does instead.
  void ReportBadIndex(const char* field, size_t position, int value, size_t available, const char* things, const char* instead) const {
    Engine::Log::Error("Resources/", path().empty() ? std::string("ConfigParams") : path(), ".json: ConfigParams: field '", field, "'[",
                       position, "]: ", value, " is beyond the ", available, " ", things, " there are; ", instead);
  }

  static void Reflect(Engine::TypeBuilder<ConfigParams>& t) {
    // Levels and pillar numbers are also checked against the board and the wheel list where
    // they are used; these bounds keep a damaged file from asking for absurd values at all.
    t.Field("millsLevel", &ConfigParams::millsLevel).Within(0, 999)
        .Field("pillerIndex", &ConfigParams::pillerIndex).Within(0, 999)
        .Field("wedgesIndex", &ConfigParams::wedgesIndex).Within(0, 999)
        .Field("boardlayer", &ConfigParams::boardlayer)
        .Field("forceOnPoint", &ConfigParams::forceOnPoint)
        .Field("hitDistance", &ConfigParams::hitDistance)
        .Field("couting", &ConfigParams::couting)
        .Field("money", &ConfigParams::money).Within(0, 2e9)
        .Field("amptitude", &ConfigParams::amptitude)
        .Field("frequency", &ConfigParams::frequency)
        .Field("timeInterval", &ConfigParams::timeInterval)
        .Field("shakeDelay", &ConfigParams::shakeDelay)
        .Field("animationSpeedBallon", &ConfigParams::animationSpeedBallon)
        .Field("ballonMoney", &ConfigParams::ballonMoney).Within(0, 2e9);
  }
};
