/*
 * Fills one leaderboard line from a player and a place counted from 0. Init writes the name,
 * points and place texts, then the colours and the font range, and skips whichever part is not
 * set. It may run again and again on the same cell for different players, so each colour choice
 * writes both of its outcomes instead of relying on what the cell showed before.
 */
#include "kits/tournaments/RankingCell.h"

#include <algorithm>
#include <stdexcept>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/object/type_registry.h"

namespace TQGameplay {

void RankingCell::Reflect(Engine::TypeBuilder<RankingCell>& t) {
  t.Field("m_pointsFormat", &RankingCell::m_pointsFormat);
  t.Field("m_background", &RankingCell::m_background);
  t.Field("m_icon", &RankingCell::m_icon);
  t.Field("m_nameText", &RankingCell::m_nameText);
  t.Field("m_pointsText", &RankingCell::m_pointsText);
  t.Field("m_positionText", &RankingCell::m_positionText);
  t.Field("m_fontSizeChangePerPosition", &RankingCell::m_fontSizeChangePerPosition);
  t.Field("m_colorLocalPlayerDifferent", &RankingCell::m_colorLocalPlayerDifferent);
  t.Field("m_otherBackgroundColor", &RankingCell::m_otherBackgroundColor);
  t.Field("m_playeBackgroundrColor", &RankingCell::m_playeBackgroundrColor);
  t.Field("m_otherTextColor", &RankingCell::m_otherTextColor);
  t.Field("m_playerTextColor", &RankingCell::m_playerTextColor);
  t.Field("m_colorWinningPositions", &RankingCell::m_colorWinningPositions);
  t.Field("m_firstColor", &RankingCell::m_firstColor);
  t.Field("m_secondColor", &RankingCell::m_secondColor);
  t.Field("m_thirdColor", &RankingCell::m_thirdColor);
  t.Field("m_normalColor", &RankingCell::m_normalColor);
}

std::string RankingCell::FormatPoints(int32_t points) const {
  const std::string digits = std::to_string(points);
  // A malformed format costs only the decoration: 1200 with "{0}pts" gives "1200pts", and with a
  // broken format "1200". Exceptions of other types pass through to Init's caller.
  try {
    return Engine::Format::Composite(m_pointsFormat, digits);
  } catch (const std::invalid_argument& e) {
    Engine::Log::Warning("RankingCell: points format '", m_pointsFormat, "' is malformed (", e.what(), "); showing digits");
    return digits;
  }
}

void RankingCell::Init(const RankedPlayer& player, int position) {
  if (Engine::Text* name = m_nameText.get()) name->SetText(player.GetName());
  if (Engine::Text* points = m_pointsText.get()) points->SetText(FormatPoints(player.Points()));
  if (m_colorLocalPlayerDifferent) {
    if (Engine::Image* bg = m_background.get()) bg->SetColor(player.IsPlayer() ? m_playeBackgroundrColor : m_otherBackgroundColor);
    if (Engine::Text* name = m_nameText.get()) name->SetColor(player.IsPlayer() ? m_playerTextColor : m_otherTextColor);
  }
  if (Engine::Text* pos = m_positionText.get()) pos->SetText(std::to_string(position + 1));
  if (Engine::Text* name = m_nameText.get()) {
    // Lower places get a smaller upper limit: font size 30 with a change of 2 gives 24 at position
    // 3. At position 20 the result would be -10, so the limit is held at 1, and the minimum is
    // lowered with it to keep the range in order.
    const int largest = name->fontSize() - position * m_fontSizeChangePerPosition;
    name->SetResizeTextRange(std::min(name->resizeTextMinSize(), std::max(largest, 1)), std::max(largest, 1));
  }
  if (m_colorWinningPositions) {
    if (Engine::Image* icon = m_icon.get()) {
      const Engine::Color colours[] = {m_firstColor, m_secondColor, m_thirdColor};
      // The bounds are tested before the array is read, so position 3 (fourth place) and negative
      // positions take the normal colour.
      icon->SetColor(position >= 0 && position < 3 ? colours[position] : m_normalColor);
    }
  }
}

}  // namespace TQGameplay
