#include "economy/ui/UpgradeButtonGroup.h"

#include "economy/ui/UpgradeButton.h"
#include "engine/object/game_object.h"

namespace TQGameplay {

void UpgradeButtonGroup::Start() {
  int index = 0;
  for (UpgradeButton* button : GetComponentsInChildren<UpgradeButton>()) button->SetWaveAnimParams(index++, m_waveButtonDelay, m_waveDelay);
}

}  // namespace TQGameplay
