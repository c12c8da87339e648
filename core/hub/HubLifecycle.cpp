/*
 * Drives the hub through start-up, pause, resume and quit, and reports each step to the listener
 * by role. StartUp creates the hub first, then adds its parts in an order where later ones can
 * rely on earlier ones, such as saved values before use statistics. Pause and Quit do nothing
 * without a hub, and both update the session time before the store is written.
 */
#include "core/hub/HubLifecycle.h"

#include <chrono>
#include <string>

#include "core/Analytics.h"
#include "core/Ostrum.h"
#include "core/SaveData.h"
#include "core/hub/AttributionManager.h"
#include "core/hub/DeviceSettingsManager.h"
#include "core/hub/HubListener.h"
#include "core/hub/HubService.h"
#include "core/hub/UseStatsManager.h"

namespace TQCore {

namespace {

// Wall-clock milliseconds since the epoch, so the value can be saved and compared across runs, but
// it can jump when the system clock is changed.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The roles under which the hub's own steps reach the listener.
constexpr const char* SAVE_DATA = "save_data";
constexpr const char* USE_STATS = "use_stats";
constexpr const char* WEB_RESOURCES = "web_resources";
constexpr const char* CORE = "core";
constexpr const char* GAME_CORE = "game_core";
constexpr const char* ANALYTICS = "analytics";

}  // namespace

Ostrum& HubLifecycle::StartUp(const HubSettings& settings) {
  return StartUp(settings, &SaveData::ProjectSaveDataInterface::CreateProjectBuckets);
}

Ostrum& HubLifecycle::StartUp(const HubSettings& settings, const ProjectBuckets& projectBuckets) {
  // Read once, so a listener set while start-up is running hears nothing until the next lifecycle
  // call.
  HubListener* listener = s_listener;
  auto started = [listener](const std::string& role) {
    if (listener) listener->Started(role);
  };
  Ostrum& hub = Ostrum::Create(settings);
  auto add = [&hub, &started](std::unique_ptr<HubService> s) {
    s->Initialise();
    // The role must be reported before the move below, which leaves s empty. Initialise has also
    // run by now, so a service can't find itself in the hub while initialising.
    started(s->role());
    hub.AddService(std::move(s));
  };
  auto service = [&add](const char* role) { add(std::make_unique<HubService>(role)); };

  // 1: the location-data bridge, then the in-game debugger.
  service("location_bridge");
  service("debugger");
  // 2: the core.
  hub.CreateSaveData(projectBuckets);
  started(SAVE_DATA);
  // Needs the saved values from the step above, because the statistics keep their counters there
  // and skip counting without a store.
  hub.CreateUseStats(NowMs());
  started(USE_STATS);
  service("app_notifications");
  add(std::make_unique<DeviceSettingsManager>());
  service("core_ui");
  service("input");
  service("network_settings");
  service("idfa");
  hub.CreateWebResources();
  started(WEB_RESOURCES);
  hub.CreateCoreAccess();
  started(CORE);
  // 3: the game core (progress counters).
  hub.CreateGameCore();
  started(GAME_CORE);
  // 4: analytics and the services around it.
  hub.CreateAnalytics();
  started(ANALYTICS);
  service("consent");
  add(std::make_unique<AttributionManager>());
  service("splash");
  service("ads");
  service("cross_promotion");
  // The notifications start again once the cross promotion is there.
  if (HubService* notifications = hub.FindService("app_notifications")) {
    // The second Initialise means a listener hears "app_notifications" started twice, and the
    // service must tolerate being initialised again.
    notifications->Initialise();
    started(notifications->role());
  }
  service("market");
  service("rating");
  service("crash_reporter");
  service("local_push");
  return hub;
}

void HubLifecycle::Pause(bool paused) {
  Ostrum* hub = Ostrum::Instance();
  if (!hub) return;
  HubListener* listener = s_listener;
  auto tell = [listener, paused](const std::string& role) {
    if (listener) listener->Paused(role, paused);
  };
  auto tellService = [hub, &tell](const char* role) {
    // Only the listener is told; the service itself gets no call. A role the hub doesn't hold is
    // passed over.
    if (hub->FindService(role)) tell(role);
  };
  tellService("crash_reporter");
  tellService("local_push");
  const int64_t now = NowMs();
  UseStatsManager* stats = Ostrum::UseStats();
  if (stats && paused) {
    // On a pause this comes before the store is saved, so the session time just added is part of
    // what gets written.
    stats->OnPause(true, now);
    tell(USE_STATS);
  }
  tellService("attribution");
  if (auto* a = Ostrum::Analytics()) {
    if (paused) a->Flush();
    tell(ANALYTICS);
  }
  if (auto* store = Ostrum::SaveData()) {
    if (paused) store->SaveBucketData();  // a resume writes nothing
    tell(SAVE_DATA);
  }
  if (stats && !paused) {
    // On a resume the statistics come last, after analytics and the store have been reported. The
    // new session count stays in memory until a later save.
    stats->OnPause(false, now);
    tell(USE_STATS);
  }
}

void HubLifecycle::Quit() {
  Ostrum* hub = Ostrum::Instance();
  if (!hub) return;
  HubListener* listener = s_listener;
  auto tell = [listener](const std::string& role) {
    if (listener) listener->Quit(role);
  };
  for (const auto& s : hub->services()) tell(s->role());
  if (auto* stats = Ostrum::UseStats()) {
    // Quitting closes the session as a pause does. After an earlier pause only the time since then
    // is added, so nothing is counted twice.
    stats->OnPause(true, NowMs());
    tell(USE_STATS);
  }
  if (auto* store = Ostrum::SaveData()) {
    store->SaveBucketData();
    tell(SAVE_DATA);
  }
  if (auto* a = Ostrum::Analytics()) {
    a->Flush(true);
    tell(ANALYTICS);
  }
}

}  // namespace TQCore
