#pragma once
// The saved-value store: buckets of key/value tables, each kept as one entry of the device's
// preference store (see engine/prefs/packed_json.h for the stored form).
//
// A value is addressed by a bucket key, which one bucket registers, and an optional sub-key.
// Its entry key is the bucket key, or the bucket key immediately followed by the sub-key.
// Changes stay in memory until SaveBucketData() (called on Save, pause, focus loss and quit).

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {
class PrefStore;
}

namespace TQCore::SaveData {

using Json = nlohmann::json;
class SaveDataManager;

class BucketBase {
 public:
  virtual ~BucketBase() = default;
  /// The preference-store key the whole bucket is kept under.
  virtual std::string GetBucketKey() const = 0;
  /// The bucket keys this bucket owns.
  virtual std::vector<std::string> RegisteredKeys() const = 0;
  /// Adds every registered key, with this bucket, to the store's key-to-bucket dictionary.
  void AddKeys(std::map<std::string, BucketBase*>& dictionary);
  /// Runs once after every bucket loaded: move old keys, delete obsolete ones.
  virtual void Migrate(SaveDataManager& /*store*/) {}

  bool Has(const std::string& entryKey) const { return m_data.contains(entryKey); }
  const Json* Find(const std::string& entryKey) const;
  void Put(const std::string& entryKey, Json value);
  void Erase(const std::string& entryKey);
  bool needsSaveToDisk() const { return m_needsSaveToDisk; }

  Json m_data = Json::object();
  bool m_needsSaveToDisk = false;
  /// Written by a version of the game this one does not know: never written over.
  bool m_keepAsItStands = false;
};

/// How a value kind is kept in a bucket's table. Longs are kept as decimal text.
template <typename T, typename = void> struct ValueCodec;
template <> struct ValueCodec<int32_t> {
  static Json To(int32_t v) { return v; }
  static bool From(const Json& j, int32_t& out) {
    if (!j.is_number_integer()) return false;
    int64_t v = j.get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
  }
};
template <> struct ValueCodec<float> {
  static Json To(float v) { return v; }
  static bool From(const Json& j, float& out) {
    if (!j.is_number()) return false;
    out = j.get<float>();
    return true;
  }
};
template <> struct ValueCodec<bool> {
  static Json To(bool v) { return v; }
  static bool From(const Json& j, bool& out) {
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
    return true;
  }
};
template <> struct ValueCodec<int64_t> {
  static Json To(int64_t v) { return std::to_string(v); }
  /// False for anything but a whole number (or its decimal text) within the int64 range.
  static bool From(const Json& j, int64_t& out);
};
template <> struct ValueCodec<std::string> {
  static Json To(const std::string& v) { return v; }
  static bool From(const Json& j, std::string& out) {
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return true;
  }
};
template <typename T> struct ValueCodec<std::vector<T>> {
  static Json To(const std::vector<T>& v) {
    Json a = Json::array();
    for (const auto& x : v) a.push_back(ValueCodec<T>::To(x));
    return a;
  }
  static bool From(const Json& j, std::vector<T>& out) {
    if (!j.is_array()) return false;
    std::vector<T> r;
    for (const auto& e : j) {
      T x{};
      if (!ValueCodec<T>::From(e, x)) return false;
      r.push_back(std::move(x));
    }
    out = std::move(r);
    return true;
  }
};
/// Dictionaries as a list of [key, value] pairs, so that any key kind survives JSON.
template <typename K, typename V> struct ValueCodec<std::map<K, V>> {
  static Json To(const std::map<K, V>& m) {
    Json a = Json::array();
    for (const auto& [k, v] : m) a.push_back(Json::array({ValueCodec<K>::To(k), ValueCodec<V>::To(v)}));
    return a;
  }
  static bool From(const Json& j, std::map<K, V>& out) {
    if (!j.is_array()) return false;
    std::map<K, V> r;
    for (const auto& e : j) {
      K k{};
      V v{};
      if (!e.is_array() || e.size() != 2 || !ValueCodec<K>::From(e[0], k) || !ValueCodec<V>::From(e[1], v)) return false;
      r.emplace(std::move(k), std::move(v));
    }
    out = std::move(r);
    return true;
  }
};

class SaveDataManager {
 public:
  /// Creates the buckets (in the order given), registers their keys, loads each one from
  /// `store` and lets it migrate. `store` must outlive the manager.
  SaveDataManager(Engine::PrefStore& store, std::vector<std::unique_ptr<BucketBase>> buckets);

  BucketBase* FindBucket(const std::string& bucketKey) const;
  BucketBase* FindBucketByStorageKey(const std::string& storageKey) const;
  static std::string EntryKey(const std::string& bucketKey, const std::string& subKey) { return bucketKey + subKey; }

  template <typename T>
  T Get(const std::string& bucketKey, const T& defaultValue, const std::string& subKey) const {
    BucketBase* b = FindBucket(bucketKey);
    if (!b) return defaultValue;
    if (const Json* v = b->Find(EntryKey(bucketKey, subKey))) {
      T out{};
      if (ValueCodec<T>::From(*v, out)) return out;
      KeepUndecodable(*b, EntryKey(bucketKey, subKey));
      return defaultValue;
    }
    if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, float>) return LegacyDeviceValue(bucketKey, defaultValue);
    return defaultValue;
  }
  template <typename T>
  void Set(const std::string& bucketKey, const T& value, const std::string& subKey) {
    BucketBase* b = FindBucket(bucketKey);
    if (!b) return;
    b->Put(EntryKey(bucketKey, subKey), ValueCodec<T>::To(value));
  }
  bool HasKey(const std::string& bucketKey, const std::string& subKey) const;
  void DeleteKey(const std::string& bucketKey, const std::string& subKey);

  /// Writes every changed bucket, in creation order, then flushes the store to its file.
  /// False when the file could not be written (the log says why; the values stay in memory).
  bool SaveBucketData();

  const std::vector<std::unique_ptr<BucketBase>>& buckets() const { return m_buckets; }
  Engine::PrefStore& store() { return m_store; }

 private:
  int32_t LegacyDeviceValue(const std::string& key, int32_t def) const;
  /// A stored value that is not of the kind asked for: logged once, and its original kept under
  /// "<entry key>.corrupt" in the same bucket so that the next write of the entry does not lose it.
  void KeepUndecodable(BucketBase& bucket, const std::string& entryKey) const;
  float LegacyDeviceValue(const std::string& key, float def) const;

  Engine::PrefStore& m_store;
  std::vector<std::unique_ptr<BucketBase>> m_buckets;
  std::map<std::string, BucketBase*> m_keyBucketDict;
  std::map<std::string, BucketBase*> m_storageKeyBucketDict;
  mutable std::set<std::string> m_reportedUndecodable;
};

/// A bucket defined by its storage key and key list.
class SimpleBucket : public BucketBase {
 public:
  SimpleBucket(std::string storageKey, std::vector<std::string> keys) : m_storageKey(std::move(storageKey)), m_keys(std::move(keys)) {}
  std::string GetBucketKey() const override { return m_storageKey; }
  std::vector<std::string> RegisteredKeys() const override { return m_keys; }

 private:
  std::string m_storageKey;
  std::vector<std::string> m_keys;
};

/// The game's own buckets.
class BucketGameplaySubmodule : public SimpleBucket {
 public:
  BucketGameplaySubmodule();
  /// Copies "progress_manager_level"/"_stage" (when not -1) to their "_index" keys, then deletes them.
  void Migrate(SaveDataManager& store) override;
};

class BucketGameplay : public SimpleBucket {
 public:
  BucketGameplay() : SimpleBucket("BUCKET_GAMEPLAY", {"sample_ley"}) {}
};

/// Declared by the framework but created by no list, so their keys are not kept.
class BucketTournaments : public SimpleBucket {
 public:
  BucketTournaments();
};

class ProjectSaveDataInterface {
 public:
  /// Appends the project's buckets.
  static void CreateProjectBuckets(std::vector<std::unique_ptr<BucketBase>>& list);
};

}  // namespace TQCore::SaveData
