#pragma once
// Loads and unloads the scenes of the current stage through the level order and the scene handler.

#include <functional>
#include <optional>
#include <string>

#include "core/MonoSingleton.h"
#include "levels/LevelStageOverrider.h"

class LevelManager : public TQCore::Utils::MonoSingleton<LevelManager>, public TQGameplay::IStageLoader {
 public:
  using Callback = std::function<void()>;

  void Init() override {}
  void LoadCurrentStage(Callback callback);
  /// Nothing (and no callback) before a stage was loaded.
  void UnloadLastStage(Callback callback);
  int ReturnCurrentlevel() const;
  bool IsLastStage() const;
  int CurrentLevelSize() const;
  const std::optional<std::string>& loadedScenarioKey() const { return m_loadedScenarioKey; }

 private:
  std::optional<std::string> m_loadedScenarioKey;
};
