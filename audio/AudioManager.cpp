/*
 * Turns play requests and the two sound switches into work for the mixer and its channel objects.
 * Initialise stores the delegate, fills m_channels in mixer group order and reads the saved
 * switches; Start then applies them. From there a changed switch flows through UpdateChannels to
 * MoveTo, and is saved and reported. Play and stop calls tolerate a bad channel number, while the
 * calls that go through ChannelAt throw. The delegate is asked again at each use, because it can
 * disappear with its scene.
 */
#include "audio/AudioManager.h"

#include <memory>
#include <stdexcept>

#include "audio/AudioRuntime.h"
#include "core/Analytics.h"
#include "core/CoreEvents.h"
#include "core/CoroutineHelper.h"
#include "core/Ostrum.h"
#include "core/hub/CoreAccess.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "engine/scene/scene_manager.h"

namespace TQAudio {
namespace {

// Holds a Ref, not a plain pointer, since the channel can be destroyed while the routine waits
// between frames.
Engine::Routine FadeChannelVolume(Engine::Ref<AudioChannel> channel, float volume, float time) {
  const float initialVolume = channel ? channel->GetAudioSource().Volume() : 0.0f;
  float timer = 0.0f;
  while (timer < time) {
    if (!channel) co_return;
    // Time is added before the volume is set, so the first pass already moves. Fading 1.0 to 0.0
    // over 2 s with 0.5 s frames gives 0.75, 0.5, 0.25, 0.0. The division cannot meet a zero time,
    // as the loop is then not entered.
    timer += Engine::Time::deltaTime();
    channel->GetAudioSource().SetVolume(initialVolume + Engine::Mathf::Clamp01(timer / time) * (volume - initialVolume));
    co_await Engine::WaitForNextFrame{};
  }
  // Sets the exact target whatever rounding the steps left, unless the channel went away during
  // the last wait.
  if (channel) channel->GetAudioSource().SetVolume(volume);
}

}  // namespace

AudioManager::AudioManager() {
  // Both subscriptions hold a plain pointer to this manager, so the destructor has to remove them
  // with the same function and object.
  TQCore::CoreEvents::AdvertStarted += Engine::Delegate<void()>::Bind<&AudioManager::HandleAdStartedShow>(this);
  TQCore::CoreEvents::AdvertShown += Engine::Delegate<void(const std::string&)>::Bind<&AudioManager::HandleAdShown>(this);
}

AudioManager::~AudioManager() {
  TQCore::CoreEvents::AdvertStarted -= Engine::Delegate<void()>::Bind<&AudioManager::HandleAdStartedShow>(this);
  TQCore::CoreEvents::AdvertShown -= Engine::Delegate<void(const std::string&)>::Bind<&AudioManager::HandleAdShown>(this);
  // Clears the hub's entry only if it still points here; another manager set in the meantime
  // stays.
  if (Ostrum::Instance() && Ostrum::Audio() == this) Ostrum::Instance()->SetAudio(nullptr);
  // The channel objects outlive scene loads, so they are destroyed here. A Ref that tests false
  // was destroyed earlier and is skipped.
  for (auto& channel : m_channels)
    if (channel) Engine::DestroyImmediate(channel->gameObject());
}

AudioManager::IDelegate* AudioManager::Delegate() const {
  // A reference that was set but now tests false means the delegate object was destroyed, so
  // m_delegate dangles. One that was never set means the delegate is no engine object, and the
  // pointer is returned as it is, null included.
  if (m_delegateObject.Block() && !m_delegateObject) return nullptr;
  return m_delegate;
}

void AudioManager::Initialise(IDelegate* del) {
  m_delegate = del;
  // The cast gives null for a delegate that is not an engine object; its lifetime is then not
  // tracked and it must outlive its use here.
  m_delegateObject = Engine::Ref<Engine::Object>(dynamic_cast<Engine::Object*>(del));
  if (!del) return;

  if (Engine::AudioSystem* system = del->GetAudioMixer()) {
    const Engine::AudioMixer& mixer = system->Mixer();
    // The position in m_channels equals the mixer group index, which is what makes a channel
    // number select its group.
    for (int i = 0; i < mixer.GroupCount(); ++i) {
      // Named after the group and its place in the mixer: "Music Channel (1)".
      Engine::GameObject* go = Engine::GameObject::Create(mixer.GroupName(i) + " Channel (" + std::to_string(i) + ")");
      auto* channel = go->AddComponent<AudioChannel>();
      Engine::SceneManager::DontDestroyOnLoad(go);
      channel->Init({system, i});
      m_channels.emplace_back(channel);
    }
    const std::pair<Engine::MixerSnapshotId, const char*> snapshots[] = {{del->GetAllSnapshot(), "all"},
                                                                          {del->GetNoneSnapshot(), "none"},
                                                                          {del->GetMusicSnapshot(), "music"},
                                                                          {del->GetSFXSnapshot(), "effects"}};
    for (const auto& [id, what] : snapshots) {
      if (id == Engine::NO_MIXER_SNAPSHOT) Engine::Log::Error("audio: the audio interface names no mixer snapshot for ", what);
    }
  } else {
    Engine::Log::Warning("audio: the audio interface has no mixer; sounds play without channels");
  }

  // A switch that was never saved counts as on. Without a core, both keep their current values.
  if (auto* core = Ostrum::Core()) {
    m_musicEnabled = core->GetBool(MUSIC_ENABLED_KEY, true);
    m_sfxEnabled = core->GetBool(SFX_ENABLED_KEY, true);
  }
}

void AudioManager::Start() { UpdateChannels(); }

void AudioManager::MoveTo(Engine::MixerSnapshotId snapshot) {
  IDelegate* del = Delegate();
  Engine::AudioSystem* system = del ? del->GetAudioMixer() : nullptr;
  // An id outside the mixer's snapshots leaves the mix as it is. With 4 snapshots, 0 to 3 are
  // accepted.
  if (!system || snapshot < 0 || snapshot >= system->Mixer().SnapshotCount()) return;
  system->Mixer().TransitionTo(snapshot, 0.0f);
}

void AudioManager::UpdateChannels() {
  IDelegate* del = Delegate();
  if (!del) return;
  // Music on and effects off, for example, fails the first test and selects the music snapshot.
  if (m_musicEnabled && m_sfxEnabled) MoveTo(del->GetAllSnapshot());
  else if (m_musicEnabled) MoveTo(del->GetMusicSnapshot());
  else if (m_sfxEnabled) MoveTo(del->GetSFXSnapshot());
  else MoveTo(del->GetNoneSnapshot());
}

// Leaves both switches untouched, so a later UpdateChannels brings back the player's choice.
void AudioManager::MuteForAds() {
  if (IDelegate* del = Delegate()) MoveTo(del->GetNoneSnapshot());
}

void AudioManager::SaveAudioSettings() {
  if (auto* core = Ostrum::Core()) {
    core->SetBool(MUSIC_ENABLED_KEY, m_musicEnabled);
    core->SetBool(SFX_ENABLED_KEY, m_sfxEnabled);
  }
}

void AudioManager::ReportToggle(const char* system, bool enabled) {
  if (auto* analytics = Ostrum::Analytics()) {
    using Interaction = TQCore::Analytics::PlayerInteractionEvent;
    analytics->AddEvent(std::make_shared<Interaction>(system, "TOGGLED", Interaction::TOGGLED, enabled ? 1 : 0));
  }
}

void AudioManager::SetMusicEnabled(bool enabled) {
  // The field is set first because UpdateChannels and SaveAudioSettings both read it.
  m_musicEnabled = enabled;
  UpdateChannels();
  SaveAudioSettings();
  ReportToggle("Audio Music", enabled);
}

void AudioManager::SetSFXEnabled(bool enabled) {
  m_sfxEnabled = enabled;
  UpdateChannels();
  SaveAudioSettings();
  ReportToggle("Audio SFX", enabled);
}

const TQAudio::AudioSoundList* AudioManager::AudioSoundList() const {
  IDelegate* del = Delegate();
  // The list stays the delegate's; the result is null when there is no delegate or it holds no
  // list.
  return del ? del->GetAudioSoundList() : nullptr;
}

// A number outside the channels falls back to a plain single play, to which only the clip
// reference is passed: delay, looping, callback and pitch apply to channels alone.
void AudioManager::Play(const AudioClipReference& clipRef, int channel, uint64_t delay, bool force, bool looping,
                        Callback callback, float pitch) {
  if (!clipRef.audioClip) return;
  if (channel >= 0 && channel < ChannelCount()) {
    // If the channel's object was destroyed, the sound is dropped and does not take the fallback.
    if (AudioChannel* c = m_channels[static_cast<size_t>(channel)].get()) c->Play(clipRef, delay, force, looping, std::move(callback), pitch);
    return;
  }
  PlayClipAtPoint(clipRef, Engine::Vector3{});
}

void AudioManager::PlayOneShot(const AudioClipReference& clip, int channel, float volume, float pitch) {
  if (!clip.audioClip) return;
  if (channel >= 0 && channel < ChannelCount()) {
    if (AudioChannel* c = m_channels[static_cast<size_t>(channel)].get()) c->PlayOneShot(clip, volume, pitch);
    return;
  }
  PlayClipAtPoint(clip, Engine::Vector3{});
}

void AudioManager::PlayClipAtPoint(const AudioClipReference& clip, Engine::Vector3) {
  if (!clip.audioClip) return;
  IDelegate* del = Delegate();
  Engine::AudioSystem* system = del ? del->GetAudioMixer() : nullptr;
  // Without a delegate or its mixer, the running audio system plays the clip; if that is null too,
  // nothing sounds.
  if (!system) system = AudioRuntime::System();
  if (system) system->PlayClipAtPoint(clip.audioClip, Engine::Vector3{}, 1.0f);
}

// Gives a live channel or throws, so callers need no null test. Asking for 5 when 3 exist reports
// "no channel 5 (there are 3)".
AudioChannel& AudioManager::ChannelAt(int channel) {
  if (channel < 0 || channel >= ChannelCount()) {
    throw std::out_of_range("audio manager: no channel " + std::to_string(channel) + " (there are " +
                            std::to_string(ChannelCount()) + ")");
  }
  AudioChannel* c = m_channels[static_cast<size_t>(channel)].get();
  if (!c) throw std::out_of_range("audio manager: channel " + std::to_string(channel) + " was destroyed");
  return *c;
}

void AudioManager::Stop(int channel) {
  if (channel < 0 || channel >= ChannelCount()) return;
  if (AudioChannel* c = m_channels[static_cast<size_t>(channel)].get()) c->Stop();
}

void AudioManager::StopClip(int channel) {
  if (channel < 0 || channel >= ChannelCount()) return;
  if (AudioChannel* c = m_channels[static_cast<size_t>(channel)].get()) c->StopClip();
}

void AudioManager::SetLooping(int channel, bool looping) { ChannelAt(channel).SetLooping(looping); }
AudioChannel* AudioManager::GetChannel(int channel) { return &ChannelAt(channel); }
Engine::AudioSource AudioManager::GetAudioSourceForChannel(int channel) { return ChannelAt(channel).GetAudioSource(); }
void AudioManager::SetChannelVolume(int channel, float volume) { ChannelAt(channel).SetVolume(volume); }
void AudioManager::PauseChannel(int channel, float time) { ChannelAt(channel).Pause(time); }
void AudioManager::UnpauseChannel(int channel, float time) { ChannelAt(channel).Unpause(time); }

void AudioManager::SetChannelVolumeInTime(int channel, float volume, float time) {
  // Looked up before the time is tested, so a bad channel number throws even for an immediate
  // change.
  AudioChannel& c = ChannelAt(channel);
  if (time <= 0.0f) {
    c.GetAudioSource().SetVolume(volume);
    return;
  }
  if (auto* host = TQCore::Utils::CoroutineHelper::Instance()) host->Run(FadeChannelVolume(Engine::Ref<AudioChannel>(&c), volume, time));
}

}  // namespace TQAudio
