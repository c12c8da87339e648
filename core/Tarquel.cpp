#include "core/Tarquel.h"

#include "core/CoroutineHelper.h"

namespace {

Engine::Routine DelayThen(float delay, Tarquel::Callback action) {
  co_await Engine::WaitForSeconds(delay);
  if (action) action();
}

Engine::Routine Repeat(Tarquel::Callback action, float delay, float repeatRate, int repetitions) {
  co_await Engine::WaitForSeconds(delay);
  for (;;) {
    if (action) action();
    --repetitions;
    co_await Engine::WaitForSeconds(repeatRate);
    if (repetitions == 0) break;
  }
}

TQGameCore::Progress::ProgressManager* Progress() {
  auto* gc = Ostrum::GameCore();
  return gc ? gc->ProgressManager() : nullptr;
}

}  // namespace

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

// Advertising is inert: every request completes at once as if it had been watched.
void Tarquel::ShowRewardAd(const std::string&, const Callback& success, const Callback&) {
  if (success) success();
}
void Tarquel::ShowInterstitialAd(const std::string&, const Callback& finished) {
  if (finished) finished();
}

void Tarquel::IncreaseRewardAdOfferedCount() {
  if (auto* a = Ostrum::Analytics()) a->GetOrJoinEvent<TQCore::Analytics::RewardAdOfferedSchema>()->OfferedCount += 1;
}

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

Engine::RoutineHandle Tarquel::Invoke(Callback action, float delay) {
  auto* host = TQCore::Utils::CoroutineHelper::Instance();
  return host ? host->Run(DelayThen(delay, std::move(action))) : Engine::RoutineHandle{};
}

Engine::RoutineHandle Tarquel::InvokeRepeating(Callback action, float delay, float repeatRate, int repetitions) {
  auto* host = TQCore::Utils::CoroutineHelper::Instance();
  return host ? host->Run(Repeat(std::move(action), delay, repeatRate, repetitions)) : Engine::RoutineHandle{};
}
