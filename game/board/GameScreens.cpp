#include "game/board/GameScreens.h"

#include "game/board/GameManager.h"
#include "game/board/GameScreenManager.h"

void StartScreen::StartGame() {
  if (auto* gm = GameManager::Instance()) gm->StartGame();
}

void GameOverScreen::ResetGame() { GameScreenManager::ReplaceScreen(ScreenID::START_SCREEN, false); }
