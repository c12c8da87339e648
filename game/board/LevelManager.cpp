/*
 * Loads the scenes of the current stage under the scenario key from the level order. The key is
 * remembered, so a later unload names the scenario that was loaded even if the current level or
 * stage has moved on since.
 */
#include "game/board/LevelManager.h"

#include "core/Tarquel.h"
#include "levels/LevelOrderManager.h"
#include "levels/SceneHandler.h"

using TQGameplay::LevelOrderManager;
using TQGameplay::SceneHandler;

void LevelManager::LoadCurrentStage(Callback callback) {
  int level = Tarquel::CurrentLevel();
  int stage = Tarquel::CurrentStage();
  LevelOrderManager* order = LevelOrderManager::Instance();
  SceneHandler* handler = SceneHandler::Instance();
  // The callback is not called in this case.
  if (!order || !handler) return;
  m_loadedScenarioKey = order->GetSenarioKey(level, stage);
  handler->LoadScenario(*m_loadedScenarioKey, order->GetScenes(level, stage), std::move(callback), false, false);
}

void LevelManager::UnloadLastStage(Callback callback) {
  if (!m_loadedScenarioKey) return;
  if (SceneHandler* handler = SceneHandler::Instance()) handler->UnloadScenario(*m_loadedScenarioKey, std::move(callback));
}

int LevelManager::ReturnCurrentlevel() const { return Tarquel::CurrentLevel(); }

int LevelManager::CurrentLevelSize() const {
  LevelOrderManager* order = LevelOrderManager::Instance();
  return order ? order->GetStageCount(Tarquel::CurrentLevel()) : 0;
}

// Stages count from 0: of 3 stages, stage 2 is the last, as 3 == 2 + 1.
bool LevelManager::IsLastStage() const { return CurrentLevelSize() == Tarquel::CurrentStage() + 1; }
