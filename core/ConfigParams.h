#pragma once
// The water-mill game's tuning asset, loaded as the resource "ConfigParams".

#include <memory>
#include <vector>

#include "core/GenericConfig.h"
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

  static void Reflect(Engine::TypeBuilder<ConfigParams>& t) {
    t.Field("millsLevel", &ConfigParams::millsLevel)
        .Field("pillerIndex", &ConfigParams::pillerIndex)
        .Field("wedgesIndex", &ConfigParams::wedgesIndex)
        .Field("boardlayer", &ConfigParams::boardlayer)
        .Field("forceOnPoint", &ConfigParams::forceOnPoint)
        .Field("hitDistance", &ConfigParams::hitDistance)
        .Field("couting", &ConfigParams::couting)
        .Field("money", &ConfigParams::money)
        .Field("amptitude", &ConfigParams::amptitude)
        .Field("frequency", &ConfigParams::frequency)
        .Field("timeInterval", &ConfigParams::timeInterval)
        .Field("shakeDelay", &ConfigParams::shakeDelay)
        .Field("animationSpeedBallon", &ConfigParams::animationSpeedBallon)
        .Field("ballonMoney", &ConfigParams::ballonMoney);
  }
};
