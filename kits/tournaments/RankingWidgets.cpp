/*
 * Shows the ranking manager's order through ranking cells in two ways. RankingWidget makes its
 * cells once in Start, while RealTimeRankingWidget reuses a fixed set of cells, where slot i
 * always shows place i, and hides the slots that have no player. Both pass the cell a place from
 * 0.
 */
#include "kits/tournaments/RankingWidgets.h"

#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"
#include "kits/tournaments/RankingManager.h"

namespace TQGameplay {

void RankingWidget::Reflect(Engine::TypeBuilder<RankingWidget>& t) {
  t.Field("m_cellModel", &RankingWidget::m_cellModel);
  t.Field("m_layout", &RankingWidget::m_layout);
}

void RankingWidget::Start() {
  RankingManager* manager = RankingManager::Instance();
  if (!manager || !m_cellModel) return;
  const auto players = manager->SortedPlayers();  // a copy: a new cell's Awake may change the list
  int index = 0;
  for (const auto& player : players) {
    if (!player) continue;
    Engine::GameObject* go = Engine::Instantiate(*m_cellModel, m_layout.get());
    if (RankingCell* cell = go ? go->GetComponent<RankingCell>() : nullptr) cell->Init(*player, index);
    // Counts the live players passed so far, so an empty reference leaves no gap in the places; a
    // copy without a RankingCell still uses up its place.
    ++index;
  }
}

void RealTimeRankingWidget::Reflect(Engine::TypeBuilder<RealTimeRankingWidget>& t) {
  t.Field("m_elements", &RealTimeRankingWidget::m_elements);
  t.Field("m_extraElement", &RealTimeRankingWidget::m_extraElement);
}

void RealTimeRankingWidget::Awake() {
  RankingManager::RankingChanged += Engine::Event<>::Handler::Bind<&RealTimeRankingWidget::Refresh>(this);
  // Fills the cells with the current order at once, without waiting for the next score change.
  Refresh();
}

void RealTimeRankingWidget::OnDestroy() {
  // The event is static and can outlive this widget; a handler left behind would be called on a
  // destroyed object.
  RankingManager::RankingChanged -= Engine::Event<>::Handler::Bind<&RealTimeRankingWidget::Refresh>(this);
}

void RealTimeRankingWidget::Refresh() {
  RankingManager* manager = RankingManager::Instance();
  if (!manager) return;
  const auto& players = manager->SortedPlayers();
  const size_t count = players.size();
  bool playerShown = false;
  for (size_t i = 0; i < m_elements.size(); ++i) {
    RankingCell* cell = m_elements[i].get();
    if (!cell) continue;
    const bool shown = i < count && players[i];
    cell->gameObject()->SetActive(shown);
    if (!shown) continue;
    cell->Init(*players[i], static_cast<int>(i));
    if (players[i]->IsPlayer()) playerShown = true;
  }
  RankingCell* extra = m_extraElement.get();
  if (!extra) return;
  if (playerShown) {
    extra->gameObject()->SetActive(false);
    return;
  }
  int found = -1;
  // Only places below the shown cells are searched: with 3 cells and the player at index 7, the
  // extra line is filled with position 7 and reads "8".
  for (size_t i = m_elements.size(); i < count; ++i)
    if (players[i] && players[i]->IsPlayer()) found = static_cast<int>(i);
  extra->gameObject()->SetActive(true);
  if (found >= 0) extra->Init(*players[static_cast<size_t>(found)], found);
}

}  // namespace TQGameplay
