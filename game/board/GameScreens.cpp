/*
 * Connects the screens' buttons to the session and works out the reward for a finished stage. On
 * the level-complete screen a press in the reward row banks the money, then has GameManager
 * complete the stage and restart.
 */
#include "game/board/GameScreens.h"

#include "game/board/GameManager.h"
#include "game/board/GameScreenManager.h"

void StartScreen::StartGame() {
  if (auto* gm = GameManager::Instance()) gm->StartGame();
}

void GameOverScreen::ResetGame() { GameScreenManager::ReplaceScreen(ScreenID::START_SCREEN, false); }

#include "core/Tarquel.h"
#include "economy/BaseBank.h"
#include "engine/object/type_registry.h"

void LevelCompleteScreen::Start() {
  // The level counts from zero here: a base of 100 at CurrentLevel 2 pays 300.
  m_rewardAmount = m_baseEarnings * (Tarquel::CurrentLevel() + 1);
  if (m_videoEarningsButtons)
    m_videoEarningsButtons->Config(m_rewardAmount, [this](TQGameplay::VideoEarningsButtons::ButtonTypePressed t) { OnButtonPressed(t); });
}

void LevelCompleteScreen::OnButtonPressed(TQGameplay::VideoEarningsButtons::ButtonTypePressed) {
  // Every button pays the plain amount.
  if (auto* bank = TQGameplay::BaseBank::Instance()) bank->AddMoney(m_rewardAmount, "none", "collect", "");
  ResetGame();
}

void LevelCompleteScreen::ResetGame() {
  if (auto* gm = GameManager::Instance()) {
    // StageComplete puts up the level-complete screen and Restart replaces it with the start
    // screen, so the reverse order would end on the wrong one.
    gm->StageComplete();
    gm->Restart();
  }
}

void LevelCompleteScreen::Reflect(Engine::TypeBuilder<LevelCompleteScreen>& t) {
  t.Field("m_baseEarnings", &LevelCompleteScreen::m_baseEarnings)
      .Field("m_videoEarningsButtons", &LevelCompleteScreen::m_videoEarningsButtons);
}
