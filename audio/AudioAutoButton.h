#pragma once
// A click sound for every selectable UI element: when the pointer goes down on one (and the UI
// selects it), the sound list's AutoButton plays on the effects channel. One in the scene
// serves the whole UI; an element tagged DONT_TRIGGER_AUTO_SOUND_TAG stays silent.

#include "engine/object/behaviour.h"

namespace TQAudio {

class AudioAutoButton : public Engine::Behaviour {
 public:
  static constexpr const char* DONT_TRIGGER_AUTO_SOUND_TAG = "DontTriggerAutoButtonSound";

  /// Late in the frame, so that the UI has already selected what the pointer went down on.
  void LateUpdate() override;
};

}  // namespace TQAudio
