#pragma once
// The game's screens. The level-complete screen, with its reward row, lives with the earnings UI.

#include "engine/object/type_registry_fwd.h"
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

#include <cstdint>

#include "economy/ui/VideoEarningsButtons.h"

/// The reward of a completed stage: `m_baseEarnings` per level number, paid by the reward row.
class LevelCompleteScreen : public TQUserInterface::Screen {
 public:
  int64_t m_baseEarnings = 100;
  Engine::Ref<TQGameplay::VideoEarningsButtons> m_videoEarningsButtons;
  int64_t m_rewardAmount = 0;

  void Start() override;
  void OnButtonPressed(TQGameplay::VideoEarningsButtons::ButtonTypePressed type);
  void ResetGame();

  static void Reflect(Engine::TypeBuilder<LevelCompleteScreen>& t);
};
