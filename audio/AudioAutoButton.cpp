/*
 * Plays the click sound in the frame in which the pointer goes down, if the UI's current selection
 * is a Selectable without the silencing tag; each missing part ends the check quietly.
 */
#include "audio/AudioAutoButton.h"

#include "core/Ostrum.h"
#include "core/audio/AudioAccess.h"
#include "core/audio/AudioChannelNumbers.h"
#include "core/audio/AudioSoundList.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"

namespace TQAudio {

void AudioAutoButton::LateUpdate() {
  auto* audio = Ostrum::Audio();
  if (!audio || !audio->SFXEnabled()) return;
  const TQAudio::AudioSoundList* sounds = audio->AudioSoundList();
  // A missing list or clip means silence, not an error.
  if (!sounds || !sounds->AutoButton.audioClip || !Engine::Input::GetMouseButtonDown(0)) return;
  Engine::EventSystem* events = Engine::EventSystem::current();
  Engine::GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
  if (!selected || !selected->GetComponent<Engine::Selectable>() || selected->CompareTag(DONT_TRIGGER_AUTO_SOUND_TAG)) return;
  audio->PlayOneShot(sounds->AutoButton, CHANNEL_SFX, 1.0f, 1.0f);
}

}  // namespace TQAudio
