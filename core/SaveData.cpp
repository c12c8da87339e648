/*
 * Keeps saved values in bucket tables in memory and moves them to and from the preference store.
 * The manager's constructor maps registered keys and storage keys to their buckets, then loads and
 * migrates. Reads and changes find the bucket by its registered key and work on its table; a
 * change only sets that bucket's save flag. SaveBucketData writes the flagged buckets and flushes
 * the store. A stored value that cannot be decoded is copied aside, if a name is free, before the
 * caller gets the default.
 */
#include "core/SaveData.h"

#include <charconv>
#include <cstdint>

#include "engine/base/log.h"
#include "engine/prefs/packed_json.h"
#include "engine/prefs/pref_store.h"

namespace TQCore::SaveData {

void BucketBase::AddKeys(std::map<std::string, BucketBase*>& dictionary) {
  // When two buckets register the same key, the later one takes it over.
  for (const auto& k : RegisteredKeys()) dictionary[k] = this;
}

// The pointer leads into the bucket's own table, so it must not be used after the entry is erased.
const Json* BucketBase::Find(const std::string& entryKey) const {
  auto it = m_data.find(entryKey);
  return it == m_data.end() ? nullptr : &*it;
}

void BucketBase::Put(const std::string& entryKey, Json value) {
  m_data[entryKey] = std::move(value);
  m_needsSaveToDisk = true;
}

void BucketBase::Erase(const std::string& entryKey) {
  // Erasing an absent key leaves the flag alone, so it causes no needless write.
  if (m_data.erase(entryKey)) m_needsSaveToDisk = true;
}

bool ValueCodec<int64_t>::From(const Json& j, int64_t& out) {
  // Unsigned numbers come first because is_number_integer accepts them too, and
  // 9223372036854775808 would then wrap to a negative value instead of being refused.
  if (j.is_number_unsigned()) {
    if (j.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return false;
    out = static_cast<int64_t>(j.get<uint64_t>());
    return true;
  }
  if (j.is_number_integer()) {
    out = j.get<int64_t>();
    return true;
  }
  if (!j.is_string()) return false;
  const std::string& s = j.get_ref<const std::string&>();
  int64_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be used up: "12" gives 12, while "12x" and an empty text are refused and
  // leave out untouched.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  out = v;
  return true;
}

SaveDataManager::SaveDataManager(Engine::PrefStore& store, std::vector<std::unique_ptr<BucketBase>> buckets)
    : m_store(store), m_buckets(std::move(buckets)) {
  // Registering, loading and migrating are three separate passes. Migrate may set a value in
  // another bucket, and a bucket loaded after that would replace its table and lose the value.
  for (auto& b : m_buckets) {
    b->AddKeys(m_keyBucketDict);
    m_storageKeyBucketDict[b->GetBucketKey()] = b.get();
  }
  for (auto& b : m_buckets) {
    Json table;
    const auto state = Engine::PackedJson::ReadBucket(m_store, b->GetBucketKey(), table);
    // Anything but a table becomes an empty object, since the lookups and writes by key need one.
    b->m_data = table.is_object() ? std::move(table) : Json::object();
    b->m_needsSaveToDisk = false;
    b->m_keepAsItStands = state == Engine::PackedJson::BucketState::UNKNOWN_VERSION;
  }
  for (auto& b : m_buckets) b->Migrate(*this);
}

// Expects the registered key alone, without a sub-key. On null, HasKey answers false and DeleteKey
// does nothing.
BucketBase* SaveDataManager::FindBucket(const std::string& bucketKey) const {
  auto it = m_keyBucketDict.find(bucketKey);
  return it == m_keyBucketDict.end() ? nullptr : it->second;
}

BucketBase* SaveDataManager::FindBucketByStorageKey(const std::string& storageKey) const {
  auto it = m_storageKeyBucketDict.find(storageKey);
  return it == m_storageKeyBucketDict.end() ? nullptr : it->second;
}

bool SaveDataManager::HasKey(const std::string& bucketKey, const std::string& subKey) const {
  BucketBase* b = FindBucket(bucketKey);
  return b && b->Has(EntryKey(bucketKey, subKey));
}

void SaveDataManager::DeleteKey(const std::string& bucketKey, const std::string& subKey) {
  if (BucketBase* b = FindBucket(bucketKey)) b->Erase(EntryKey(bucketKey, subKey));
}

// Get comes here when the bucket has no entry, so a number still lying directly in the device
// store wins over the default. It is not copied into the bucket.
int32_t SaveDataManager::LegacyDeviceValue(const std::string& key, int32_t def) const {
  return m_store.HasKey(key) ? m_store.GetInt(key, def) : def;
}
void SaveDataManager::KeepUndecodable(BucketBase& bucket, const std::string& entryKey) const {
  const Json* value = bucket.Find(entryKey);
  if (!value) return;
  const std::string text = value->dump();
  std::string held;
  // The lookup returns a pointer to held, which the next lookup overwrites; held is declared
  // outside the lambda so that the text outlives each call.
  const std::string keep = Engine::PackedJson::DamagedCopyKey(entryKey, text, [&bucket, &held](const std::string& key) -> const std::string* {
    const Json* v = bucket.Find(key);
    if (!v) return nullptr;
    held = v->dump();
    return &held;
  });
  const bool fresh = !keep.empty() && !bucket.Has(keep);
  // Put also flags the bucket, so the copy reaches the store with the next save even if nothing
  // else changes.
  if (fresh) bucket.Put(keep, *value);
  // The insert runs on each call and remembers the entry. Later calls stay silent unless they have
  // just made a new copy.
  if (!m_reportedUndecodable.insert(entryKey).second && !fresh) return;
  // The original may be long; the log shows its start.
  const std::string shown = text.size() > 60 ? text.substr(0, 60) + "..." : text;
  Engine::Log::Warning("saved value \"", entryKey, "\" in bucket \"", bucket.GetBucketKey(), "\" holds ", shown,
               ", which is not of the kind asked for; the default is used",
               keep.empty() ? std::string(", and there is no free name left to keep the original under") : ", the original is kept under \"" + keep + "\"");
}

float SaveDataManager::LegacyDeviceValue(const std::string& key, float def) const {
  return m_store.HasKey(key) ? m_store.GetFloat(key, def) : def;
}

bool SaveDataManager::SaveBucketData() {
  for (auto& b : m_buckets) {
    if (!b->m_needsSaveToDisk) continue;
    if (b->m_keepAsItStands) {
      Engine::Log::Warning("saved-value bucket \"", b->GetBucketKey(), "\" is not saved: it was written by a version of the game this one does not know");
      // Clearing the flag keeps the warning from repeating on each save; it returns only after
      // another change.
      b->m_needsSaveToDisk = false;
      continue;
    }
    Engine::PackedJson::WriteBucket(m_store, b->GetBucketKey(), b->m_data);
    b->m_needsSaveToDisk = false;
  }
  // Runs even when no bucket was written, so calling again after a failure tries the flush once
  // more.
  return m_store.Save();
}

// These strings are the saved format, spelling included: values stored under a renamed key would
// no longer be found.
BucketGameplaySubmodule::BucketGameplaySubmodule()
    : SimpleBucket("BUCKET_GAMEPLAYSUBMODULE",
                   {"simple_bank_money", "best_score", "current_xp", "current_level", "progress_manager_level",
                    "progress_manager_stage", "upgrade_manager_upgrade", "while_away_time_stamp", "upgrade_purchased",
                    "upgrade_unafford_cost", "unlocked_items", "skipped_items", "equiped_items",
                    "progress_reward_current_progress", "seen_cosmetics", "current_cosmetic", "double_button_ignore_count",
                    "cosmetic_unlock_index", "upgrade_afford_cost", "upgrade_decay",
                    "tqgameplay_object_customisation_unlocked_items", "tqgameplay_object_customisation_equipped_items",
                    "object_customisation_random_unlock_index"}) {}

void BucketGameplaySubmodule::Migrate(SaveDataManager& store) {
  // The progress service reads the "_index" keys, which the hub's own bucket registers.
  struct Move {
    const char* from;
    const char* to;
  };
  for (const Move& m : {Move{"progress_manager_level", "progress_manager_level_index"},
                        Move{"progress_manager_stage", "progress_manager_stage_index"}}) {
    // An old level of 7 ends up as 7 under the "_index" key, replacing what was there. A -1 or a
    // value that is no int32 is not copied, but the old entry goes all the same. Later starts find
    // nothing to move.
    if (const Json* v = Find(m.from)) {
      int32_t old = -1;
      if (ValueCodec<int32_t>::From(*v, old) && old != -1) store.Set<int32_t>(m.to, old, "");
      Erase(m.from);
    }
  }
}

BucketTournaments::BucketTournaments()
    : SimpleBucket("BUCKET_TOURNAMENT",
                   {"CURRENT_TOURNAMENT_INDEX", "HIGHEST_BEATEN_TOURNAMENT_INDEX", "CURRENT_TOURNAMENT_TITLE",
                    "CURRENT_TOURNAMENT_ELIMINATION_AMOUNT", "CURRENT_TOURNAMENT_CURRENT_ROUND",
                    "CURRENT_TOURNAMENT_FINAL_ROUND", "CURRENT_TOURNAMENT_COMPETITORS"}) {}

void ProjectSaveDataInterface::CreateProjectBuckets(std::vector<std::unique_ptr<BucketBase>>& list) {
  // The order here is also the order of registering, loading, migrating and saving.
  list.push_back(std::make_unique<BucketGameplaySubmodule>());
  list.push_back(std::make_unique<BucketGameplay>());
}

}  // namespace TQCore::SaveData
