/*
 * Counts levels and stages, passing each counter change on to the saved ints, and sends analytics
 * and game events as stages start, fail or complete.
 */
#include "core/Progress.h"

#include "core/Analytics.h"
#include "core/Ostrum.h"
#include "core/Tarquel.h"

namespace TQGameCore::Progress {

namespace {
constexpr const char* LEVEL_KEY = "progress_manager_level_index";
constexpr const char* STAGE_KEY = "progress_manager_stage_index";

void Report(const char* what, int level, int stage) {
  if (auto* a = Ostrum::Analytics()) a->AddEvent(std::make_shared<TQCore::Analytics::ProgressEvent>(what, level, stage));
}
}  // namespace

ProgressManager::ProgressManager() : m_level(Tarquel::GetInt(LEVEL_KEY, 0)), m_stage(Tarquel::GetInt(STAGE_KEY, 0)) {}

void ProgressManager::SetLevel(int v) {
  m_level = v;
  Tarquel::SetInt(LEVEL_KEY, v);
}
void ProgressManager::SetStage(int v) {
  m_stage = v;
  Tarquel::SetInt(STAGE_KEY, v);
}

void ProgressManager::StartStage(int stageNumber) {
  // A negative stageNumber stands for the current stage counter. The argument changes only what is
  // reported, not the counters.
  Report("stage_start", m_level, stageNumber >= 0 ? stageNumber : m_stage);
  Events::GameCoreEvents::SendGameStageStartedEvent();
}

void ProgressManager::FailStage(int /*score*/, int stageNumber) {
  Report("stage_fail", m_level, stageNumber >= 0 ? stageNumber : m_stage);
}

// The finished level and stage are copied first, because the report goes out after the counters
// move. With levelSize 3, level 4 and stage 2, the stage becomes 3, then 0, and the level 5; the
// report still says level 4, stage 2.
bool ProgressManager::CompleteStage(int levelSize, int /*score*/, int stageNumber) {
  const int level = m_level;
  const int stage = stageNumber >= 0 ? stageNumber : m_stage;
  SetStage(m_stage + 1);
  bool levelDone = false;
  // A levelSize below 1 gives the level no end, so the stage keeps counting up.
  if (levelSize >= 1 && m_stage >= levelSize) {
    SetStage(0);
    SetLevel(level + 1);
    Events::GameCoreEvents::SendLevelCompletedEvent();
    levelDone = true;
  }
  Report("stage_complete", level, stage);
  return levelDone;
}

void ProgressManager::OverrideLevel(int level) {
  SetLevel(level);
  Tarquel::Save();
}

void ProgressManager::OverrideStage(int stage) {
  SetStage(stage);
  Tarquel::Save();
}

}  // namespace TQGameCore::Progress
