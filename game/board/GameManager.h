#pragma once
// The session controller. Here: the probe rotation of the water-mill board (one target's turn
// per frame) and the board reference.

#include <vector>

#include "core/MonoSingleton.h"
#include "game/board/HitInterface.h"

class GridManager;
class HitPoint;

class GameManager : public TQCore::Utils::MonoSingleton<GameManager> {
 public:
  void Init() override {}
  void Update() override;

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
};
