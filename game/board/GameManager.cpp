/*
 * Init puts up the start screen, the balance and the upgrades, and Start loads the current stage
 * and begins the music. StartGame, GameOver, StageComplete and Restart then each swap the screen,
 * and each sends its gameplay event last. Restart chains its stage work through callbacks: unload,
 * then OnStageUnloaded, then load. Apart from that flow, Update gives one registered hit target
 * its turn per frame.
 */
#include "game/board/GameManager.h"

#include <algorithm>

#include "core/ConfigParams.h"
#include "core/GameplayEvents.h"
#include "core/Tarquel.h"
#include "core/audio/AudioAccess.h"
#include "core/audio/AudioSoundList.h"
#include "economy/BaseBank.h"
#include "economy/UpgradeManager.h"
#include "engine/object/type_registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "game/board/GameScreenManager.h"
#include "game/board/LevelManager.h"
#include "levels/LevelOrderManager.h"
#include "ui/ScreenManager.h"

void GameManager::Update() {
  if (m_allPoint.empty()) return;
  // Checked before use rather than after the increment, because RemoveHit may have shortened the
  // list since the last frame. With three targets each gets a turn every third frame.
  if (m_index >= static_cast<int>(m_allPoint.size())) m_index = 0;
  m_allPoint[static_cast<size_t>(m_index)]->CallUpdate();
  ++m_index;
}

// The list holds raw pointers, so a target must be removed before it is destroyed. One added twice
// gets two turns per round and needs two removals.
void GameManager::AddHitPoint(HitInterface* target) {
  if (target) m_allPoint.push_back(target);
}

// With A, B, C and index 1, B is next; removing A leaves B, C with the index still 1, so C goes
// first and B waits for the wrap.
void GameManager::RemoveHit(HitInterface* target) {
  auto it = std::find(m_allPoint.begin(), m_allPoint.end(), target);
  if (it == m_allPoint.end()) return;
  // The ones after it shift down a place: the rotation skips one entry once.
  m_allPoint.erase(it);
}

// ---- session flow ----

void GameManager::Init() {
  auto* screens = TQUserInterface::ScreenManager::Instance();
  // The root canvas is set before the first screen is pushed.
  if (screens) screens->SetRootCanvas(m_canvas.get());
  GameScreenManager::PushScreen(ScreenID::START_SCREEN, false);
  ConfigParams* config = ConfigParams::Instance();
  if (auto* bank = TQGameplay::BaseBank::Instance(); bank && config) bank->OverrideMoney(config->money, "");
  if (auto* upgrades = TQGameplay::UpgradeManager::Instance()) {
    // An upgrade without data is not registered. For "wheel" that also means GridManager installs
    // no blocker.
    if (m_flow) upgrades->Register("flow", m_flow, 0);
    if (m_wheel) upgrades->Register("wheel", m_wheel, 0);
    upgrades->Configure();
  }
}

void GameManager::Start() {
  // The callback finds the manager again instead of capturing this, so a load that ends after the
  // manager is gone does nothing.
  if (LevelManager::Exist()) LevelManager::Instance()->LoadCurrentStage([] {
    if (GameManager::Exist()) GameManager::Instance()->OnStageLoaded();
  });
  if (auto* core = Ostrum::Core()) core->TryShowIDFAUsingTimeBomb();
  // One quiet loop on the music channel for the whole session; the music switch mutes it.
  if (auto* audio = Ostrum::Audio())
    if (const auto* sounds = audio->AudioSoundList(); sounds && sounds->MusicMain.audioClip)
      Tarquel::PlayMusic(sounds->MusicMain, 0, false, true);
}

void GameManager::StartGame() {
  GameScreenManager::ReplaceScreen(ScreenID::GAME_SCREEN, false);
  Tarquel::StartStage(-1);
  GameplayEvents::SendGameStartedEvent();
}

void GameManager::GameOver() {
  GameScreenManager::ReplaceScreen(ScreenID::GAME_OVER, false);
  Tarquel::FailStage(-1, -1);
  GameplayEvents::SendGameOverEvent();
}

void GameManager::StageComplete() {
  LevelManager* levels = LevelManager::Exist() ? LevelManager::Instance() : nullptr;
  // Read before CompleteStage is called, so the answer is about the stage just finished.
  const bool last = levels && levels->IsLastStage();
  Tarquel::CompleteStage(levels ? levels->CurrentLevelSize() : 0, -1, -1);
  GameScreenManager::ReplaceScreen(ScreenID::LEVEL_COMPLETE, false);
  // Finishing the last stage sends both events, the level's before the stage's.
  if (last) GameplayEvents::SendLevelCompleteEvent();
  GameplayEvents::SendStageCompleteEvent();
}

void GameManager::Restart() {
  // The next load starts only from the unload's callback, so the two do not overlap. The screen
  // change and the event below do not wait for it.
  if (LevelManager::Exist()) LevelManager::Instance()->UnloadLastStage([] {
    if (GameManager::Exist()) GameManager::Instance()->OnStageUnloaded();
  });
  GameScreenManager::ReplaceScreen(ScreenID::START_SCREEN, false);
  GameplayEvents::SendRestartGameEvent();
}

void GameManager::OnStageUnloaded() {
  if (LevelManager::Exist()) LevelManager::Instance()->LoadCurrentStage([] {
    if (GameManager::Exist()) GameManager::Instance()->OnStageLoaded();
  });
}

void GameManager::AssignActiveScene(int activeLevelIndex) {
  auto* order = TQGameplay::LevelOrderManager::Instance();
  if (!order) return;
  auto scenes = order->GetScenes(Tarquel::CurrentLevel(), 0);
  // With three scenes, indices 0 to 2 are accepted; any other leaves the active scene as it is.
  if (activeLevelIndex < 0 || static_cast<size_t>(activeLevelIndex) >= scenes.size()) return;
  Engine::SceneManager::SetActiveScene(Engine::SceneManager::GetSceneByName(scenes[static_cast<size_t>(activeLevelIndex)]));
}

void GameManager::Reflect(Engine::TypeBuilder<GameManager>& t) {
  t.Field("m_canvas", &GameManager::m_canvas).Field("m_flow", &GameManager::m_flow).Field("m_wheel", &GameManager::m_wheel);
}
