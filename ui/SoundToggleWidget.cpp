/*
 * Flips music and effects together through the audio manager, then redraws from the music setting
 * alone.
 */
#include "ui/SoundToggleWidget.h"

#include "core/Ostrum.h"
#include "core/audio/AudioAccess.h"
#include "engine/object/type_registry.h"

namespace TQGameplay {

void SoundToggleWidget::OnMusicTooglePressed() {
  if (TQCore::AudioAccess* audio = Ostrum::Audio()) {
    // Effects follow music rather than flipping themselves: with music on and effects off, a press
    // turns both off.
    bool on = !audio->MusicEnabled();
    audio->SetMusicEnabled(on);
    audio->SetSFXEnabled(on);
  }
  UpdateVisuals();
}

void SoundToggleWidget::UpdateVisuals() {
  TQCore::AudioAccess* audio = Ostrum::Audio();
  // Without an audio manager the switches keep their default: on.
  bool on = audio ? audio->MusicEnabled() : true;
  // Exactly one of the two objects is active when both are set.
  if (m_on) m_on->SetActive(on);
  if (m_off) m_off->SetActive(!on);
}

void SoundToggleWidget::Reflect(Engine::TypeBuilder<SoundToggleWidget>& t) {
  t.Field("m_on", &SoundToggleWidget::m_on).Field("m_off", &SoundToggleWidget::m_off);
}

}  // namespace TQGameplay
