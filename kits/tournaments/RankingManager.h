#pragma once
// The live leaderboard: the ranked players of the scene, re-sorted at the end of any frame in
// which a score changed (once, however many changed), then RankingChanged.
//
// Order: more points first; on equal points the local player first; then names in reverse
// culture-aware order (Z before A); then the order of registration. Two entries both marked
// as the local player fall through to their names, so the order stays consistent.

#include <vector>

#include "core/MonoSingleton.h"
#include "engine/base/event.h"
#include "kits/tournaments/RankedPlayer.h"

namespace TQGameplay {

class RankingManager : public TQCore::Utils::MonoSingleton<RankingManager> {
 public:
  static inline Engine::Event<> RankingChanged;

  void Init() override {}
  /// Adds the player (once) and asks for a re-sort.
  void RegisterElement(RankedPlayer* player);
  /// Removes the player; the rest stay in order and nothing is raised.
  void DeregisterElement(RankedPlayer* player);
  void Clear() { m_ranking.clear(); }
  /// In order as of the last re-sort.
  const std::vector<Engine::Ref<RankedPlayer>>& SortedPlayers() const { return m_ranking; }
  int32_t IndexOf(const RankedPlayer* player) const;

  /// Asks the instance for a re-sort at the end of the frame.
  static void ScoreChanged();
  static void SendRankingChangedEvent();
  /// Negative when x comes before y.
  static int Compare(const RankedPlayer& x, const RankedPlayer& y);
  /// The re-sort itself, when one was asked for (the end of every frame).
  void SortIfChanged();

 protected:
  void LateUpdate() override { SortIfChanged(); }

 private:
  std::vector<Engine::Ref<RankedPlayer>> m_ranking;
  bool m_scoreChanged = false;
  uint64_t m_nextRegistration = 1;
};

}  // namespace TQGameplay
