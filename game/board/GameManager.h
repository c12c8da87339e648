#pragma once
// The session controller: it sets the session up (screens, starting balance, the two
// upgrades, the current stage), carries a play session through its screens, and keeps the
// probe rotation of the water-mill board (one target's turn per frame) and the board reference.

#include <memory>
#include <utility>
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

  void Init() override;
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

  /// The board that announced itself last, while it lives, else null.
  GridManager* GetGridManager() const { return m_gridManager.get(); }
  void RegisterGridManager(Engine::Ref<GridManager> grid) { m_gridManager = std::move(grid); }

 private:
  std::vector<HitInterface*> m_allPoint;
  int m_index = 0;
  Engine::Ref<GridManager> m_gridManager;
  // The cleaning kit's rig is not part of this game; it registers itself where it is used.
  Engine::Ref<Engine::Behaviour> m_dirtyObjectRig;
};
