#pragma once
// Records the player's run as a ghost and loads the stored runs of a level for playback.
//
// Recordings are named "Track_l" + id + "_g" + n. They are found in two folders: the built-in
// ones under the asset root's "Resources/GhostData/", and those saved on this machine under
// the data folder's "Resources/GhostData/". A number n is taken when either folder has it, so
// a save never replaces a recording, and a saved recording plays back on the next run.
//
// Record() stores at most one sample per call, even when more than one sample time has
// passed: a game that calls it less often than the frame rate (or resumes after a pause)
// stores samples late, and its recording plays back faster than it was made.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/MonoSingleton.h"
#include "engine/object/type_registry_fwd.h"
#include "kits/ghosts/GhostData.h"

namespace TQGameplay {

class GhostManager : public TQCore::Utils::MonoSingleton<GhostManager> {
 public:
  static constexpr const char* STORE_PATH = "GhostData/";
  static constexpr const char* FILE_EXTENSION = ".bytes";
  /// Recording ids go into file names: letters, digits, '_' and '-', at most this many.
  static constexpr size_t MAX_ID_LENGTH = 64;

  using GhostData = TQGameplay::GhostData;
  using Frame = TQGameplay::Frame;
  using Metadata = TQGameplay::Metadata;
  using CompareType = TQGameplay::CompareType;

  void Init() override;

  // Recording.
  /// Refused (with a log line) when the frame rate is not above 0.
  void StartRecording(Engine::Vector3 pos, Engine::Quaternion rot);
  void Record(Engine::Vector3 pos, Engine::Quaternion targetRotation);
  void PauseRecording() { m_paused = true; }
  void ResumeRecording() { m_paused = false; }
  /// Ends the recording and saves it under the next free number of `id`. False when the id
  /// is refused or the file cannot be written (the log says why).
  bool FinishRecording(const std::string& id);
  /// The name the last FinishRecording saved under ("Track_l3_g2"); empty when it saved nothing.
  const std::string& lastSavedName() const { return m_lastSavedName; }
  /// Ends the recording without saving it (a run that stops before the recording's end).
  void DiscardRecording() { m_record = false; }
  /// Event numbers wrap at 32; a negative number is refused.
  void RecordEvent(int32_t recordedEvent);
  void AddMetadata(int32_t key, Engine::Vector3 value);
  void AddMetadata(int32_t key, float value);
  void AddMetadata(int32_t key, int32_t value);

  // Loading.
  /// Loads the level's consecutive recordings from 0 and orders them; returns how many.
  int32_t BuildFileNamesForLevel(const std::string& levelID, CompareType compareType);
  int32_t GetNumLoadedRecordings() const { return static_cast<int32_t>(m_loadedGhostFiles.size()); }
  /// Null when the index is outside the list.
  std::shared_ptr<GhostData> GetGhostData(int32_t index) const;
  std::shared_ptr<GhostData> GetAndRemoveGhostData(int32_t index);
  /// One recording by name, built-in first, then saved; null (and a log line) when it is
  /// missing or malformed.
  std::shared_ptr<GhostData> LoadGhostData(const std::string& fileName) const;

  // Names.
  /// The name with the smallest free number; empty when the id is refused.
  std::string NextFileName(const std::string& id) const;
  /// The number of consecutive recordings of `id` from 0; 0 when the id is refused.
  int32_t FileCount(const std::string& id) const;
  static std::string GhostFileName(const std::string& id, int32_t ghostNum);
  static bool GhostFileExists(const std::string& id, int32_t ghostNum);
  static bool IsValidId(const std::string& id);

  /// Where recordings made on this machine are saved: `dataFolder`/Resources/GhostData/.
  /// Without one set, the services hub's data folder.
  static void SetDataFolder(std::optional<std::filesystem::path> dataFolder) { s_dataFolder = std::move(dataFolder); }
  static std::filesystem::path SavedFolder();
  static std::filesystem::path BuiltInFolder();

  static bool RubberBandingOnPlay();

  // Settings (normally from the scene).
  float frameRate() const { return m_frameRate; }
  /// Refused (with a log line) unless above 0 and finite.
  bool SetFrameRate(float rate);
  void SetUseRubberBandingOnPlay(bool on) { m_useRubberBandingOnPlay = on; }

  bool isRecording() const { return m_record; }
  bool isPaused() const { return m_paused; }
  float finishingTime() const { return m_finishingTime; }
  const std::vector<Frame>& recordedFrames() const { return m_ghostDataList; }

  static void Reflect(Engine::TypeBuilder<GhostManager>& t);

 private:
  void StoreSample(Engine::Vector3 pos, Engine::Quaternion rot);
  int32_t EncodePendingEvents();
  bool Save(const std::string& id);
  std::string m_lastSavedName;

  float m_frameRate = 30.0f;
  bool m_useRubberBandingOnPlay = false;
  bool m_record = false;
  std::vector<int32_t> m_pendingEvents;
  std::vector<Metadata> m_pendingMetadata;
  std::vector<Frame> m_ghostDataList;
  float m_nextFrameTime = 0.0f;
  float m_frameDuration = 0.0f;
  float m_finishingTime = -1.0f;
  float m_recordingStartTime = 0.0f;
  std::vector<std::shared_ptr<GhostData>> m_loadedGhostFiles;
  bool m_paused = false;

  static inline std::optional<std::filesystem::path> s_dataFolder;
};

}  // namespace TQGameplay
