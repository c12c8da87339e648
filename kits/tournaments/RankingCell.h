#pragma once
// One leaderboard line: name, points, position, and colours for the local player and the
// winning places.

#include <string>

#include "engine/base/math.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "kits/tournaments/RankedPlayer.h"

namespace TQGameplay {

class RankingCell : public Engine::Behaviour {
 public:
  /// `position` from 0.
  void Init(const RankedPlayer& player, int position);
  /// The points put into the cell's format at {0}; plain digits when the format is malformed.
  std::string FormatPoints(int32_t points) const;

  void SetPointsFormat(std::string format) { m_pointsFormat = std::move(format); }
  /// The cell's parts, for cells built in code (a scene sets them by reference).
  void SetParts(Engine::Image* background, Engine::Image* icon, Engine::Text* name, Engine::Text* points, Engine::Text* position) {
    m_background = background;
    m_icon = icon;
    m_nameText = name;
    m_pointsText = points;
    m_positionText = position;
  }
  void SetColorLocalPlayerDifferent(bool on) { m_colorLocalPlayerDifferent = on; }
  /// Background and name colours for the local player's line and for the others.
  void SetLineColours(Engine::Color playerBackground, Engine::Color otherBackground, Engine::Color playerText,
                      Engine::Color otherText) {
    m_playeBackgroundrColor = playerBackground;
    m_otherBackgroundColor = otherBackground;
    m_playerTextColor = playerText;
    m_otherTextColor = otherText;
  }
  void SetFontSizeChangePerPosition(int change) { m_fontSizeChangePerPosition = change; }
  Engine::Text* nameText() const { return m_nameText.get(); }
  Engine::Text* pointsText() const { return m_pointsText.get(); }
  Engine::Text* positionText() const { return m_positionText.get(); }
  Engine::Image* background() const { return m_background.get(); }
  Engine::Image* icon() const { return m_icon.get(); }

  static void Reflect(Engine::TypeBuilder<RankingCell>& t);

 private:
  std::string m_pointsFormat = "{0}pts";
  Engine::Ref<Engine::Image> m_background;
  Engine::Ref<Engine::Image> m_icon;
  Engine::Ref<Engine::Text> m_nameText;
  Engine::Ref<Engine::Text> m_pointsText;
  Engine::Ref<Engine::Text> m_positionText;
  int m_fontSizeChangePerPosition = 0;
  bool m_colorLocalPlayerDifferent = false;
  Engine::Color m_otherBackgroundColor{0, 0, 0, 1};
  Engine::Color m_playeBackgroundrColor{0.5f, 0.5f, 0.5f, 1};
  Engine::Color m_otherTextColor{0, 0, 0, 1};
  Engine::Color m_playerTextColor{0.5f, 0.5f, 0.5f, 1};
  bool m_colorWinningPositions = true;
  Engine::Color m_firstColor{1, 0.92156863f, 0.015686275f, 1};
  Engine::Color m_secondColor{0.5f, 0.5f, 0.5f, 1};
  Engine::Color m_thirdColor{1, 0, 1, 1};
  Engine::Color m_normalColor{0, 0, 0, 1};
};

}  // namespace TQGameplay
