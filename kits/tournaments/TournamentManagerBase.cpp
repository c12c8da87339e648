/*
 * Keeps a tournament's progress in saved values and generates its rivals. The round, tournament
 * index, highest beaten index and competitor list are read from the save on each call, not cached
 * here, so the getters see a change as soon as it is set. CheckTournamentComplete moves that
 * progress on after a round, and SetupCompetitors replaces the rival list. The results area is
 * loaded and unloaded through SceneHandler under one shared key.
 */
#include "kits/tournaments/TournamentManagerBase.h"

#include <algorithm>

#include "engine/base/random.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"
#include "engine/scene/scene_manager.h"
#include "kits/tournaments/RandomAINameManager.h"
#include "levels/SceneHandler.h"

namespace TQGameplay {

void TournamentManagerBase::Reflect(Engine::TypeBuilder<TournamentManagerBase>& t) {
  t.Field("m_resultsAreaScene", &TournamentManagerBase::m_resultsAreaScene);
  t.Field("m_competitorBadgePercentage", &TournamentManagerBase::m_competitorBadgePercentage);
  t.Field("m_tournamentBadges", &TournamentManagerBase::m_tournamentBadges);
  t.Field("m_resultsArea", &TournamentManagerBase::m_resultsArea);
  t.Field("m_loopIndex", &TournamentManagerBase::m_loopIndex);
}

void TournamentManagerBase::Awake() {
  // The latest object to wake becomes the instance. OnDestroy clears the pointer only if it still
  // names this object, so an older manager going away does not unset a newer one.
  s_instance = this;
  Engine::SceneManager::DontDestroyOnLoad(gameObject());
}

void TournamentManagerBase::OnDestroy() {
  if (s_instance.get() == this) s_instance = nullptr;
  BaseBehaviour::OnDestroy();
}

bool TournamentManagerBase::CheckTournamentComplete(bool playerFailed, bool saveData, bool generateNewTournament) {
  if (playerFailed) {
    // After a failure the same number of rivals is drawn anew, while the round and the tournament
    // index stay put. This path returns before the save below, so saveData has no effect on it.
    SetupCompetitors(static_cast<int32_t>(Tarquel::GetList<TournamentCompetitorBase>(CURRENT_TOURNAMENT_COMPETITORS).size()));
    return false;
  }
  const int32_t current = GetCurrentTournamentIndex();
  bool wonTournament = false;
  if (IsFinalRound()) {
    // The highest index only rises: winning tournament 3 with a highest of 2 stores 3 and moves
    // the current index to 4, while winning tournament 1 with a highest of 4 leaves the 4.
    if (GetHighestBeatenTournamentIndex() < current) Tarquel::SetInt(HIGHEST_BEATEN_TOURNAMENT_INDEX, current);
    Tarquel::SetInt(CURRENT_TOURNAMENT_INDEX, current + 1);
    // Called after the index has moved on, so a save made inside it already holds the new index.
    if (generateNewTournament) PopulateNewTournamentData(false);
    wonTournament = true;
  } else {
    Tarquel::SetInt(CURRENT_TOURNAMENT_CURRENT_ROUND, GetCurrentRound() + 1);
  }
  if (saveData) Tarquel::Save();
  return wonTournament;
}

void TournamentManagerBase::PopulateNewTournamentData(bool forceOverwrite) {
  if (m_isActive && (IsFinalRound() || forceOverwrite)) Tarquel::Save();
}

void TournamentManagerBase::SetupCompetitors(int32_t competitorCount) {
  // A negative count becomes 0; without the clamp it would turn into a huge size in reserve.
  const int32_t count = std::clamp(competitorCount, 0, MAX_COMPETITORS);
  if (count != competitorCount)
    Engine::Log::Warning("TournamentManagerBase: ", competitorCount, " competitors asked for, ", count, " generated");
  std::vector<TournamentCompetitorBase> list;
  list.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    // Names come from the shared cursor in sequence, so a new set of rivals carries on where the
    // last one stopped.
    std::string name = RandomAINameManager::GetRandomName();
    list.emplace_back(std::move(name), GetRandomTournamentBadgeID());
  }
  Tarquel::SetList(CURRENT_TOURNAMENT_COMPETITORS, list);
}

int32_t TournamentManagerBase::GetRandomTournamentBadgeID() const {
  const float r = Engine::Random::value();
  // The empty check keeps Range from being asked for an index into no badges. The random value is
  // drawn before it, so the stream moves on even when the result is -1.
  if (r >= m_competitorBadgePercentage && !m_tournamentBadges.empty())
    return Engine::Random::Range(0, static_cast<int32_t>(m_tournamentBadges.size()));
  return -1;
}

bool TournamentManagerBase::HasActiveTournament() const {
  // A lone saved competitor does not count as a tournament; it takes at least two.
  return Tarquel::GetList<TournamentCompetitorBase>(CURRENT_TOURNAMENT_COMPETITORS).size() > 1;
}
int32_t TournamentManagerBase::GetCurrentRound() const { return Tarquel::GetInt(CURRENT_TOURNAMENT_CURRENT_ROUND, 1); }
int32_t TournamentManagerBase::GetFinalRound() const { return Tarquel::GetInt(CURRENT_TOURNAMENT_FINAL_ROUND, 1); }
int32_t TournamentManagerBase::GetEliminationAmount() const { return Tarquel::GetInt(CURRENT_TOURNAMENT_ELIMINATION_AMOUNT, 0); }
int32_t TournamentManagerBase::GetCurrentTournamentIndex() const { return Tarquel::GetInt(CURRENT_TOURNAMENT_INDEX, 0); }
int32_t TournamentManagerBase::GetHighestBeatenTournamentIndex() const {
  // -1 means nothing beaten yet, because 0 is a real tournament. GetTournamentBadgeSprite turns it
  // into a null sprite.
  return Tarquel::GetInt(HIGHEST_BEATEN_TOURNAMENT_INDEX, -1);
}

TournamentManagerBase::Sprite TournamentManagerBase::GetTournamentBadgeSprite(int32_t index) const {
  // The tournament index goes up with each win and has no upper limit here, so it can pass the
  // badge list: with 5 badges, index 5 gives null.
  if (index < 0 || index >= static_cast<int32_t>(m_tournamentBadges.size())) return nullptr;
  return m_tournamentBadges[static_cast<size_t>(index)];
}
TournamentManagerBase::Sprite TournamentManagerBase::GetPlayersCurrentBadge() const {
  return GetTournamentBadgeSprite(GetHighestBeatenTournamentIndex());
}
TournamentManagerBase::Sprite TournamentManagerBase::GetCurrentTournamentSprite() const {
  return GetTournamentBadgeSprite(GetCurrentTournamentIndex());
}

void TournamentManagerBase::LoadTournamentArea(Action callback) {
  TournamentManagerBase* instance = Instance();
  // The registered instance's scene takes precedence over this object's own, which is used only
  // when no instance is set.
  const std::string scene = instance ? instance->m_resultsAreaScene.GetName() : m_resultsAreaScene.GetName();
  // The wrapper holds its own copy of the callback and lets callers pass an empty one.
  SceneHandler::Instance()->LoadScenario(
      TOURNAMENT_AREA_KEY, scene, [callback] { if (callback) callback(); }, false, false);
}

void TournamentManagerBase::UnloadTournamentArea(Action callback) {
  SceneHandler::Instance()->UnloadScenario(TOURNAMENT_AREA_KEY, std::move(callback));
}

}  // namespace TQGameplay
