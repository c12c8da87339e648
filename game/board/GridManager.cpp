/*
 * The board registers itself with GameManager, hands out pillars for new wheels through GetGrid,
 * and blocks the "wheel" upgrade while no pillar is free. Each change of a pillar's fill, and the
 * board's own coming and going, triggers an announcement so that listeners can ask again.
 */
#include "game/board/GridManager.h"

#include "core/ConfigParams.h"
#include "economy/UpgradeManager.h"
#include "engine/object/type_registry.h"
#include "game/board/GameManager.h"

void GridManager::Awake() {
  // The session controller sets the upgrades up when it is first reached, so after this call
  // the registry knows whether there is a wheel to block.
  if (auto* gm = GameManager::Instance()) gm->RegisterGridManager(this);
  if (TQGameplay::UpgradeManager::Exist() && TQGameplay::UpgradeManager::Instance()->IsRegistered("wheel"))
    InstallWheelBlocker();
  // The change event is shared by all pillars and outlives the board, so OnDestroy must remove
  // this same binding or it would call into a dead object.
  Pillar::FillChanged += Engine::Delegate<void()>::Bind<&GridManager::AnnounceWheelAvailability>(this);
  AnnounceWheelAvailability();
}

void GridManager::OnDestroy() {
  Pillar::FillChanged -= Engine::Delegate<void()>::Bind<&GridManager::AnnounceWheelAvailability>(this);
  // The blocker's answer depended on this board, so its end is announced as well.
  AnnounceWheelAvailability();
}

void GridManager::InstallWheelBlocker() {
  // A weak handle: once this board is gone its rule blocks nothing.
  TQGameplay::UpgradeManager::Instance()->SetBlocker("wheel", [board = Engine::Ref<GridManager>(this)]() -> std::string {
    return board && !board->HasFreePillar() ? BOARD_FULL_HINT : "";
  });
}

void GridManager::AnnounceWheelAvailability() { TQGameplay::UpgradeManager::NotifyAvailabilityChanged("wheel"); }

Pillar* GridManager::GetPillar(int index) const {
  // Null comes back for an index outside the list, and also for a listed pillar that no longer
  // exists.
  if (index < 0 || static_cast<size_t>(index) >= m_allPillars.size()) return nullptr;
  return m_allPillars[static_cast<size_t>(index)].get();
}

// Destroyed pillars do not count as free. A board with an empty list has none, so it blocks the
// wheel.
bool GridManager::HasFreePillar() const {
  for (const auto& p : m_allPillars)
    if (p && !p->Fill()) return true;
  return false;
}

Pillar* GridManager::GetGrid() {
  Pillar* result = nullptr;
  ConfigParams* config = ConfigParams::Instance();
  // The config lists a pillar for each call in turn. With pillerIndex {4, 0} and six pillars, the
  // calls give pillar 4, then 0, and from the third on listed is -1 and the lowest free one is
  // taken.
  const int listed = config && gridNo < static_cast<int>(config->pillerIndex.size()) ? config->pillerIndex[static_cast<size_t>(gridNo)] : -1;
  if (listed >= 0 && static_cast<size_t>(listed) >= m_allPillars.size())
    config->ReportBadIndex("pillerIndex", static_cast<size_t>(gridNo), listed, m_allPillars.size(), "pillars",
                           "the lowest free pillar is taken");
  // A listed pillar is returned whether or not it is filled; only the search below looks at
  // Fill().
  if (listed >= 0 && static_cast<size_t>(listed) < m_allPillars.size()) {
    result = GetPillar(listed);
  } else {
    for (const auto& p : m_allPillars)
      if (p && !p->Fill()) {
        result = p.get();
        break;
      }
  }
  // Counts calls, not successes: it advances even when the result is null, so a list entry is used
  // once.
  ++gridNo;
  return result;
}

void GridManager::Reflect(Engine::TypeBuilder<GridManager>& t) {
  // gridNo is registered too, so a board can start partway through the config's list.
  t.Field("m_allPillars", &GridManager::m_allPillars).Field("gridNo", &GridManager::gridNo);
}
