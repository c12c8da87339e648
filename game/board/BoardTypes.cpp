/*
 * Registers the board's assets, components and button handlers in the type registry under text
 * names. Each name is tied to its C++ type here, so renaming a string changes what a lookup has to
 * ask for even when the class stays the same. The bubble stream's types are not among them;
 * RegisterStreamTypes adds those.
 */
#include "game/board/BoardTypes.h"

#include "engine/object/type_registry.h"
#include "engine/ui/ui_event.h"
#include "game/board/Ballon.h"
#include "game/board/CameraShake.h"
#include "game/board/ColliderList.h"
#include "game/board/DragMills.h"
#include "game/board/GameManager.h"
#include "game/board/GameScreens.h"
#include "game/board/GridManager.h"
#include "game/board/HitCollider.h"
#include "game/board/LevelManager.h"
#include "game/board/Mills.h"
#include "game/board/WheelModel.h"
#include "game/board/CoinFlight.h"
#include "game/board/MergeBurst.h"
#include "game/board/MillsManger.h"

/// Marks nothing and does nothing.
class MovingMills : public Engine::Behaviour {};

void RegisterBoardTypes(Engine::TypeRegistry& r) {
  r.Asset<MillsData>("MillsData");
  r.Asset<WaterMillData>("WaterMillData");
  r.Component<Pillar>("Pillar");
  r.Component<GridManager>("GridManager");
  r.Component<MillsObjects>("MillsObjects");
  // Mills also names MillsObjects as a second type, which the line above has already registered.
  r.Component<Mills, MillsObjects>("Mills");
  r.Component<HitPoint>("HitPoint");
  r.Component<HitCollider>("HitCollider");
  r.Component<MovingMills>("MovingMills");
  r.Component<Ballon>("Ballon");
  r.Component<CameraShake>("CameraShake");
  r.Component<DragMills>("DragMills");
  r.Component<MillsManger>("MillsManger");
  r.Component<ColliderList>("ColliderList");
  r.Component<GameManager>("GameManager");
  r.Component<WheelModel>("WheelModel");
  r.Component<MergeBurst>("MergeBurst");
  r.Component<CoinFlight>("CoinFlight");
  r.Component<LevelManager>("LevelManager");
  r.Component<StartScreen>("StartScreen");
  // UI handlers are bound by text as well: "StartGame" leads to the member function of
  // StartScreen, separately from the component's own registration.
  Engine::UiHandlers::Register<StartScreen>("StartGame", &StartScreen::StartGame);
  Engine::UiHandlers::Register<GameOverScreen>("ResetGame", &GameOverScreen::ResetGame);
  r.Component<GameScreen>("GameScreen");
  r.Component<GameOverScreen>("GameOverScreen");
  r.Component<LevelSelectScreen>("LevelSelectScreen");
  r.Component<LevelCompleteScreen>("LevelCompleteScreen");
}
