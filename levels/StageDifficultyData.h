#pragma once
// A difficulty table carried with a multi-scene list for content tools; the game does not read it.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/asset.h"
#include "engine/object/type_registry_fwd.h"

namespace TQGameplay {

class StageDifficultyData : public Engine::ScriptableAsset {
 public:
  struct LevelDifficulty {
    std::vector<int32_t> difficulties;
    static void Reflect(Engine::TypeBuilder<LevelDifficulty>& t);
  };

  std::vector<std::string> difficultyList{"Easy", "Easy medium", "Medium", "Medium Hard", "Hard"};
  std::vector<LevelDifficulty> levels;

  static void Reflect(Engine::TypeBuilder<StageDifficultyData>& t);
};

}  // namespace TQGameplay
