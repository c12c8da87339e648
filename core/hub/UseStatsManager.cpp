/*
 * Keeps counts of boots, plays and sessions and the total session time in the saved values. Init
 * counts the boot and its first session; after that OnPause adds elapsed time on a pause and
 * counts a new session on a resume. Without a store nothing is counted.
 */
#include "core/hub/UseStatsManager.h"

#include <algorithm>

#include "core/Ostrum.h"
#include "core/SaveData.h"

namespace TQCore {

UseStatsManager::UseStatsManager(int64_t sessionStartMs) : m_sessionStartMs(sessionStartMs) {}

void UseStatsManager::Init() {
  auto* store = Ostrum::SaveData();
  if (!store) return;
  int32_t boots = store->Get<int32_t>(BOOTS_KEY, 0, "");
  // Must be decided before the count is raised: a stored 0 means first boot and becomes 1, and
  // only then is the first-boot time written.
  m_firstBoot = boots == 0;
  store->Set<int32_t>(BOOTS_KEY, boots + 1, "");
  store->Set<int32_t>(SESSIONS_KEY, store->Get<int32_t>(SESSIONS_KEY, 0, "") + 1, "");
  if (m_firstBoot) store->Set<int64_t>(FIRST_BOOT_KEY, m_sessionStartMs, "");
}

void UseStatsManager::RecordNewPlay() {
  if (auto* store = Ostrum::SaveData()) store->Set<int32_t>(PLAYS_KEY, store->Get<int32_t>(PLAYS_KEY, 0, "") + 1, "");
}

void UseStatsManager::OnPause(bool paused, int64_t nowMs) {
  auto* store = Ostrum::SaveData();
  if (!store) return;
  if (paused) {
    int64_t total = store->Get<int64_t>(SESSION_MS_KEY, 0, "");
    // Started at 1000 and paused at 4000, this adds 3000. A clock set back adds 0 rather than
    // reducing the total.
    store->Set<int64_t>(SESSION_MS_KEY, total + std::max<int64_t>(0, nowMs - m_sessionStartMs), "");
    // Moving the start forward keeps a second pause without a resume from adding the same stretch
    // again.
    m_sessionStartMs = nowMs;
  } else {
    // Resuming starts a new session.
    m_sessionStartMs = nowMs;
    store->Set<int32_t>(SESSIONS_KEY, store->Get<int32_t>(SESSIONS_KEY, 0, "") + 1, "");
  }
}

int32_t UseStatsManager::bootCount() const {
  auto* s = Ostrum::SaveData();
  return s ? s->Get<int32_t>(BOOTS_KEY, 0, "") : 0;
}
int32_t UseStatsManager::playCount() const {
  auto* s = Ostrum::SaveData();
  return s ? s->Get<int32_t>(PLAYS_KEY, 0, "") : 0;
}

}  // namespace TQCore
