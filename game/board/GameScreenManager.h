#pragma once
// The game's five screens by id, opened on the screen stack.

#include <cstdint>
#include <string>

namespace TQUserInterface {
class Screen;
}

enum class ScreenID : int32_t { NONE = 0, START_SCREEN = 1, GAME_SCREEN = 2, LEVEL_COMPLETE = 3, GAME_OVER = 4, LEVEL_SELECT = 5 };

class GameScreenManager {
 public:
  static const std::string& GetScreenDir(ScreenID id);
  static TQUserInterface::Screen* PushScreen(ScreenID screen, bool pushBehind);
  static TQUserInterface::Screen* ReplaceScreen(ScreenID screen, bool pushBehind);
  static void PopScreen();
};
