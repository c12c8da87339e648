#pragma once
// The game's screens. The level-complete screen, with its reward row, lives with the earnings UI.

#include "ui/Screen.h"

class StartScreen : public TQUserInterface::Screen {
 public:
  /// The start button.
  void StartGame();
};

class GameScreen : public TQUserInterface::Screen {};

class GameOverScreen : public TQUserInterface::Screen {
 public:
  /// Its button: back to the start screen.
  void ResetGame();
};

class LevelSelectScreen : public TQUserInterface::Screen {};
