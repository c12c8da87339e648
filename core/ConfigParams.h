#pragma once
// The water-mill game's tuning asset, loaded as the resource "ConfigParams".

#include <memory>
#include <vector>

#include "core/GenericConfig.h"
#include "engine/base/log.h"
#include "engine/object/layers.h"
#include "engine/object/sprite.h"
#include "engine/object/type_registry_fwd.h"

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

  static void Reflect(Engine::TypeBuilder<ConfigParams>& t);
};
