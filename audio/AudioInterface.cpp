/*
 * Picks the audio system whose mixer is used and finds snapshots in it by name; a mixer set on the
 * object wins over the running one.
 */
#include "audio/AudioInterface.h"

#include "audio/AudioRuntime.h"
#include "engine/object/type_registry.h"

namespace TQAudio::Interface {

Engine::AudioSystem* AudioInterface::GetAudioMixer() { return m_audioMixer ? m_audioMixer : AudioRuntime::System(); }

// Asks for the system at each call, and gives NO_MIXER_SNAPSHOT when there is none.
Engine::MixerSnapshotId AudioInterface::Find(const std::string& snapshot) {
  Engine::AudioSystem* system = GetAudioMixer();
  return system ? system->Mixer().FindSnapshot(snapshot) : Engine::NO_MIXER_SNAPSHOT;
}

// m_audioMixer is not among the reflected fields.
void AudioInterface::Reflect(Engine::TypeBuilder<AudioInterface>& t) {
  t.Field("m_allSnapshot", &AudioInterface::m_allSnapshot)
      .Field("m_noneSnapshot", &AudioInterface::m_noneSnapshot)
      .Field("m_musicSnapshot", &AudioInterface::m_musicSnapshot)
      .Field("m_sfxSnapshot", &AudioInterface::m_sfxSnapshot)
      .Field("m_audioSoundList", &AudioInterface::m_audioSoundList);
}

}  // namespace TQAudio::Interface
