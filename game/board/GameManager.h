#pragma once
// The session controller: it sets the session up (screens, starting balance, the two
// upgrades, the current stage), carries a play session through its screens, and keeps the
// probe rotation of the water-mill board (one target's turn per frame) and the board reference.

#include <memory>
#include <string>
#include <vector>

#include "core/MonoSingleton.h"
#include "engine/object/type_registry_fwd.h"
#include "game/board/HitInterface.h"

namespace Engine {
class Canvas;
}
namespace TQGameplay {
class UpgradeData;
}
class GridManager;
class HitPoint;
class DirtyObjectRig;

class GameManager : public TQCore::Utils::MonoSingleton<GameManager> {
 public:
  Engine::Ref<Engine::Canvas> m_canvas;
  std::shared_ptr<TQGameplay::UpgradeData> m_flow;
  std::shared_ptr<TQGameplay::UpgradeData> m_wheel;

  /// The wheel purchase's hint while no pillar is free.
  static constexpr const char* BOARD_FULL_HINT = "Board full";

  void Init() override;
  /// Blocks the registered "wheel" upgrade with BOARD_FULL_HINT while the board has no free
  /// pillar, so that no wheel is paid for that cannot be placed (Init does it when m_wheel is set).
  void InstallWheelBlocker();
  void OnDestroy() override;
  void Start() override;
  void Update() override;

  void StartGame();
  void GameOver();
  void StageComplete();
  void Restart();
  void OnStageLoaded() {}
  void OnStageUnloaded();
  void AssignActiveScene(int activeLevelIndex);
  /// The cleaning kit's rig (a template only so that this header needs no more than its name).
  template <typename Rig = DirtyObjectRig>
  void RegisterDirtyObject(Rig* rig) {
    m_dirtyObjectRig = Engine::Ref<Engine::Behaviour>(rig);
  }
  /// The registered rig while it lives, else null.
  template <typename Rig = DirtyObjectRig>
  Rig* GetDirtyObjectRig() const {
    return static_cast<Rig*>(m_dirtyObjectRig.get());
  }

  static void Reflect(Engine::TypeBuilder<GameManager>& t);

  void AddHitPoint(HitInterface* target);
  /// Removes the first occurrence.
  void RemoveHit(HitInterface* target);
  const std::vector<HitInterface*>& allPoint() const { return m_allPoint; }
  int index() const { return m_index; }

  GridManager* GetGridManager() const;
  void RegisterGridManager(GridManager* grid);

 private:
  std::vector<HitInterface*> m_allPoint;
  int m_index = 0;
  Engine::Ref<Engine::Behaviour> m_gridManager;
  // The cleaning kit's rig is not part of this game; it registers itself where it is used.
  Engine::Ref<Engine::Behaviour> m_dirtyObjectRig;
  /// Blocks the "wheel" purchase while the board has no free pillar.
  std::string WheelBlocker() const;
  bool m_blocksWheel = false;
  void HandleBoardChanged();
};
