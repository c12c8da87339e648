/*
 * Translates screen ids into prefab paths and forwards to the screen stack. With no ScreenManager,
 * pushing and replacing return null and popping does nothing.
 */
#include "game/board/GameScreenManager.h"

#include <array>

#include "ui/ScreenManager.h"

const std::string& GameScreenManager::GetScreenDir(ScreenID id) {
  // The id is the index, so the order must match the enum: GAME_OVER is 4 and picks the fifth
  // entry.
  static const std::array<std::string, 6> ScreenDir = {
      "NONE", "Prefabs/Screens/Screen-StartScreen", "Prefabs/Screens/Screen-GameScreen", "Prefabs/Screens/Screen-LevelComplete",
      "Prefabs/Screens/Screen-GameOver", "Prefabs/Screens/Screen-LevelSelect"};
  // A negative id becomes a huge unsigned value and so also falls back to the first entry.
  size_t i = static_cast<size_t>(id);
  return i < ScreenDir.size() ? ScreenDir[i] : ScreenDir[0];
}

TQUserInterface::Screen* GameScreenManager::PushScreen(ScreenID screen, bool pushBehind) {
  auto* s = TQUserInterface::ScreenManager::Instance();
  return s ? s->PushScreen(GetScreenDir(screen), pushBehind, true) : nullptr;
}

TQUserInterface::Screen* GameScreenManager::ReplaceScreen(ScreenID screen, bool pushBehind) {
  auto* s = TQUserInterface::ScreenManager::Instance();
  return s ? s->ReplaceScreen(GetScreenDir(screen), pushBehind) : nullptr;
}

void GameScreenManager::PopScreen() {
  if (auto* s = TQUserInterface::ScreenManager::Instance()) s->PopScreen();
}
