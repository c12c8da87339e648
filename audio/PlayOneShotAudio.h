#pragma once
// Plays a sound without code: button handlers and animation events ("Play", "PlayRandom")
// play the configured reference, or one of the list, once on the effects channel.

#include <vector>

#include "core/audio/AudioClipReference.h"
#include "engine/anim_components/animator.h"
#include "engine/object/behaviour.h"

namespace TQAudio {

class PlayOneShotAudio : public Engine::Behaviour, public Engine::AnimationEventReceiver {
 public:
  void Play();
  /// Nothing when the list is empty.
  void PlayRandom();

  void OnAnimationEvent(const Engine::AnimationEvent& e) override;

  void SetAudio(AudioClipReference audio) { m_audio = std::move(audio); }
  void SetAudioArray(std::vector<AudioClipReference> audioArray) { m_audioArray = std::move(audioArray); }

  static void Reflect(Engine::TypeBuilder<PlayOneShotAudio>& t);

 private:
  AudioClipReference m_audio;
  std::vector<AudioClipReference> m_audioArray;
};

}  // namespace TQAudio
