#include "game/board/GridManager.h"

#include "core/ConfigParams.h"
#include "game/board/GameManager.h"

void GridManager::Awake() {
  if (auto* gm = GameManager::Instance()) gm->RegisterGridManager(this);
}

void GridManager::OnDestroy() { Pillar::FillChanged.Send(); }

Pillar* GridManager::GetPillar(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_allPillars.size()) return nullptr;
  return m_allPillars[static_cast<size_t>(index)].get();
}

bool GridManager::HasFreePillar() const {
  for (const auto& p : m_allPillars)
    if (p && !p->Fill()) return true;
  return false;
}

Pillar* GridManager::GetGrid() {
  Pillar* result = nullptr;
  ConfigParams* config = ConfigParams::Instance();
  if (config && gridNo < static_cast<int>(config->pillerIndex.size())) {
    result = GetPillar(config->pillerIndex[static_cast<size_t>(gridNo)]);
  } else {
    for (const auto& p : m_allPillars)
      if (p && !p->Fill()) {
        result = p.get();
        break;
      }
  }
  ++gridNo;
  return result;
}
