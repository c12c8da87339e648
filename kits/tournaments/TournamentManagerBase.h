#pragma once
// A multi-round tournament kept entirely in saved values (bucket "BUCKET_TOURNAMENT", which a
// game adds to its project buckets): the current tournament and round, the highest
// tournament beaten and the rival competitors. Winning a round advances it; winning the final
// round advances the tournament; failing regenerates the rivals and keeps the round.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Tarquel.h"
#include "core/BaseBehaviour.h"
#include "engine/base/log.h"
#include "engine/object/sprite.h"
#include "engine/object/type_registry_fwd.h"
#include "kits/tournaments/TournamentCompetitorBase.h"
#include "levels/SceneReference.h"

namespace TQGameplay {

class TournamentManagerBase : public TQCore::Utils::BaseBehaviour {
 public:
  static constexpr const char* TOURNAMENT_AREA_KEY = "TOURNAMENT_AREA_KEY";
  static constexpr const char* CURRENT_TOURNAMENT_INDEX = "CURRENT_TOURNAMENT_INDEX";
  static constexpr const char* HIGHEST_BEATEN_TOURNAMENT_INDEX = "HIGHEST_BEATEN_TOURNAMENT_INDEX";
  static constexpr const char* CURRENT_TOURNAMENT_TITLE = "CURRENT_TOURNAMENT_TITLE";
  static constexpr const char* CURRENT_TOURNAMENT_ELIMINATION_AMOUNT = "CURRENT_TOURNAMENT_ELIMINATION_AMOUNT";
  static constexpr const char* CURRENT_TOURNAMENT_CURRENT_ROUND = "CURRENT_TOURNAMENT_CURRENT_ROUND";
  static constexpr const char* CURRENT_TOURNAMENT_FINAL_ROUND = "CURRENT_TOURNAMENT_FINAL_ROUND";
  static constexpr const char* CURRENT_TOURNAMENT_COMPETITORS = "CURRENT_TOURNAMENT_COMPETITORS";
  /// The most competitors a tournament generates, whatever a setting asks for.
  static constexpr int32_t MAX_COMPETITORS = 1000;

  using Sprite = std::shared_ptr<Engine::Sprite>;
  using Action = std::function<void()>;

  static TournamentManagerBase* Instance() { return s_instance.get(); }

  /// True when a whole tournament was won.
  virtual bool CheckTournamentComplete(bool playerFailed, bool saveData, bool generateNewTournament);
  void PopulateNewTournamentData(bool forceOverwrite);

  /// The saved competitors; badge ids outside the badge list read as none.
  template <typename T = TournamentCompetitorBase>
  std::vector<T> GetCompetitorData() const {
    std::vector<T> list = Tarquel::GetList<T>(CURRENT_TOURNAMENT_COMPETITORS);
    for (T& c : list)
      if (!IsBadgeIdValid(c.GetBadgeID())) c.SetBadgeID(-1);
    return list;
  }
  /// Removes the first saved competitor with the same name and badge, and saves the list.
  template <typename T = TournamentCompetitorBase>
  void RemoveCompetitor(const T& competitorBase) {
    std::vector<T> list = Tarquel::GetList<T>(CURRENT_TOURNAMENT_COMPETITORS);
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->GetName() == competitorBase.GetName() && it->GetBadgeID() == competitorBase.GetBadgeID()) {
        list.erase(it);
        break;
      }
    }
    Tarquel::SetList(CURRENT_TOURNAMENT_COMPETITORS, list);
  }
  bool HasActiveTournament() const;
  int32_t GetCurrentRound() const;
  int32_t GetFinalRound() const;
  bool IsFinalRound() const { return GetCurrentRound() == GetFinalRound(); }
  int32_t GetEliminationAmount() const;
  int32_t GetCurrentTournamentIndex() const;
  int32_t GetHighestBeatenTournamentIndex() const;

  /// None when nothing was beaten yet (or the index is outside the badge list).
  Sprite GetPlayersCurrentBadge() const;
  Sprite GetCurrentTournamentSprite() const;
  /// None for -1 and for any index outside the badge list.
  Sprite GetTournamentBadgeSprite(int32_t index) const;
  bool IsBadgeIdValid(int32_t id) const { return id >= -1 && id < static_cast<int32_t>(m_tournamentBadges.size()); }
  const char* GetCurrentTournamentClientID() const { return nullptr; }

  /// The results area's controller as T; null when none is stored or it is not a T.
  template <typename T>
  T* GetResultsArea() const {
    Engine::Component* c = m_resultsAreaComponent.get();
    if (!c) return nullptr;
    T* typed = dynamic_cast<T*>(c);
    if (!typed) Engine::Log::Error("TournamentManagerBase: the results area is not of the type asked for");
    return typed;
  }
  template <typename T>
  void SetResultsArea(T* component) {
    m_resultsAreaComponent = Engine::Ref<Engine::Component>(component);
  }
  void LoadTournamentArea(Action callback);
  void UnloadTournamentArea(Action callback);

  bool IsActive() const { return m_isActive; }
  void SetBadges(std::vector<Sprite> badges) { m_tournamentBadges = std::move(badges); }
  void SetCompetitorBadgePercentage(float p) { m_competitorBadgePercentage = p; }
  void SetResultsAreaScene(SceneReference scene) { m_resultsAreaScene = std::move(scene); }

  static void Reflect(Engine::TypeBuilder<TournamentManagerBase>& t);

 protected:
  void Awake() override;
  void OnDestroy() override;
  /// New names and badges for `competitorCount` rivals (at most MAX_COMPETITORS).
  virtual void SetupCompetitors(int32_t competitorCount);
  int32_t GetRandomTournamentBadgeID() const;

  SceneReference m_resultsAreaScene;
  float m_competitorBadgePercentage = 0.5f;
  std::vector<Sprite> m_tournamentBadges;
  Engine::Ref<Engine::GameObject> m_resultsArea;
  int32_t m_loopIndex = 0;
  Engine::Ref<Engine::Component> m_resultsAreaComponent;

 private:
  bool m_isActive = false;
  static inline Engine::Ref<TournamentManagerBase> s_instance;
};

}  // namespace TQGameplay
