#pragma once
// The game's static event hub. Every Send... invokes the subscribers in subscription order,
// and does nothing when there are none.

#include "engine/base/event.h"

class IProgressRewardable;

class GameplayEvents {
 public:
  using BasicDelegate = Engine::Delegate<void()>;
  using IntDelegate = Engine::Delegate<void(int)>;
  using StringDelegate = Engine::Delegate<void(const std::string&)>;
  using BoolDelegate = Engine::Delegate<void(bool)>;
  using FloatDelegate = Engine::Delegate<void(float)>;
  using LongDelegate = Engine::Delegate<void(int64_t)>;
  using ProgressRewardableDelegate = Engine::Delegate<void(IProgressRewardable*)>;

  static inline Engine::Event<> DummyEvent;
  /// A plain callback slot: anyone may add, remove or invoke it.
  static inline Engine::Event<> BallonBurst;
  static inline Engine::Event<> LevelComplete;
  static inline Engine::Event<> StageComplete;
  static inline Engine::Event<> GameOver;
  static inline Engine::Event<> RestartedGame;
  static inline Engine::Event<> GameStarted;
  static inline Engine::Event<> LevelGeneratedEvent;
  static inline Engine::Event<IProgressRewardable*> NewProgressRewardable;

  static void SendDummyEvent() { DummyEvent.Send(); }
  static void SendLevelCompleteEvent() { LevelComplete.Send(); }
  static void SendStageCompleteEvent() { StageComplete.Send(); }
  static void SendGameOverEvent() { GameOver.Send(); }
  static void SendRestartGameEvent() { RestartedGame.Send(); }
  static void SendGameStartedEvent() { GameStarted.Send(); }
  static void SendLevelGeneratedEvent() { LevelGeneratedEvent.Send(); }
  static void SendNewProgressRewardable(IProgressRewardable* r) { NewProgressRewardable.Send(r); }
  /// A button handler that bursts every listener of BallonBurst.
  void SendBallowBurstButton() { BallonBurst.Send(); }
};
