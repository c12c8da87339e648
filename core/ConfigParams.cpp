#include "core/ConfigParams.h"

#include "engine/object/type_registry.h"

void ConfigParams::Reflect(Engine::TypeBuilder<ConfigParams>& t) {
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
