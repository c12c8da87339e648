/*
 * Keeps the entries in memory between Load and Save and replaces the file on disk as a whole. Load
 * must come first: it clears stale temporaries, reads and parses the file, and moves a damaged one
 * aside before anything can be written in its place. Setters and deletions touch only m_entries
 * and raise m_dirty, which Save consults before it formats the text and passes it to
 * WriteAtomically. m_writeBlocked, set when the existing file has to stay untouched, makes Save
 * refuse until another Load clears it.
 */
#include "engine/prefs/pref_store.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <ctime>

#include "engine/base/log.h"
#include "engine/prefs/saved_files_sync.h"

namespace Engine {
namespace {

// WriteAtomically builds names with this mark and RemoveStaleTemporaries recognises them by it, so
// both must use the same one.
constexpr std::string_view TEMP_MARK = ".tmp-";
constexpr std::string_view CORRUPT_MARK = ".corrupt-";

// The stamp has a resolution of one second, so two files moved aside within a second get the same
// one; MoveAside then adds a number.
std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buf[32];
  std::strftime(buf, sizeof(buf), "%Y%m%dT%H%M%SZ", &utc);
  return buf;
}

// Failures that say nothing about the file itself: it is left alone.
bool IsTransient(int err) { return err == EMFILE || err == ENFILE || err == ENOMEM || err == EAGAIN || err == EINTR; }

}  // namespace

PrefStore::PrefStore(std::filesystem::path file, FileLayer& files) : m_path(std::move(file)), m_files(files) {}

PrefStore::LoadResult PrefStore::Load() {
  m_loaded = true;
  m_entries.clear();
  m_dirty = false;
  m_writeBlocked = false;
  m_movedAside.clear();
  RemoveStaleTemporaries();

  std::string text;
  const int err = m_files.ReadWhole(m_path, text, PrefFormat::MAX_FILE_BYTES);
  // m_dirty stays false, so a Save creates no file until some value has been set.
  if (err == ENOENT) return LoadResult::MISSING;
  if (err != 0 && IsTransient(err)) {
    // The file may be intact. Without the block, the next save would replace it with a store that
    // started empty.
    m_writeBlocked = true;
    Log::Error("preference store ", m_path, " could not be read (", DescribeErrno(err),
               "); starting from defaults and not saving in this run");
    return LoadResult::RECOVERED;
  }
  if (err == EACCES || err == EPERM) {
    // Permission is not damage: the file may be fine, only this process may not read it.
    m_writeBlocked = true;
    Log::Error("preference store ", m_path, " may not be read by this user (", DescribeErrno(err),
               "); it is left where it is, the game starts from defaults and does not save in this run");
    return LoadResult::RECOVERED;
  }
  if (err == ENOTDIR) {
    m_writeBlocked = true;
    Log::Error("preference store ", m_path, ": the data folder ", m_path.parent_path(),
               " is not a folder; the game starts from defaults and nothing is saved in this run");
    return LoadResult::RECOVERED;
  }

  PrefFormat::Entries entries;
  PrefFormat::ReadResult read;
  // The remaining errors are treated like damage: readable stays false, so the file is moved aside
  // and the store starts empty.
  if (err == EFBIG) {
    read.error = "is larger than " + std::to_string(PrefFormat::MAX_FILE_BYTES) + " bytes";
  } else if (err == EISDIR || err == EINVAL) {
    read.error = "is not a regular file";
  } else if (err != 0) {
    read.error = "could not be read (" + DescribeErrno(err) + ")";
  } else {
    read = PrefFormat::Read(text, entries);
  }
  // A single skipped entry is enough to take the recovery path, because the next save would drop
  // that entry from the file for good.
  if (read.readable && read.problems.empty()) {
    m_entries = std::move(entries);
    return LoadResult::LOADED;
  }

  if (read.readable) {
    for (const std::string& problem : read.problems) Log::Warning("preference store ", m_path, ": ", problem);
  } else {
    Log::Warning("preference store ", m_path, " ", read.error, "; starting from defaults");
  }
  if (!MoveAside()) return LoadResult::RECOVERED;
  if (read.readable) {
    // Put back what could be read, so that the next start finds it even without a save.
    m_entries = std::move(entries);
    m_dirty = true;
    // The result is not needed here: if the save fails, m_dirty stays set and a later Save tries
    // again.
    Save();
  }
  return LoadResult::RECOVERED;
}

bool PrefStore::MoveAside() {
  const std::string base = m_path.string() + std::string(CORRUPT_MARK) + UtcStamp();
  std::filesystem::path target = base;
  int err = 0;
  // Rename would silently replace an earlier copy, so a free name is looked for first: the base
  // name, then "-2", "-3" and so on up to "-1000". If all are taken, the move fails with EEXIST.
  for (int n = 2;; ++n) {
    const int probe = m_files.Exists(target);
    if (probe == ENOENT) break;
    // Anything but "there is a file of that name" is a reason of its own.
    if (probe != 0 || n > 1000) {
      err = probe != 0 ? probe : EEXIST;
      break;
    }
    target = base + "-" + std::to_string(n);
  }
  if (err == 0) err = m_files.Rename(m_path, target);
  if (err != 0) {
    // The file still sits at m_path, so saving has to be blocked to preserve it.
    m_writeBlocked = true;
    Log::Error("preference store ", m_path, " could not be moved aside (", DescribeErrno(err),
               "); it will not be written over in this run");
    return false;
  }
  m_files.SyncDirectory(m_path.parent_path());
  SyncSavedFiles();
  m_movedAside = target;
  Log::Warning("preference store ", m_path, " moved aside to ", target);
  return true;
}

void PrefStore::RemoveStaleTemporaries() {
  // Names are "<file>.tmp-<pid>-<n>"; the writer of a live process may still be using its own.
  const std::filesystem::path dir = m_path.parent_path();
  const std::string prefix = m_path.filename().string() + std::string(TEMP_MARK);
  std::vector<std::string> names;
  // Cleaning up is optional; if the folder cannot be listed, loading goes on without it.
  if (m_files.ListDirectory(dir, names) != 0) return;
  for (const std::string& name : names) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    pid_t pid = 0;
    const auto parsed = std::from_chars(first, last, pid);
    // For "prefs.json.tmp-4321-0" this takes 4321 and requires the "-" after it. Zero and negative
    // numbers must not get through, since kill would take them as process groups.
    if (parsed.ec != std::errc() || parsed.ptr == last || *parsed.ptr != '-' || pid <= 0) continue;
    // Signal 0 only asks whether the process exists. ESRCH means it is gone; any other answer,
    // such as EPERM for another user's process, keeps the file. A file with this process's own
    // number is removed, as no save is under way on the main thread during Load.
    if (pid != ::getpid() && !(::kill(pid, 0) != 0 && errno == ESRCH)) continue;
    const std::filesystem::path stale = dir / name;
    // ENOENT is fine: the file is already gone.
    if (const int err = m_files.Remove(stale); err != 0 && err != ENOENT) {
      Log::Warning("preference store: could not remove the stale temporary file ", stale, " (", DescribeErrno(err), ")");
    }
  }
}

bool PrefStore::HasKey(std::string_view key) const { return m_entries.find(key) != m_entries.end(); }

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto it = m_entries.find(key);
  if (it != m_entries.end()) {
    if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
  }
  return std::string(defaultValue);
}

int32_t PrefStore::GetInt(std::string_view key, int32_t defaultValue) const {
  const auto it = m_entries.find(key);
  if (it != m_entries.end()) {
    if (const auto* v = std::get_if<int32_t>(&it->second)) return *v;
  }
  return defaultValue;
}

float PrefStore::GetFloat(std::string_view key, float defaultValue) const {
  const auto it = m_entries.find(key);
  if (it != m_entries.end()) {
    if (const auto* v = std::get_if<float>(&it->second)) return *v;
  }
  return defaultValue;
}

void PrefStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }
void PrefStore::SetInt(std::string_view key, int32_t value) { Set(key, value); }
void PrefStore::SetFloat(std::string_view key, float value) { Set(key, value); }

void PrefStore::Set(std::string_view key, PrefFormat::Value value) {
  // PrefFormat::Write puts keys into the JSON as they are and has no Base64 form for them, so a
  // bad key has to be stopped here.
  if (!PrefFormat::IsValidUtf8(key)) {
    Log::Error("preference store: refused a key that is not valid UTF-8");
    return;
  }
  const auto it = m_entries.find(key);
  if (it == m_entries.end()) {
    m_entries.emplace(std::string(key), std::move(value));
  } else if (!PrefFormat::SameValue(it->second, value)) {
    it->second = std::move(value);
  } else {
    return;
  }
  m_dirty = true;
}

void PrefStore::DeleteKey(std::string_view key) {
  const auto it = m_entries.find(key);
  // Deleting a key that is not there changes nothing, so the store does not become dirty.
  if (it == m_entries.end()) return;
  m_entries.erase(it);
  m_dirty = true;
}

void PrefStore::DeleteAll() {
  if (m_entries.empty()) return;
  m_entries.clear();
  m_dirty = true;
}

std::vector<std::string> PrefStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(m_entries.size());
  for (const auto& [key, value] : m_entries) keys.push_back(key);
  return keys;
}

bool PrefStore::Save() {
  // Before Load the entries do not reflect the file, and writing them would wipe what is stored
  // there.
  if (!m_loaded) {
    Log::Error("preference store ", m_path, ": saved before it was loaded; not written");
    return false;
  }
  if (m_writeBlocked) {
    Log::Error("preference store ", m_path, ": not saved, the damaged file there is kept as it is");
    return false;
  }
  if (!m_dirty) return true;
  std::string failure;
  if (!WriteAtomically(PrefFormat::Write(m_entries), failure)) {
    Log::Error("preference store ", m_path, ": could not save (", failure, ")");
    return false;
  }
  // Cleared only after complete success, so that a failed save is repeated by the next call.
  m_dirty = false;
  SyncSavedFiles();
  return true;
}

bool PrefStore::WriteAtomically(const std::string& text, std::string& failure) {
  // The temporary file goes into the same folder as the target because rename cannot cross file
  // systems.
  const std::filesystem::path dir = m_path.parent_path();
  const std::string prefix = m_path.filename().string() + std::string(TEMP_MARK) + std::to_string(::getpid()) + "-";
  std::filesystem::path temp;
  int fd = -1;
  int err = EEXIST;
  // Starting err at EEXIST lets the loop begin; it then goes on only while names are taken, for at
  // most 16 tries. m_tempCounter is not reset between saves, so each try uses a new number.
  for (int attempt = 0; attempt < 16 && err == EEXIST; ++attempt) {
    temp = dir / (prefix + std::to_string(m_tempCounter++));
    err = m_files.CreateExclusive(temp, fd);
  }
  if (err != 0) {
    failure = "cannot create " + temp.string() + ": " + DescribeErrno(err) + "; the previous file is unchanged";
    return false;
  }

  const char* step = "write";
  err = m_files.WriteAll(fd, text.data(), text.size());
  if (err == 0) {
    step = "flush";
    // The contents must reach the disk before the rename; otherwise a power cut could leave the
    // final name on an incomplete file.
    err = m_files.Sync(fd);
  }
  // Close runs even after a failed write, so the descriptor is not leaked. Its error counts only
  // when nothing failed earlier, which keeps the first cause in the message.
  const int closeErr = m_files.Close(fd);
  if (err == 0 && closeErr != 0) {
    step = "close";
    err = closeErr;
  }
  if (err == 0) {
    step = "rename";
    err = m_files.Rename(temp, m_path);
  }
  if (err != 0) {
    failure = std::string(step) + " failed: " + DescribeErrno(err) + "; the previous file is unchanged";
    if (const int rmErr = m_files.Remove(temp); rmErr != 0 && rmErr != ENOENT) {
      failure += "; the temporary file " + temp.string() + " could not be removed (" + DescribeErrno(rmErr) + ")";
    }
    return false;
  }
  // Without this the rename itself may not survive a power cut.
  if (const int syncErr = m_files.SyncDirectory(dir); syncErr != 0) {
    failure = "the new file is in place but its folder could not be flushed: " + DescribeErrno(syncErr);
    return false;
  }
  return true;
}

}  // namespace Engine
