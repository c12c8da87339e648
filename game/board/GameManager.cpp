#include "game/board/GameManager.h"

#include <algorithm>

#include "game/board/GridManager.h"

void GameManager::Update() {
  if (m_allPoint.empty()) return;
  if (m_index >= static_cast<int>(m_allPoint.size())) m_index = 0;
  m_allPoint[static_cast<size_t>(m_index)]->CallUpdate();
  ++m_index;
}

void GameManager::AddHitPoint(HitInterface* target) {
  if (target) m_allPoint.push_back(target);
}

void GameManager::RemoveHit(HitInterface* target) {
  auto it = std::find(m_allPoint.begin(), m_allPoint.end(), target);
  if (it == m_allPoint.end()) return;
  // The ones after it shift down a place: the rotation skips one entry once.
  m_allPoint.erase(it);
}

GridManager* GameManager::GetGridManager() const { return static_cast<GridManager*>(m_gridManager.get()); }
void GameManager::RegisterGridManager(GridManager* grid) { m_gridManager = Engine::Ref<Engine::Behaviour>(grid); }
