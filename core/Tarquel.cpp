/*
 * Passes the game's static calls on to the hub's services and keeps no state of its own. A service
 * is looked up through Ostrum, or through the coroutine host for timers, at the moment of the call
 * and tested for null, so a missing one gives a fallback result. Timers become coroutines that the
 * shared host runs. Advert requests reach no service: they send events and call straight back.
 */
#include "core/Tarquel.h"

#include "core/Analytics.h"
#include "core/CoreEvents.h"
#include "core/CoroutineHelper.h"
#include "core/audio/AudioAccess.h"
#include "core/audio/HapticsAccess.h"
#include "core/hub/GameCoreAccess.h"
#include "core/hub/UseStatsManager.h"
#include "engine/base/random.h"

namespace {

// The callback is taken by value so that the coroutine's frame owns it; a reference would dangle
// once Invoke has returned and the wait is still running.
Engine::Routine DelayThen(float delay, Tarquel::Callback action) {
  co_await Engine::WaitForSeconds(delay);
  if (action) action();
}

// With delay 1, rate 2 and 3 repetitions, the action runs at about 1, 3 and 5 seconds and the
// routine ends at about 7, since the last run is followed by a wait too.
Engine::Routine Repeat(Tarquel::Callback action, float delay, float repeatRate, int repetitions) {
  co_await Engine::WaitForSeconds(delay);
  for (;;) {
    if (action) action();
    // Counted down before the test for zero: a start of 1 stops after one run, while a start of 0
    // is already -1 at the test and goes on.
    --repetitions;
    co_await Engine::WaitForSeconds(repeatRate);
    if (repetitions == 0) break;
  }
}

// Listeners of AdvertStarted run before those of AdvertShown, and only the second event carries
// the location. Both are sent before the caller's callback runs.
void AdvertShown(const std::string& location) {
  TQCore::CoreEvents::AdvertStarted.Send();
  TQCore::CoreEvents::AdvertShown.Send(location);
}

// Null when either the game core or its progress manager is missing, so the callers below need one
// test only.
TQGameCore::Progress::ProgressManager* Progress() {
  auto* gc = Ostrum::GameCore();
  return gc ? gc->ProgressManager() : nullptr;
}

}  // namespace

// The default counts as the old value when nothing is stored: default 5 and increment 2 store and
// return 7. Without a hub the sum is still returned but not kept, so the next call starts from the
// default again. The new value reaches the device at the next save.
int32_t Tarquel::IncrementAndSetInt(const std::string& bucketKey, int32_t defaultValue, const std::string& subKey,
                                    int32_t increment) {
  int32_t v = GetInt(bucketKey, defaultValue, subKey) + increment;
  SetInt(bucketKey, v, subKey);
  return v;
}

void Tarquel::Save() {
  if (auto* core = Ostrum::Core()) core->SaveBucketData();
}

void Tarquel::StartStage(int stageNumber) {
  if (auto* p = Progress()) p->StartStage(stageNumber);
}
void Tarquel::FailStage(int score, int stageNumber) {
  if (auto* p = Progress()) p->FailStage(score, stageNumber);
}
// False means either that the level is not finished yet or that there is no progress manager.
bool Tarquel::CompleteStage(int levelSize, int score, int stageNumber) {
  auto* p = Progress();
  return p && p->CompleteStage(levelSize, score, stageNumber);
}
int Tarquel::CurrentLevel() {
  auto* p = Progress();
  return p ? p->CurrentLevel() : 0;
}
int Tarquel::CurrentStage() {
  auto* p = Progress();
  return p ? p->CurrentStage() : 0;
}

// Advertising is inert: every request completes at once as if it had been watched. The audio
// hears the advert start and end, as it would around a real one, before the game goes on.
void Tarquel::ShowRewardAd(const std::string& location, const Callback& success, const Callback&) {
  // The events go out first, so their listeners have been told of the advert before the reward is
  // given. The failure callback is left unnamed because no path here runs it.
  AdvertShown(location);
  if (success) success();
}
void Tarquel::ShowInterstitialAd(const std::string& location, const Callback& finished) {
  AdvertShown(location);
  if (finished) finished();
}

void Tarquel::IncreaseRewardAdOfferedCount() {
  if (auto* a = Ostrum::Analytics()) a->GetOrJoinEvent<TQCore::Analytics::RewardAdOfferedSchema>()->OfferedCount += 1;
}

// Without a hub play is allowed, and closeCallback is not run.
bool Tarquel::CheckCanPlay(const Callback& closeCallback) {
  auto* core = Ostrum::Core();
  return core ? core->CheckCanPlay(closeCallback) : true;
}
bool Tarquel::IsInAirplaneMode() {
  auto* core = Ostrum::Core();
  return core && core->IsInAirplaneMode();
}
void Tarquel::ShowPopUpInfo(Callback closedCallback, const std::string& overrideBodyText) {
  if (auto* core = Ostrum::Core()) core->ShowPopUpInfo(std::move(closedCallback), overrideBodyText);
}
void Tarquel::RecordNewPlay() {
  if (auto* u = Ostrum::UseStats()) u->RecordNewPlay();
}

// Without a host the action is dropped and the returned handle is an empty one.
Engine::RoutineHandle Tarquel::Invoke(Callback action, float delay) {
  auto* host = TQCore::Utils::CoroutineHelper::Instance();
  return host ? host->Run(DelayThen(delay, std::move(action))) : Engine::RoutineHandle{};
}

Engine::RoutineHandle Tarquel::InvokeRepeating(Callback action, float delay, float repeatRate, int repetitions) {
  auto* host = TQCore::Utils::CoroutineHelper::Instance();
  return host ? host->Run(Repeat(std::move(action), delay, repeatRate, repetitions)) : Engine::RoutineHandle{};
}

// Same body as PlayMusic; the two differ in the default channel their declarations give. The
// channel moves to second place in the manager's Play.
void Tarquel::PlaySFX(const AudioClipReference& clipRef, uint64_t delay, bool force, bool looping, Callback callback,
                      int channel, float pitch) {
  if (auto* audio = Ostrum::Audio()) audio->Play(clipRef, channel, delay, force, looping, std::move(callback), pitch);
}

void Tarquel::PlayMusic(const AudioClipReference& clipRef, uint64_t delay, bool force, bool looping, Callback callback,
                        int channel, float pitch) {
  if (auto* audio = Ostrum::Audio()) audio->Play(clipRef, channel, delay, force, looping, std::move(callback), pitch);
}

void Tarquel::PlayOneShotSFX(const AudioClipReference& clip, float volume, int channel, float pitch) {
  // Volume and channel swap places here. Both are plain numbers that convert silently, so a wrong
  // order would still compile.
  if (auto* audio = Ostrum::Audio()) audio->PlayOneShot(clip, channel, volume, pitch);
}

void Tarquel::PlayRandomOneShotSFX(const std::vector<AudioClipReference>& clips, float volume, int channel, float pitch) {
  // Returns before drawing, so an empty list leaves the shared random stream where it was.
  if (clips.empty()) return;
  // The indexing below relies on the upper bound being exclusive: three clips must give 0, 1 or 2.
  const int index = Engine::Random::Range(0, static_cast<int32_t>(clips.size()));
  PlayOneShotSFX(clips[static_cast<size_t>(index)], volume, channel, pitch);
}

void Tarquel::PlayRandomOneShotSFX(const std::vector<AudioClipReference>& clips, float volumeMin, float volumeMax,
                                   int channel, float pitchMin, float pitchMax) {
  if (clips.empty()) return;
  const int index = Engine::Random::Range(0, static_cast<int32_t>(clips.size()));
  // Separate statements fix the order of the draws; as arguments of one call they could be
  // evaluated in any order, and the same stream would give different sounds.
  const float volume = Engine::Random::Range(volumeMin, volumeMax);
  const float pitch = Engine::Random::Range(pitchMin, pitchMax);
  PlayOneShotSFX(clips[static_cast<size_t>(index)], volume, channel, pitch);
}

void Tarquel::StopSFX(int channel) {
  if (auto* audio = Ostrum::Audio()) audio->Stop(channel);
}

void Tarquel::StopSFXClip(int channel) {
  if (auto* audio = Ostrum::Audio()) audio->StopClip(channel);
}

Engine::Component* Tarquel::GetChannel(int channel) {
  auto* audio = Ostrum::Audio();
  return audio ? audio->GetChannel(channel) : nullptr;
}

void Tarquel::SetChannelVolume(int channel, float volume) {
  if (auto* audio = Ostrum::Audio()) audio->SetChannelVolume(channel, volume);
}

void Tarquel::SetChannelVolumeInTime(int channel, float volume, float time) {
  if (auto* audio = Ostrum::Audio()) audio->SetChannelVolumeInTime(channel, volume, time);
}

void Tarquel::TriggerHaptics(HapticType type) {
  if (auto* haptics = Ostrum::Haptics()) haptics->Trigger(type);
}

void Tarquel::TriggerHapticsBurst(int hapticBurstAmount, float timeBetweenHapticsBurst, HapticType hapticType,
                                  bool useRealTime, Callback onComplete) {
  if (auto* haptics = Ostrum::Haptics()) {
    // onComplete is moved only on this branch, so the other one still holds it intact.
    haptics->TriggerBurst(hapticBurstAmount, timeBetweenHapticsBurst, hapticType, useRealTime, std::move(onComplete));
  } else if (onComplete) {
    // Whoever waits for the burst's end must not wait for ever.
    onComplete();
  }
}
