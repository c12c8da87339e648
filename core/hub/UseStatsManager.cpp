/*
 * Counts boots, sessions, plays and session time by reading a counter from the store, raising it
 * and writing it back. Only the session's start and the first-boot flag live in memory. Init
 * belongs once in a launch, since each call counts another boot.
 */
#include "core/hub/UseStatsManager.h"

#include <algorithm>

namespace TQCore {

UseStatsManager::UseStatsManager(int64_t sessionStartMs, SaveData::SaveDataManager* store)
    : m_sessionStartMs(sessionStartMs), m_store(store) {}

void UseStatsManager::Init() {
  if (!m_store) return;
  int32_t boots = m_store->Get<int32_t>(BOOTS_KEY, 0, "");
  // Taken before the count is raised. It stays true for the whole first run, although bootCount()
  // then returns 1.
  m_firstBoot = boots == 0;
  m_store->Set<int32_t>(BOOTS_KEY, boots + 1, "");
  m_store->Set<int32_t>(SESSIONS_KEY, m_store->Get<int32_t>(SESSIONS_KEY, 0, "") + 1, "");
  if (m_firstBoot) m_store->Set<int64_t>(FIRST_BOOT_KEY, m_sessionStartMs, "");
}

void UseStatsManager::RecordNewPlay() {
  if (m_store) m_store->Set<int32_t>(PLAYS_KEY, m_store->Get<int32_t>(PLAYS_KEY, 0, "") + 1, "");
}

void UseStatsManager::OnPause(bool paused, int64_t nowMs) {
  if (!m_store) return;
  if (paused) {
    int64_t total = m_store->Get<int64_t>(SESSION_MS_KEY, 0, "");
    // A clock that was set back adds 0. With a start of 1000 and a pause at 6000 the total grows
    // by 5000; the start then moves to 6000, so a second pause does not count that time again.
    m_store->Set<int64_t>(SESSION_MS_KEY, total + std::max<int64_t>(0, nowMs - m_sessionStartMs), "");
    m_sessionStartMs = nowMs;
  } else {
    // Resuming starts a new session.
    m_sessionStartMs = nowMs;
    m_store->Set<int32_t>(SESSIONS_KEY, m_store->Get<int32_t>(SESSIONS_KEY, 0, "") + 1, "");
  }
}

int32_t UseStatsManager::bootCount() const {
  return m_store ? m_store->Get<int32_t>(BOOTS_KEY, 0, "") : 0;
}
int32_t UseStatsManager::playCount() const {
  return m_store ? m_store->Get<int32_t>(PLAYS_KEY, 0, "") : 0;
}

}  // namespace TQCore
