/*
 * Builds the one hub object in separate steps and takes it down again. CreateSaveData has to run
 * before CreateUseStats and CreateCoreAccess, because both are handed the raw m_saveData pointer
 * as it stands at that moment. Per-frame work reaches the hub through a ticker registered with the
 * application, which looks the hub up through its static accessors.
 */
#include "core/Ostrum.h"

#include "core/Analytics.h"
#include "core/CoreEvents.h"
#include "core/SaveData.h"
#include "core/hub/CoreAccess.h"
#include "core/hub/GameCoreAccess.h"
#include "core/hub/HubService.h"
#include "core/hub/UseStatsManager.h"
#include "core/hub/WebImageService.h"
#include "engine/input/input.h"
#include "engine/loop/application.h"
#include "engine/prefs/pref_store.h"

using namespace TQCore;
using TQCore::SaveData::BucketBase;
using TQCore::SaveData::SimpleBucket;

namespace {

void CreateHubBuckets(std::vector<std::unique_ptr<BucketBase>>& list) {
  auto add = [&list](const char* key, std::vector<std::string> keys) {
    list.push_back(std::make_unique<SimpleBucket>(key, std::move(keys)));
  };
  add("BUCKET_USE_STATS", {UseStatsManager::BOOTS_KEY, UseStatsManager::PLAYS_KEY, UseStatsManager::SESSIONS_KEY,
                           UseStatsManager::SESSION_MS_KEY, UseStatsManager::FIRST_BOOT_KEY});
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
    // Either key counts, and the shared condition sends one event even if both go down in the same
    // frame.
    if (Engine::Input::GetKeyDown(Engine::KeyCode::Escape) || Engine::Input::GetKeyDown(Engine::KeyCode::Back))
      TQCore::CoreEvents::SystemBackPressed.Send();
  }
};

Ostrum::Ostrum() = default;
Ostrum::~Ostrum() {
  // The application was given a raw pointer, so the ticker is withdrawn before m_ticker frees it.
  // It is null if CreateWebResources never ran.
  if (m_ticker) Engine::Application::Get().RemoveSystem(m_ticker.get());
}

Ostrum& Ostrum::Create(const HubSettings& settings) {
  // Assigning here also destroys any hub that already existed.
  s_hub = std::make_unique<Ostrum>();
  s_hub->m_settings = settings;
  return *s_hub;
}

void Ostrum::Destroy() { s_hub.reset(); }

// Searches in the order the services were added, so the earliest wins if two share a role.
HubService* Ostrum::FindService(const std::string& role) const {
  for (const auto& s : m_services)
    if (s->role() == role) return s.get();
  return nullptr;
}

void Ostrum::AddService(std::unique_ptr<HubService> service) { m_services.push_back(std::move(service)); }

void Ostrum::CreateSaveData(const std::function<void(std::vector<std::unique_ptr<BucketBase>>&)>& projectBuckets) {
  std::error_code ec;
  // With the error code overload a folder that cannot be made does not throw, and start-up carries
  // on.
  std::filesystem::create_directories(m_settings.dataFolder, ec);
  m_prefs = std::make_unique<Engine::PrefStore>(m_settings.dataFolder / std::string(Engine::PREF_STORE_FILE_NAME));
  m_prefs->Load();
  std::vector<std::unique_ptr<BucketBase>> buckets;
  CreateHubBuckets(buckets);
  if (projectBuckets) projectBuckets(buckets);
  // The manager receives the store by reference. m_prefs is declared before m_saveData, so it is
  // destroyed after it.
  m_saveData = std::make_unique<SaveData::SaveDataManager>(*m_prefs, std::move(buckets));
}

void Ostrum::CreateUseStats(int64_t sessionStartMs) {
  m_useStats = std::make_unique<UseStatsManager>(sessionStartMs, m_saveData.get());
  m_useStats->Init();
}

void Ostrum::CreateWebResources() {
  m_webImages = std::make_unique<WebImageService>();
  m_ticker = std::make_unique<HubTicker>();
  Engine::Application::Get().AddSystem(m_ticker.get());
}

void Ostrum::CreateCoreAccess() {
  // Analytics is looked up at each call, not captured, so the callback does nothing while there is
  // none. Flush runs with its default argument, leaving records kept without a key open.
  m_core = std::make_unique<CoreAccess>(m_saveData.get(), [] {
    if (auto* a = Analytics()) a->Flush();
  });
}
void Ostrum::CreateGameCore() { m_gameCore = std::make_unique<GameCoreAccess>(); }
void Ostrum::CreateAnalytics() {
  // An empty folder must stay an empty path, which keeps lines in memory; joining it would give
  // plain "analytics.jsonl" in the working directory.
  m_analytics = std::make_unique<Analytics::AnalyticsAccess>(m_settings.dataFolder.empty() ? std::filesystem::path()
                                                                                             : m_settings.dataFolder / ANALYTICS_FILE);
}
