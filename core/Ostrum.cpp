#include "core/Ostrum.h"

#include <chrono>

#include "core/CoreEvents.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/loop/application.h"
#include "engine/net/network_check.h"

using namespace TQCore;
using TQCore::SaveData::BucketBase;
using TQCore::SaveData::SimpleBucket;

namespace {

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Keys of the hub's own buckets.
constexpr const char* USE_STATS_BOOTS = "use_stats_boot_count";
constexpr const char* USE_STATS_PLAYS = "use_stats_play_count";
constexpr const char* USE_STATS_SESSIONS = "use_stats_session_count";
constexpr const char* USE_STATS_SESSION_MS = "use_stats_total_session_ms";
constexpr const char* USE_STATS_FIRST_BOOT = "use_stats_first_boot_ms";

void CreateHubBuckets(std::vector<std::unique_ptr<BucketBase>>& list) {
  auto add = [&list](const char* key, std::vector<std::string> keys) {
    list.push_back(std::make_unique<SimpleBucket>(key, std::move(keys)));
  };
  add("BUCKET_USE_STATS", {USE_STATS_BOOTS, USE_STATS_PLAYS, USE_STATS_SESSIONS, USE_STATS_SESSION_MS, USE_STATS_FIRST_BOOT});
  add("BUCKET_DEBUG", {"debug_level_override"});
  add("BUCKET_GAME_CORE", {"progress_manager_level_index", "progress_manager_stage_index"});
  // The cross-promotion service keeps its campaign rotation here.
  add("BUCKET_CORE", {"core_idfa_prompt_considered", "campaign_index_", "campaign_index_timestamp_"});
  add("BUCKET_AUDIO", {"MUSIC_ENABLED", "SFX_ENABLED"});
  add("BUCKET_HAPTICS", {"haptic_enabled"});
  add("BUCKET_ANALYTICS_PROVIDER", {"analytics_provider_user_id"});
  add("BUCKET_ANALYTICS", {"analytics_session_count"});
  add("BUCKET_ATTRIBUTION", {"attribution_last_level_reported"});
  add("BUCKET_DEVICE", {"device_first_seen_ms"});
}

}  // namespace

// Runs the hub's per-frame work (web-image requests, the back key) from the frame loop.
class HubTicker : public Engine::EngineSystem {
 public:
  void AfterUpdate() override {
    if (auto* w = Ostrum::WebImages()) w->Tick();
    if (Engine::Input::GetKeyDown(Engine::KeyCode::Escape) || Engine::Input::GetKeyDown(Engine::KeyCode::Back))
      TQCore::CoreEvents::SystemBackPressed.Send();
  }
};

namespace TQCore {

void WebImageService::Request(const std::string& url, Done, Failed failed, Progress, const std::string& cancelKey, float) {
  m_pending.push_back({url, cancelKey, std::move(failed)});
}

void WebImageService::Cancel(const std::string& cancelKey) {
  std::erase_if(m_pending, [&](const Pending& p) { return p.key == cancelKey; });
}

void WebImageService::Tick() {
  auto due = std::move(m_pending);
  m_pending.clear();
  for (auto& p : due)
    if (p.failed) p.failed(p.url, "image downloads are not available in this build");
}

void InfoPopUpService::Show(std::function<void()> closedCallback, const std::string& overrideBodyText) {
  Engine::Log::Info("information: ", overrideBodyText.empty() ? std::string("(default text)") : overrideBodyText);
  if (closedCallback) closedCallback();
}

UseStatsManager::UseStatsManager(int64_t sessionStartMs) : m_sessionStartMs(sessionStartMs) {}

void UseStatsManager::Init() {
  auto* store = Ostrum::SaveData();
  if (!store) return;
  int32_t boots = store->Get<int32_t>(USE_STATS_BOOTS, 0, "");
  m_firstBoot = boots == 0;
  store->Set<int32_t>(USE_STATS_BOOTS, boots + 1, "");
  store->Set<int32_t>(USE_STATS_SESSIONS, store->Get<int32_t>(USE_STATS_SESSIONS, 0, "") + 1, "");
  if (m_firstBoot) store->Set<int64_t>(USE_STATS_FIRST_BOOT, m_sessionStartMs, "");
}

void UseStatsManager::RecordNewPlay() {
  if (auto* store = Ostrum::SaveData()) store->Set<int32_t>(USE_STATS_PLAYS, store->Get<int32_t>(USE_STATS_PLAYS, 0, "") + 1, "");
}

void UseStatsManager::OnPause(bool paused, int64_t nowMs) {
  auto* store = Ostrum::SaveData();
  if (!store) return;
  if (paused) {
    int64_t total = store->Get<int64_t>(USE_STATS_SESSION_MS, 0, "");
    store->Set<int64_t>(USE_STATS_SESSION_MS, total + std::max<int64_t>(0, nowMs - m_sessionStartMs), "");
    m_sessionStartMs = nowMs;
  } else {
    // Resuming starts a new session.
    m_sessionStartMs = nowMs;
    store->Set<int32_t>(USE_STATS_SESSIONS, store->Get<int32_t>(USE_STATS_SESSIONS, 0, "") + 1, "");
  }
}

int32_t UseStatsManager::bootCount() const {
  auto* s = Ostrum::SaveData();
  return s ? s->Get<int32_t>(USE_STATS_BOOTS, 0, "") : 0;
}
int32_t UseStatsManager::playCount() const {
  auto* s = Ostrum::SaveData();
  return s ? s->Get<int32_t>(USE_STATS_PLAYS, 0, "") : 0;
}

void CoreAccess::SaveBucketData() {
  if (m_store) m_store->SaveBucketData();
  if (auto* a = Ostrum::Analytics()) a->Flush();
}

// A pointer index is a mouse button on the desktop and a finger on a touch screen.
bool CoreAccess::GetMouseButtonDown(int finger) const {
  return Engine::Input::GetMouseButtonDown(finger) || Engine::Input::GetFingerDown(finger);
}
bool CoreAccess::GetMouseButton(int finger) const { return Engine::Input::GetMouseButton(finger) || Engine::Input::GetFinger(finger); }
bool CoreAccess::GetMouseButtonUp(int finger) const {
  return Engine::Input::GetMouseButtonUp(finger) || Engine::Input::GetFingerUp(finger);
}

bool CoreAccess::TryShowIDFAUsingTimeBomb() {
  Set<bool>("core_idfa_prompt_considered", true, "");
  return false;
}

bool CoreAccess::IsInAirplaneMode() const { return !Engine::Net::HasNetworkInterface(); }
bool CoreAccess::CheckCanPlay(const std::function<void()>&) const { return !IsInAirplaneMode(); }

void CoreAccess::ShowPopUpInfo(std::function<void()> closedCallback, const std::string& overrideBodyText) {
  m_info->Show(std::move(closedCallback), overrideBodyText);
}

}  // namespace TQCore

Ostrum::Ostrum() = default;
Ostrum::~Ostrum() {
  if (m_ticker) Engine::Application::Get().RemoveSystem(m_ticker.get());
}

Ostrum& Ostrum::Create(const HubSettings& settings) {
  s_hub = std::make_unique<Ostrum>();
  s_hub->m_settings = settings;
  return *s_hub;
}

void Ostrum::Destroy() { s_hub.reset(); }

void Ostrum::CreateSaveData(const std::function<void(std::vector<std::unique_ptr<BucketBase>>&)>& projectBuckets) {
  std::error_code ec;
  std::filesystem::create_directories(m_settings.dataFolder, ec);
  m_prefs = std::make_unique<Engine::PrefStore>(m_settings.dataFolder / std::string(Engine::PREF_STORE_FILE_NAME));
  m_prefs->Load();
  std::vector<std::unique_ptr<BucketBase>> buckets;
  CreateHubBuckets(buckets);
  if (projectBuckets) projectBuckets(buckets);
  m_saveData = std::make_unique<SaveData::SaveDataManager>(*m_prefs, std::move(buckets));
}

void Ostrum::CreateUseStats(int64_t sessionStartMs) {
  m_useStats = std::make_unique<UseStatsManager>(sessionStartMs);
  m_useStats->Init();
}

void Ostrum::CreateWebResources() {
  m_webImages = std::make_unique<WebImageService>();
  m_ticker = std::make_unique<HubTicker>();
  Engine::Application::Get().AddSystem(m_ticker.get());
}

void Ostrum::CreateCoreAccess() { m_core = std::make_unique<CoreAccess>(m_saveData.get()); }
void Ostrum::CreateGameCore() { m_gameCore = std::make_unique<GameCoreAccess>(); }
void Ostrum::CreateAnalytics() {
  m_analytics = std::make_unique<Analytics::AnalyticsAccess>(m_settings.dataFolder.empty() ? std::filesystem::path()
                                                                                             : m_settings.dataFolder / ANALYTICS_FILE);
}

Ostrum& Ostrum::StartAll(const HubSettings& settings) {
  Ostrum& hub = Create(settings);
  hub.CreateSaveData(&SaveData::ProjectSaveDataInterface::CreateProjectBuckets);
  hub.CreateUseStats(NowMs());
  hub.CreateWebResources();
  hub.CreateCoreAccess();
  hub.CreateGameCore();
  hub.CreateAnalytics();
  return hub;
}

void Ostrum::OnPause(bool paused) {
  if (m_useStats) m_useStats->OnPause(paused, NowMs());
  if (!paused) return;  // a resume writes nothing
  if (m_saveData) m_saveData->SaveBucketData();
  if (m_analytics) m_analytics->Flush();
}

void Ostrum::OnQuit() {
  if (m_useStats) m_useStats->OnPause(true, NowMs());
  if (m_saveData) m_saveData->SaveBucketData();
  if (m_analytics) m_analytics->Flush(true);
}
