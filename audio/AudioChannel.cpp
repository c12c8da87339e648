#include "audio/AudioChannel.h"

#include <algorithm>

#include "engine/base/math.h"
#include "engine/base/time.h"
#include "engine/object/type_registry.h"
#include "motion/CoroutineUtils.h"

namespace TQAudio {

void AudioChannel::Init(AudioMixerGroup mixerGroup) {
  m_audioMixerGroup = mixerGroup;
  m_audioSource.Destroy();
  m_audioSource = mixerGroup.system ? mixerGroup.system->CreateSource() : Engine::AudioSource{};
  m_audioSource.SetOutputGroup(mixerGroup.id);
}

void AudioChannel::Play(const AudioClipReference& clip, uint64_t delay, bool force, bool looping, Callback callback, float pitch) {
  if (!clip.audioClip) return;
  if (m_audioSource.IsPlaying() && !force) return;
  m_audioSource.SetClip(clip.audioClip);
  m_audioSource.SetPitch(pitch);
  m_callback = std::move(callback);
  m_audioSource.SetVolume(clip.volume * m_baseVolume);
  m_audioSource.SetLoop(looping);
  // Earlier timers run on: each calls whatever callback is current when it fires.
  StartCoroutine(TQGameplay::CoroutineUtils::Delay(clip.audioClip->Length(), [this] {
    Callback current = m_callback;
    if (current) current();
  }));
  m_audioSource.Play(delay);
}

void AudioChannel::PlayOneShot(const AudioClipReference& clip, float volume, float pitch) {
  if (!clip.audioClip) return;
  m_audioSource.PlayOneShot(clip.audioClip, clip.volume * volume);
  m_audioSource.SetPitch(pitch);
}

void AudioChannel::Pause(float time) { SetPaused(true, time); }
void AudioChannel::Unpause(float time) { SetPaused(false, time); }

void AudioChannel::SetPaused(bool paused, float time) {
  m_channelPaused = paused;
  // A fade still running would undo an immediate pause or resume when it ends.
  if (m_pauseFn) StopCoroutine(m_pauseFn);
  m_pauseFn = {};
  if (Engine::Mathf::Approximately(time, 0.0f)) {
    if (paused) m_audioSource.Pause();
    else m_audioSource.UnPause();
    return;
  }
  m_pauseFn = StartCoroutine(VolumeFade(paused ? 0.0f : m_baseVolume, time));
}

Engine::Routine AudioChannel::VolumeFade(float target, float time) {
  // The source holds volumes in [0, 1]; a target outside would never be reached.
  target = std::clamp(target, 0.0f, 1.0f);
  const float start = m_audioSource.Volume();
  // Resuming from an immediate pause starts at a volume above 0, and must resume too.
  if (target > 0.0f && m_audioSource.IsPaused()) m_audioSource.UnPause();
  for (;;) {
    const float volume = m_audioSource.Volume();
    const float next = volume + (target - start) * Engine::Time::deltaTime() / time;
    const bool passed = target >= start ? next >= target : next <= target;
    if (Engine::Mathf::Approximately(volume, target) || passed) {
      m_audioSource.SetVolume(target);
      if (target <= 0.0f) m_audioSource.Pause();
      co_return;
    }
    m_audioSource.SetVolume(next);
    co_await Engine::WaitForNextFrame{};
  }
}

void AudioChannel::OnDestroy() {
  m_audioSource.Destroy();
  BaseBehaviour::OnDestroy();
}

void AudioChannel::Reflect(Engine::TypeBuilder<AudioChannel>& t) {
  t.Field("m_baseVolume", &AudioChannel::m_baseVolume);
}

}  // namespace TQAudio
