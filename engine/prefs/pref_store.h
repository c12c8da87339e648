#pragma once
// The device preference store: typed values under string keys, kept in one file and
// written atomically (a crash during a save leaves either the old file or the new one).
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/file_layer.h"
#include "engine/prefs/pref_format.h"

namespace Engine {

/// The store's file name inside the data folder.
inline constexpr std::string_view PREF_STORE_FILE_NAME = "prefs.json";

class PrefStore {
 public:
  enum class LoadResult {
    MISSING,    // no file yet: the store is empty
    LOADED,
    RECOVERED,  // the file was damaged: moved aside (see MovedAsidePath), what could be read is kept
  };

  /// `files` must outlive the store.
  explicit PrefStore(std::filesystem::path file, FileLayer& files = FileLayer::Posix());

  /// Replaces the values in memory by the file's. A file that cannot be read is never written
  /// over: it is renamed to "<name>.corrupt-<UTC time>" and the store starts from what could be
  /// read of it (often nothing). Also removes temporary files that a killed writer left behind.
  LoadResult Load();

  bool HasKey(std::string_view key) const;
  /// A key that holds another kind of value reads as the default.
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  /// Keys must be valid UTF-8; any other key is refused with a log message.
  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, int32_t value);
  void SetFloat(std::string_view key, float value);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  /// In sorted order.
  std::vector<std::string> Keys() const;
  const PrefFormat::Entries& Entries() const { return m_entries; }

  /// Writes the file when something changed since the last save. Returns false, with the reason
  /// in the log, when it could not: the old file is then left as it was, no temporary file stays,
  /// and the values stay in memory for the next try. Refuses before the first Load.
  bool Save();

  bool IsDirty() const { return m_dirty; }
  const std::filesystem::path& FilePath() const { return m_path; }
  /// Where the last Load moved a damaged file; empty when it did not.
  const std::filesystem::path& MovedAsidePath() const { return m_movedAside; }

 private:
  void Set(std::string_view key, PrefFormat::Value value);
  void RemoveStaleTemporaries();
  bool MoveAside();
  bool WriteAtomically(const std::string& text, std::string& failure);

  std::filesystem::path m_path;
  FileLayer& m_files;
  PrefFormat::Entries m_entries;
  std::filesystem::path m_movedAside;
  bool m_loaded = false;
  bool m_dirty = false;
  // Set when a damaged file could not be moved aside: it must not be replaced.
  bool m_writeBlocked = false;
  uint32_t m_tempCounter = 0;
};

}  // namespace Engine
