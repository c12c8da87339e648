/*
 * Turns timed calls carrying a position and rotation into a list of frames, writes that list to a
 * numbered file and loads such files back for playback. StartRecording comes first: it stores the
 * opening frame and sets m_record, without which Record, RecordEvent and AddMetadata do nothing.
 * Events and metadata wait in pending lists until the next stored sample takes them.
 * FinishRecording hands the frames to Save, which finds a free number and writes through
 * GhostFile. Loading fills a separate list, m_loadedGhostFiles, so it does not disturb a recording
 * in progress.
 */
#include "kits/ghosts/GhostManager.h"

#include <algorithm>
#include <cmath>

#include "core/Ostrum.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/object/type_registry.h"
#include "engine/scene/resources.h"
#include "kits/ghosts/GhostFile.h"
#include "engine/base/asset_root.h"

namespace TQGameplay {
namespace {

// Guards against a run-away loop when a folder holds an implausible number of recordings.
constexpr int32_t MAX_RECORDINGS_PER_ID = 100000;

bool IsFinite(Engine::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(Engine::Quaternion q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
float SinceLevelLoad() { return static_cast<float>(Engine::Time::timeSinceLevelLoad()); }

std::filesystem::path FileIn(const std::filesystem::path& folder, const std::string& name) {
  return folder / (name + GhostManager::FILE_EXTENSION);
}
// Without dots or slashes a name cannot lead out of the recordings folder. The 32 extra characters
// leave room for what GhostFileName adds: "Track_l", "_g" and a five-digit number take 14, so a
// 64-character id gives 78 of the 96 allowed.
bool FileNameIsSafe(const std::string& name) {
  return !name.empty() && name.size() <= GhostManager::MAX_ID_LENGTH + 32 &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
         });
}
bool CheckId(const std::string& id) {
  if (GhostManager::IsValidId(id)) return true;
  Engine::Log::Error("GhostManager: recording id '", id, "' refused: use at most ", GhostManager::MAX_ID_LENGTH,
                     " letters, digits, '_' or '-'");
  return false;
}
// Anything under the name takes its number, even what is not a recording (a folder, a FIFO, a
// dangling link): a save never goes there, and the count goes on past it to the next ones.
bool Taken(const std::filesystem::path& file) {
  std::error_code ec;
  // symlink_status looks at the link itself, not its target. When the look-up fails for another
  // reason, such as denied access, the type is not not_found either, so the name counts as taken.
  return std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::not_found;
}
bool NameExists(const std::string& name) {
  if (Taken(FileIn(GhostManager::BuiltInFolder(), name))) return true;
  const std::filesystem::path saved = GhostManager::SavedFolder();
  return !saved.empty() && Taken(FileIn(saved, name));
}

}  // namespace

void GhostManager::Reflect(Engine::TypeBuilder<GhostManager>& t) {
  t.Field("m_frameRate", &GhostManager::m_frameRate);
  t.Field("m_useRubberBandingOnPlay", &GhostManager::m_useRubberBandingOnPlay);
}

void GhostManager::Init() {
  m_record = false;
  if (const std::filesystem::path saved = SavedFolder(); !saved.empty()) GhostFile::RemoveStaleTemporaries(saved);
}

bool GhostManager::SetFrameRate(float rate) {
  // Written as a negated test so that NaN, for which every comparison is false, is refused too.
  if (!(rate > 0.0f) || !std::isfinite(rate)) {
    Engine::Log::Error("GhostManager: the frame rate must be above 0, not ", rate);
    return false;
  }
  m_frameRate = rate;
  return true;
}

bool GhostManager::RubberBandingOnPlay() {
  GhostManager* m = Instance();
  return m && m->m_useRubberBandingOnPlay;
}

// Recording.

void GhostManager::StartRecording(Engine::Vector3 pos, Engine::Quaternion rot) {
  // Checked again because m_frameRate is also a reflected field and need not have come through
  // SetFrameRate. The division below relies on it.
  if (!(m_frameRate > 0.0f) || !std::isfinite(m_frameRate)) {
    Engine::Log::Error("GhostManager: cannot record at a frame rate of ", m_frameRate, " (it must be above 0)");
    m_record = false;
    return;
  }
  m_ghostDataList.clear();
  m_pendingEvents.clear();
  m_pendingMetadata.clear();
  m_frameDuration = 1.0f / m_frameRate;
  // This first frame guarantees that StoreSample has a previous frame to fall back on.
  m_ghostDataList.push_back(Frame{IsFinite(pos) ? pos : Engine::Vector3::zero(),
                                  IsFinite(rot) ? rot : Engine::Quaternion::identity(), 0, std::nullopt});
  m_record = true;
  m_nextFrameTime = m_frameDuration;
  m_recordingStartTime = SinceLevelLoad();
}

void GhostManager::Record(Engine::Vector3 pos, Engine::Quaternion targetRotation) {
  if (!m_record || m_paused) return;
  const float elapsed = SinceLevelLoad() - m_recordingStartTime;
  // At 30 frames a second the first sample is due after 0.033 s. A call at 0.05 s stores it and
  // moves the due time to 0.067 s, so a call at 0.06 s stores nothing. Adding the fixed duration,
  // not the elapsed time, keeps late calls from shifting the schedule.
  if (m_nextFrameTime < elapsed) {
    StoreSample(pos, targetRotation);
    m_nextFrameTime += m_frameDuration;
  }
}

void GhostManager::StoreSample(Engine::Vector3 pos, Engine::Quaternion rot) {
  // A sample the file could not hold (not a number, infinite) repeats the one before.
  const Frame& previous = m_ghostDataList.back();
  Frame f;
  f.position = IsFinite(pos) ? pos : previous.position;
  f.rotation = IsFinite(rot) ? rot : previous.rotation;
  f.events = EncodePendingEvents();
  for (const Metadata& m : m_pendingMetadata) f.AddMetadata(m);
  m_pendingMetadata.clear();
  // Must stay after the last use of `previous`: growing the vector may move its frames and leave
  // that reference dangling.
  m_ghostDataList.push_back(std::move(f));
}

// Folds the events gathered since the last sample into one bit mask and empties the list. Order
// and repeats are lost: the same event twice sets one bit. The mask is unsigned until the end, so
// an event on the top bit makes the stored number negative.
int32_t GhostManager::EncodePendingEvents() {
  uint32_t mask = 0;
  for (int32_t e : m_pendingEvents) mask |= EventBit(e).value_or(0);
  m_pendingEvents.clear();
  return static_cast<int32_t>(mask);
}

// Pausing is not checked here, so events raised during a pause go into the first sample after it.
void GhostManager::RecordEvent(int32_t recordedEvent) {
  if (!m_record) return;
  if (recordedEvent < 0) {
    Engine::Log::Warning("GhostManager: event ", recordedEvent, " refused (event numbers are 0 to 31)");
    return;
  }
  m_pendingEvents.push_back(recordedEvent);
}

void GhostManager::AddMetadata(int32_t key, Engine::Vector3 value) {
  // The file reader rejects a whole recording over one number that is not finite, so such a value
  // is stored as zero.
  if (m_record) m_pendingMetadata.emplace_back(key, IsFinite(value) ? value : Engine::Vector3::zero());
}
void GhostManager::AddMetadata(int32_t key, float value) {
  if (m_record) m_pendingMetadata.emplace_back(key, std::isfinite(value) ? value : 0.0f);
}
void GhostManager::AddMetadata(int32_t key, int32_t value) {
  if (m_record) m_pendingMetadata.emplace_back(key, value);
}

bool GhostManager::FinishRecording(const std::string& id) {
  if (!m_record) return false;
  // Set before Save, which copies it into the file as the recording time.
  m_finishingTime = SinceLevelLoad() - m_recordingStartTime;
  m_lastSavedName.clear();
  const bool saved = Save(id);
  // Recording ends even when the save failed. The frames stay readable through recordedFrames()
  // until the next StartRecording.
  m_record = false;
  return saved;
}

bool GhostManager::Save(const std::string& id) {
  if (!CheckId(id)) return false;
  const std::filesystem::path folder = SavedFolder();
  if (folder.empty()) {
    Engine::Log::Error("GhostManager: no data folder to save recordings in\n Cannot create file.");
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // An existing folder is no error to create_directories; this makes sure that the path really is
  // a directory before files go into it.
  if (!ec && !std::filesystem::is_directory(folder, ec)) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) {
    Engine::Log::Error("GhostManager: the recordings folder ", folder.string(), ": ", ec.message(), "\n Cannot create file.");
    return false;
  }
  GhostData data;
  data.m_recordingTime = m_finishingTime;
  data.m_frameRate = m_frameRate;
  data.m_frames = m_ghostDataList;
  // Another writer may take the free number between the look-up and the write: try the next.
  for (int32_t n = FileCount(id); n < MAX_RECORDINGS_PER_ID; ++n) {
    const std::string name = GhostFileName(id, n);
    // Numbers past the first gap may be in use. With 0, 1 and 3 taken the search starts at 2; if
    // another writer gets 2 first, 3 is skipped and 4 is tried.
    if (NameExists(name)) continue;
    // The name is part of the file's text, so the text is built anew for each number tried.
    data.m_fileName = name;
    const std::filesystem::path file = FileIn(folder, name);
    Engine::Log::Debug("GhostManager: saving ", file.string());
    std::string error;
    switch (GhostFile::WriteNew(file, GhostFile::Write(data), error)) {
      case GhostFile::WriteResult::Written:
        m_lastSavedName = name;
        return true;
      // Continues the for loop with the next number, as a switch has no continue of its own.
      case GhostFile::WriteResult::NameTaken: continue;
      case GhostFile::WriteResult::CreateFailed:
        Engine::Log::Error(file.string(), ": ", error, "\n Cannot create file.");
        return false;
      case GhostFile::WriteResult::WriteFailed:
        Engine::Log::Error(file.string(), ": ", error, "\n Cannot write to file.");
        return false;
    }
  }
  Engine::Log::Error("GhostManager: no free recording number for id '", id, "'\n Cannot create file.");
  return false;
}

// Names.

bool GhostManager::IsValidId(const std::string& id) {
  // An empty id passes, giving names such as "Track_l_g0".
  return id.size() <= MAX_ID_LENGTH && std::all_of(id.begin(), id.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
         });
}

std::string GhostManager::GhostFileName(const std::string& id, int32_t ghostNum) {
  std::string name = "Track_l" + id + "_g" + std::to_string(ghostNum);
  Engine::Log::Debug("GhostManager: ", name);
  return name;
}

bool GhostManager::GhostFileExists(const std::string& id, int32_t ghostNum) {
  return IsValidId(id) && ghostNum >= 0 && NameExists(GhostFileName(id, ghostNum));
}

// Counts up to the first free number: with 0, 1 and 3 present the result is 2, and 3 is not seen.
int32_t GhostManager::FileCount(const std::string& id) const {
  if (!CheckId(id)) return 0;
  int32_t n = 0;
  while (n < MAX_RECORDINGS_PER_ID && GhostFileExists(id, n)) ++n;
  return n;
}

std::string GhostManager::NextFileName(const std::string& id) const {
  if (!CheckId(id)) return {};
  return GhostFileName(id, FileCount(id));
}

std::filesystem::path GhostManager::BuiltInFolder() { return Engine::AssetRoot() / "Resources" / STORE_PATH; }

// A folder given to SetDataFolder wins; an unset or empty one falls back to the hub's. An empty
// result means there is nowhere to save, and callers must test for it before building a path.
std::filesystem::path GhostManager::SavedFolder() {
  if (s_dataFolder && !s_dataFolder->empty()) return *s_dataFolder / "Resources" / STORE_PATH;
  if (Ostrum* hub = Ostrum::Instance(); hub && !hub->settings().dataFolder.empty())
    return hub->settings().dataFolder / "Resources" / STORE_PATH;
  return {};
}

// Loading.

std::shared_ptr<GhostData> GhostManager::LoadGhostData(const std::string& fileName) const {
  if (!FileNameIsSafe(fileName)) {
    Engine::Log::Error("GhostManager: recording name '", fileName, "' refused\n Cannot open file.");
    return nullptr;
  }
  std::vector<std::filesystem::path> candidates{FileIn(BuiltInFolder(), fileName)};
  if (const std::filesystem::path saved = SavedFolder(); !saved.empty()) candidates.push_back(FileIn(saved, fileName));
  // A damaged copy is named and the next one is tried: a bad built-in file hides no saved one.
  bool found = false;
  for (const std::filesystem::path& file : candidates) {
    if (!Taken(file)) continue;
    found = true;
    std::string text, error;
    // A new object for each candidate, so nothing half-read from a damaged file reaches the next.
    auto data = std::make_shared<GhostData>();
    if (GhostFile::ReadFile(file, text, error) && GhostFile::Read(text, *data, error)) return data;
    Engine::Log::Error(STORE_PATH, fileName, " (", file.string(), "): ", error, "\n Cannot open file.");
  }
  if (!found) Engine::Log::Error(STORE_PATH, fileName, "\n Cannot open file.");
  return nullptr;
}

int32_t GhostManager::BuildFileNamesForLevel(const std::string& levelID, CompareType compareType) {
  // A refused id counts as 0, which still empties the list below.
  const int32_t count = FileCount(levelID);
  m_loadedGhostFiles.clear();
  // Damaged files are left out, so a list index is not a recording number: if 1 of 0, 1 and 2 is
  // damaged, index 1 holds recording 2.
  for (int32_t n = 0; n < count; ++n)
    if (auto data = LoadGhostData(GhostFileName(levelID, n))) m_loadedGhostFiles.push_back(std::move(data));
  auto& list = m_loadedGhostFiles;
  switch (compareType) {
    case CompareType::TIME:
      std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return CompareByTime{}(*a, *b); });
      break;
    case CompareType::FRAMES:
      std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return CompareByFrames{}(*a, *b); });
      break;
    case CompareType::RANDOM:
      // Shuffles from the back: with three entries, slot 2 swaps with a drawn slot, then slot 1
      // does. The draw must stay below k, which starts at the list's size.
      for (size_t k = list.size(); k >= 2; --k)
        std::swap(list[k - 1], list[static_cast<size_t>(Engine::Random::Range(0, static_cast<int32_t>(k)))]);
      break;
  }
  return GetNumLoadedRecordings();
}

std::shared_ptr<GhostData> GhostManager::GetGhostData(int32_t index) const {
  if (index < 0 || index >= GetNumLoadedRecordings()) return nullptr;
  // The caller shares ownership, so the recording outlives a later rebuild of the list.
  return m_loadedGhostFiles[static_cast<size_t>(index)];
}

std::shared_ptr<GhostData> GhostManager::GetAndRemoveGhostData(int32_t index) {
  std::shared_ptr<GhostData> data = GetGhostData(index);
  // Later entries move down by one, so indices held by callers shift: after removing 0, the old 1
  // is 0.
  if (data) m_loadedGhostFiles.erase(m_loadedGhostFiles.begin() + index);
  return data;
}

}  // namespace TQGameplay
