#pragma once
// A running engine with the UI pass, a hub on a fresh data folder, the game's audio system
// (null output unless a test asks for another) and helpers for clips and mixing.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "audio/AudioInterface.h"
#include "audio/AudioManager.h"
#include "audio/AudioRuntime.h"
#include "audio/AudioStartup.h"
#include "audio/AudioTypes.h"
#include "core/Analytics.h"
#include "core/MonoSingleton.h"
#include "core/Ostrum.h"
#include "core/Tarquel.h"
#include "tests/core/core_fixture.h"
#include "tests/engine/ui/ui_fixture.h"

namespace MillraceTest {

class AudioFixture : public UiFixture {
 protected:
  std::filesystem::path dataDir;
  Engine::AudioSystem* audio = nullptr;
  TQAudio::Interface::AudioInterface* iface = nullptr;
  std::unique_ptr<TQAudio::AudioManager> manager;

  void SetUp() override {
    UiFixture::SetUp();
    TQCore::Utils::SingletonRegistry::ResetAll();
    RegisterAudioTypes(Engine::TypeRegistry::Get());
    dataDir = FreshDataFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    TQCore::HubLifecycle::StartUp({dataDir});
    audio = &TQAudio::AudioRuntime::Start(OutputSettings());
  }
  void TearDown() override {
    // Channels hold sources of the audio system: they go first.
    manager.reset();
    Engine::World::Get().Reset();
    TQAudio::AudioRuntime::Shutdown();
    Ostrum::Destroy();
    TQCore::Utils::SingletonRegistry::ResetAll();
    TQAudio::AudioClipLibrary::Clear();
    UiFixture::TearDown();
    std::filesystem::remove_all(dataDir);
  }

  virtual Engine::AudioOutputSettings OutputSettings() {
    Engine::AudioOutputSettings out;
    out.kind = Engine::AudioOutputKind::NULL_DEVICE;
    out.headless = true;
    out.fixedFrameRate = 60;
    return out;
  }

  /// The scene's audio interface and a started manager, set as the hub's audio.
  TQAudio::AudioManager& StartManager(std::shared_ptr<TQAudio::AudioSoundList> sounds = nullptr) {
    iface = Engine::GameObject::Create("Audio")->AddComponent<TQAudio::Interface::AudioInterface>();
    iface->SetAudioSoundList(std::move(sounds));
    manager = TQAudio::CreateHubAudioManager(iface);
    manager->Start();
    return *manager;
  }

  std::string CurrentSnapshot() const {
    const Engine::AudioMixer& m = audio->Mixer();
    return m.CurrentSnapshot() == Engine::NO_MIXER_SNAPSHOT ? "" : m.SnapshotName(m.CurrentSnapshot());
  }

  /// A mono clip holding `value` for `seconds`: its mix shows the gain it was played at.
  static std::shared_ptr<const Engine::AudioClip> ConstantClip(float value, float seconds, const std::string& name = "dc") {
    const auto frames = static_cast<size_t>(seconds * static_cast<float>(Engine::AUDIO_SAMPLE_RATE));
    return Engine::AudioClip::FromSamples(name, 1, Engine::AUDIO_SAMPLE_RATE, std::vector<float>(frames, value));
  }
  static TQAudio::AudioClipReference Sound(std::shared_ptr<const Engine::AudioClip> clip, float volume = 1.0f) {
    TQAudio::AudioClipReference r;
    r.audioClip = std::move(clip);
    r.volume = volume;
    return r;
  }
  /// Mixes the next frames straight from the system (interleaved stereo).
  std::vector<float> Mix(int64_t frames) {
    std::vector<float> out(static_cast<size_t>(frames * Engine::AUDIO_OUTPUT_CHANNELS));
    audio->Render(out);
    return out;
  }

  /// The hub's analytics lines not yet written, parsed.
  static std::vector<nlohmann::json> AnalyticsLines() {
    std::vector<nlohmann::json> lines;
    for (const auto& l : Ostrum::Analytics()->pending()) lines.push_back(nlohmann::json::parse(l));
    return lines;
  }
};

}  // namespace MillraceTest
