#pragma once
// Use statistics: boots, plays and session time, kept in the hub's own bucket.

#include <cstdint>

#include "core/SaveData.h"

namespace TQCore {

class UseStatsManager {
 public:
  // The keys of the bucket "BUCKET_USE_STATS".
  static constexpr const char* BOOTS_KEY = "use_stats_boot_count";
  static constexpr const char* PLAYS_KEY = "use_stats_play_count";
  static constexpr const char* SESSIONS_KEY = "use_stats_session_count";
  static constexpr const char* SESSION_MS_KEY = "use_stats_total_session_ms";
  static constexpr const char* FIRST_BOOT_KEY = "use_stats_first_boot_ms";

  /// Without a store (null) nothing is counted.
  UseStatsManager(int64_t sessionStartMs, SaveData::SaveDataManager* store);
  void Init();
  bool IsFirstBoot() const { return m_firstBoot; }
  void RecordNewPlay();
  void OnPause(bool paused, int64_t nowMs);
  int32_t bootCount() const;
  int32_t playCount() const;

 private:
  int64_t m_sessionStartMs;
  SaveData::SaveDataManager* m_store;
  bool m_firstBoot = false;
};

}  // namespace TQCore
