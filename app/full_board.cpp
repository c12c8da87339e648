/*
 * Counts the empty pillars over the grids in the world and buys wheels with money handed to the
 * bank for the purpose, so that a caller can repeat the purchase until no pillar is free.
 */
#include "app/full_board.h"

#include "economy/BaseBank.h"
#include "economy/UpgradeManager.h"
#include "engine/object/world.h"
#include "game/board/GridManager.h"
#include "game/board/Pillar.h"

namespace Millrace {

int FreePillars() {
  int free = 0;
  for (GridManager* grid : Engine::World::Get().FindObjectsOfType<GridManager>())
    for (const auto& p : grid->m_allPillars)
      if (p && !p->Fill()) ++free;
  return free;
}

bool BuyGivenWheel() {
  if (!TQGameplay::UpgradeManager::Exist()) return false;
  auto* upgrades = TQGameplay::UpgradeManager::Instance();
  auto* bank = TQGameplay::BaseBank::Instance();
  if (!bank || upgrades->IsAtLevelCap("wheel")) return false;
  const int64_t cost = upgrades->GetCost("wheel", upgrades->GetLevel("wheel"), 1.0f);
  bank->AddMoney(cost, "bench", "", "");
  // The level rises only after the bank accepts, so a refused purchase leaves it unchanged.
  if (!bank->Purchase(cost, "wheel", "")) return false;
  upgrades->Upgrade("wheel", false, "", 1.0f);
  return true;
}

}  // namespace Millrace
