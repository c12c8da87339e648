/*
 * Registers the fields of one wheel level and of the level table by name; a field added to either
 * class needs its own entry here.
 */
#include "game/board/MillsData.h"

#include "engine/object/type_registry.h"

void MillsData::Reflect(Engine::TypeBuilder<MillsData>& t) {
  t.Field("mills", &MillsData::mills).Field("money", &MillsData::money).Field("moventEnum", &MillsData::moventEnum);
  t.Field("acceleration", &MillsData::acceleration).Field("maxAngulaarSpeed", &MillsData::maxAngulaarSpeed);
  t.Field("counting", &MillsData::counting);
}

void WaterMillData::Reflect(Engine::TypeBuilder<WaterMillData>& t) {
  t.Field("mills", &WaterMillData::mills);
}
