/*
 * Numbers the buttons it finds below itself when it starts: with the default delays the third one,
 * index 2, begins its wave after 2 x 0.3 = 0.6 s.
 */
#include "economy/ui/UpgradeButtonGroup.h"

#include "economy/ui/UpgradeButton.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"

namespace TQGameplay {

void UpgradeButtonGroup::Start() {
  int index = 0;
  for (UpgradeButton* button : GetComponentsInChildren<UpgradeButton>()) button->SetWaveAnimParams(index++, m_waveButtonDelay, m_waveDelay);
}

void UpgradeButtonGroup::Reflect(Engine::TypeBuilder<UpgradeButtonGroup>& t) {
  t.Field("m_waveButtonDelay", &UpgradeButtonGroup::m_waveButtonDelay).Field("m_waveDelay", &UpgradeButtonGroup::m_waveDelay);
}

}  // namespace TQGameplay
