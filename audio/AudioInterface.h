#pragma once
// The scene's audio settings: the mixer the manager plays through, its four snapshots by
// name, and the sound list. The mixer is the running audio system unless set in code.

#include <memory>
#include <string>

#include "audio/AudioManager.h"
#include "core/audio/AudioSoundList.h"
#include "engine/object/behaviour.h"

namespace TQAudio::Interface {

class AudioInterface : public Engine::Behaviour, public AudioManager::IDelegate {
 public:
  Engine::AudioSystem* GetAudioMixer() override;
  Engine::MixerSnapshotId GetAllSnapshot() override { return Find(m_allSnapshot); }
  Engine::MixerSnapshotId GetNoneSnapshot() override { return Find(m_noneSnapshot); }
  Engine::MixerSnapshotId GetMusicSnapshot() override { return Find(m_musicSnapshot); }
  Engine::MixerSnapshotId GetSFXSnapshot() override { return Find(m_sfxSnapshot); }
  TQAudio::AudioSoundList* GetAudioSoundList() override { return m_audioSoundList.get(); }

  void SetAudioMixer(Engine::AudioSystem* mixer) { m_audioMixer = mixer; }
  void SetAudioSoundList(std::shared_ptr<TQAudio::AudioSoundList> list) { m_audioSoundList = std::move(list); }

  static void Reflect(Engine::TypeBuilder<AudioInterface>& t);

 private:
  Engine::MixerSnapshotId Find(const std::string& snapshot);

  Engine::AudioSystem* m_audioMixer = nullptr;
  std::string m_allSnapshot = "All";
  std::string m_noneSnapshot = "None";
  std::string m_musicSnapshot = "Music";
  std::string m_sfxSnapshot = "SFX";
  std::shared_ptr<TQAudio::AudioSoundList> m_audioSoundList;
};

}  // namespace TQAudio::Interface
