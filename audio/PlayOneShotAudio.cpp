#include "audio/PlayOneShotAudio.h"

#include "core/Tarquel.h"
#include "engine/base/random.h"

namespace TQAudio {

void PlayOneShotAudio::Play() { Tarquel::PlayOneShotSFX(m_audio, 1.0f, CHANNEL_SFX, 1.0f); }

void PlayOneShotAudio::PlayRandom() {
  if (m_audioArray.empty()) return;
  const int index = Engine::Random::Range(0, static_cast<int32_t>(m_audioArray.size()));
  Tarquel::PlayOneShotSFX(m_audioArray[static_cast<size_t>(index)], 1.0f, CHANNEL_SFX, 1.0f);
}

void PlayOneShotAudio::OnAnimationEvent(const Engine::AnimationEvent& e) {
  if (e.functionName == "Play") Play();
  else if (e.functionName == "PlayRandom") PlayRandom();
}

}  // namespace TQAudio
