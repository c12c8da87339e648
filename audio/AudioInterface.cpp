#include "audio/AudioInterface.h"

#include "audio/AudioRuntime.h"

namespace TQAudio::Interface {

Engine::AudioSystem* AudioInterface::GetAudioMixer() { return m_audioMixer ? m_audioMixer : AudioRuntime::System(); }

Engine::MixerSnapshotId AudioInterface::Find(const std::string& snapshot) {
  Engine::AudioSystem* system = GetAudioMixer();
  return system ? system->Mixer().FindSnapshot(snapshot) : Engine::NO_MIXER_SNAPSHOT;
}

}  // namespace TQAudio::Interface
