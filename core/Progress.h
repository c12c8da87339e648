#pragma once
// Level and stage counters of the hub, and its progress notifications.

#include "engine/base/event.h"

namespace TQGameCore::Events {

class GameCoreEvents {
 public:
  static inline Engine::Event<> LevelCompleted;
  static inline Engine::Event<> GameStageStarted;
  static void SendLevelCompletedEvent() { LevelCompleted.Send(); }
  static void SendGameStageStartedEvent() { GameStageStarted.Send(); }
};

}  // namespace TQGameCore::Events

namespace TQGameCore::Progress {

class ProgressManager {
 public:
  /// Reads the counters from the saved ints "progress_manager_level_index"/"_stage_index".
  ProgressManager();

  int CurrentLevel() const { return m_level; }
  int CurrentStage() const { return m_stage; }

  void StartStage(int stageNumber);
  void FailStage(int score, int stageNumber);
  /// True when this completion finished the level.
  bool CompleteStage(int levelSize, int score, int stageNumber);
  void OverrideLevel(int level);
  void OverrideStage(int stage);

 private:
  void SetLevel(int v);
  void SetStage(int v);
  int m_level = 0;
  int m_stage = 0;
};

}  // namespace TQGameCore::Progress
