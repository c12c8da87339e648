#include "samples/ghosts/GhostsSample.h"

#include <algorithm>

#include "core/startup/Bootstrap.h"
#include "engine/base/time.h"
#include "engine/input/input.h"
#include "engine/object/game_object.h"
#include "kits/ghosts/GhostManager.h"
#include "kits/ghosts/GhostPlayer.h"
#include "samples/sample_scene.h"

// The player's cube follows the pointer over the ground (headless: the script's pointer
// moves); a press records event 0. The run is recorded for RECORD_SECONDS and saved as the
// next recording of the id "sample". A run that finds recordings replays the fastest as a
// ghost: it fades in from its own start beside the player's, and flashes on each event.

namespace Millrace::Samples {
namespace {

using TQGameplay::GhostManager;
using TQGameplay::GhostPlayer;

constexpr const char* ID = "sample";
constexpr float RECORD_SECONDS = 6.0f;
constexpr float FLASH_SECONDS = 0.25f;
const Engine::Color PLAYER_COLOUR{0.25f, 0.55f, 0.95f, 1};
const Engine::Color GHOST_COLOUR{0.75f, 0.75f, 0.8f, 1};
const Engine::Color FLASH_COLOUR{1.0f, 0.85f, 0.2f, 1};

// The recorder text goes from "idle" to "recording" and then to "saved" or "failed"; the ghost
// text goes from "none" to "playing" with a file name and then to "finished". The recordings are
// listed once in Build, so the run in progress is not among them.
struct State {
  std::vector<std::string> recordings;
  std::string recorder = "idle";
  std::string saved;
  std::string ghost = "none";
  int eventsRecorded = 0;
  int eventsFired = 0;
};
State& S() {
  static State s;
  return s;
}

/// What the ghost drives: the ghost cube's pose and its flash.
class GhostCube : public Engine::Behaviour, public TQGameplay::IGhostPlayer {
 public:
  void SetRecordData(Engine::Vector3 position, Engine::Quaternion rotation, const std::vector<TQGameplay::Metadata>*) override {
    transform()->SetPositionAndRotation(position, rotation);
  }
  void TriggerEvent(int, const std::vector<TQGameplay::Metadata>*) override {
    ++S().eventsFired;
    // Restarts the flash instead of adding to it, so two events close together end 0.25 s after
    // the second.
    m_flash = FLASH_SECONDS;
  }
  void Finish() override { S().ghost = "finished"; }
  bool IsMoving() override { return true; }
  float RubberBandingValue() override { return 1.0f; }
  void Update() override {
    // Counts down and stops at zero. With frames of 0.1 s, 0.25 falls to 0.15 and 0.05, both drawn
    // in the flash colour, and the third update brings back the ghost colour.
    m_flash = std::max(0.0f, m_flash - Engine::Time::deltaTime());
    SetShapeColor(gameObject(), m_flash > 0.0f ? FLASH_COLOUR : GHOST_COLOUR);
  }

 private:
  float m_flash = 0.0f;
};

/// Moves the player's cube to the pointer and feeds the recorder.
class PlayerRecorder : public Engine::Behaviour {
 public:
  void Start() override {
    GhostManager::Instance()->StartRecording(transform()->position(), transform()->rotation());
    S().recorder = "recording";
  }
  void Update() override {
    GhostManager* ghosts = GhostManager::Instance();
    if (auto p = PointerOnPlane({0, 0, 0}, Engine::Vector3::up())) {
      const Engine::Vector3 target{std::clamp(p->x, -6.0f, 6.0f), 0.5f, std::clamp(p->z, -6.0f, 6.0f)};
      const Engine::Vector3 step = target - transform()->position();
      if (step.sqrMagnitude() > 1e-6f)
        transform()->SetRotation(Engine::Quaternion::LookRotation({step.x, 0, step.z}));
      transform()->SetPosition(Engine::Vector3::MoveTowards(transform()->position(), target, 8.0f * Engine::Time::deltaTime()));
    }
    if (!ghosts->isRecording()) return;
    if (Engine::Input::GetMouseButtonDown(0)) {
      ghosts->RecordEvent(0);
      ++S().eventsRecorded;
    }
    ghosts->Record(transform()->position(), transform()->rotation());
    if (Engine::Time::timeSinceLevelLoad() >= RECORD_SECONDS) Finish();
  }
  // A run that ends early keeps no recording: a short one would play back as the fastest.
  void OnApplicationQuit() override {
    GhostManager* ghosts = GhostManager::Instance();
    if (!ghosts || !ghosts->isRecording()) return;
    ghosts->DiscardRecording();
    S().recorder = "unfinished";
  }

 private:
  void Finish() {
    GhostManager* ghosts = GhostManager::Instance();
    if (!ghosts || !ghosts->isRecording()) return;
    S().recorder = ghosts->FinishRecording(ID) ? "saved" : "failed";
    S().saved = ghosts->lastSavedName();
  }
};

void Build() {
  S() = State{};
  // The folder is set before the manager is asked for recordings, so that the search below and the
  // later save both use it.
  GhostManager::SetDataFolder(TQCore::Bootstrap::GetHubSettings().dataFolder);
  CreateCamera({0, 12, -9}, {0, 0, 0}, {0.08f, 0.1f, 0.14f, 1});
  CreateShape("Ground", Shape::Cube, {0.2f, 0.3f, 0.22f, 1}, {0, -0.05f, 0})->transform()->SetLocalScale({14, 0.1f, 14});

  GhostManager* ghosts = GhostManager::Instance();
  // Builds the list in order of time; the ghost below depends on this, as it simply takes entry 0.
  ghosts->BuildFileNamesForLevel(ID, TQGameplay::CompareType::TIME);
  for (int i = 0; i < ghosts->GetNumLoadedRecordings(); ++i) S().recordings.push_back(ghosts->GetGhostData(i)->m_fileName);
  // Null when there are no recordings, as on a first run; the scene then has no ghost and the
  // state stays "none".
  if (auto fastest = ghosts->GetGhostData(0)) {
    Engine::GameObject* ghost = CreateShape("Ghost", Shape::Cube, GHOST_COLOUR, {3, 0.5f, -4}, 0.9f);
    auto* cube = ghost->AddComponent<GhostCube>();
    auto* player = ghost->AddComponent<GhostPlayer>();
    // The cube is registered before playback starts, so the player has something to drive from its
    // first pose.
    player->RegisterAIController(cube);
    player->StartPlayback(fastest);
    S().ghost = "playing " + fastest->m_fileName;
  }
  CreateShape("Player", Shape::Cube, PLAYER_COLOUR, {0, 0.5f, -4})->AddComponent<PlayerRecorder>();
}

void Figures(nlohmann::json& f) {
  const State& s = S();
  f["recordings"] = s.recordings;
  f["recorder"] = s.recorder;
  f["saved"] = s.saved;
  f["ghost"] = s.ghost;
  f["eventsRecorded"] = s.eventsRecorded;
  f["eventsFired"] = s.eventsFired;
  // Exist is asked first so that reading the figures does not rely on a manager being there;
  // without one the key is left out.
  if (GhostManager::Exist()) f["samples"] = GhostManager::Instance()->recordedFrames().size();
}

}  // namespace

SampleInfo GhostsSample() {
  return {"ghosts", "a cube under the pointer is recorded; the next run a ghost replays it", Build, Figures};
}

}  // namespace Millrace::Samples
