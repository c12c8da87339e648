#pragma once
// The board: its pillars in index order, and which pillar the next new wheel takes.

#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "game/board/Pillar.h"

class GridManager : public Engine::Behaviour {
 public:
  std::vector<Engine::Ref<Pillar>> m_allPillars;
  int gridNo = 0;

  void Awake() override;
  void OnDestroy() override;
  Pillar* GetPillar(int index) const;
  /// The configured pillar for the first wheels (occupied or not), then the lowest free one.
  Pillar* GetGrid();
  /// Some pillar is free for a new wheel.
  bool HasFreePillar() const;

  static void Reflect(Engine::TypeBuilder<GridManager>& t);
};
