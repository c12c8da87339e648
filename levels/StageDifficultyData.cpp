/*
 * Registers the difficulty names and the per-level number lists with the type registry; a member
 * not named here is not registered.
 */
#include "levels/StageDifficultyData.h"

#include "engine/object/type_registry.h"

namespace TQGameplay {

void StageDifficultyData::LevelDifficulty::Reflect(Engine::TypeBuilder<LevelDifficulty>& t) {
  t.Field("difficulties", &LevelDifficulty::difficulties);
}

void StageDifficultyData::Reflect(Engine::TypeBuilder<StageDifficultyData>& t) {
  t.Field("difficultyList", &StageDifficultyData::difficultyList).Field("levels", &StageDifficultyData::levels);
}

}  // namespace TQGameplay
