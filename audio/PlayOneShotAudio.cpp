/*
 * Passes the configured clips to the effects channel at full volume and normal pitch, whether a
 * button or an animation event asks for them.
 */
#include "audio/PlayOneShotAudio.h"

#include "core/Tarquel.h"
#include "engine/base/random.h"
#include "engine/object/type_registry.h"

namespace TQAudio {

void PlayOneShotAudio::Play() { Tarquel::PlayOneShotSFX(m_audio, 1.0f, CHANNEL_SFX, 1.0f); }

void PlayOneShotAudio::PlayRandom() {
  if (m_audioArray.empty()) return;
  // The upper bound is exclusive: three entries give an index from 0 to 2.
  const int index = Engine::Random::Range(0, static_cast<int32_t>(m_audioArray.size()));
  Tarquel::PlayOneShotSFX(m_audioArray[static_cast<size_t>(index)], 1.0f, CHANNEL_SFX, 1.0f);
}

void PlayOneShotAudio::OnAnimationEvent(const Engine::AnimationEvent& e) {
  // Other function names are ignored, as an animation may carry events for other receivers.
  if (e.functionName == "Play") Play();
  else if (e.functionName == "PlayRandom") PlayRandom();
}

void PlayOneShotAudio::Reflect(Engine::TypeBuilder<PlayOneShotAudio>& t) {
  t.Field("m_audio", &PlayOneShotAudio::m_audio).Field("m_audioArray", &PlayOneShotAudio::m_audioArray);
}

}  // namespace TQAudio
