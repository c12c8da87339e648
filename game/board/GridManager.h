#pragma once
// The board: its pillars in index order, which pillar the next new wheel takes, and the rule
// that no wheel is bought while every pillar is taken.

#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "game/board/Pillar.h"

class GridManager : public Engine::Behaviour {
 public:
  std::vector<Engine::Ref<Pillar>> m_allPillars;
  int gridNo = 0;

  /// The wheel purchase's hint while no pillar is free.
  static constexpr const char* BOARD_FULL_HINT = "Board full";

  /// Announces the board to the session controller, then installs the wheel blocker when the
  /// "wheel" upgrade is registered.
  void Awake() override;
  void OnDestroy() override;
  /// Blocks the "wheel" upgrade with BOARD_FULL_HINT while this board has no free pillar, so
  /// that no wheel is paid for that cannot be placed. The rule lapses with the board, and a
  /// newer board's rule takes its place.
  void InstallWheelBlocker();
  Pillar* GetPillar(int index) const;
  /// The configured pillar for the first wheels (occupied or not), then the lowest free one.
  Pillar* GetGrid();
  /// Some pillar is free for a new wheel.
  bool HasFreePillar() const;

  static void Reflect(Engine::TypeBuilder<GridManager>& t);

 private:
  void AnnounceWheelAvailability();
};
