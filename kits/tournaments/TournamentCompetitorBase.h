#pragma once
// One rival of a tournament: a generated name and an optional badge (-1 = none). Games derive
// their own competitor types; the saved list keeps the two base fields.

#include <concepts>
#include <string>

#include "core/SaveData.h"

namespace TQGameplay {

class TournamentCompetitorBase {
 public:
  TournamentCompetitorBase() = default;
  TournamentCompetitorBase(std::string name, int32_t badgeId) : m_competitorName(std::move(name)), m_tournamentBadgeID(badgeId) {}
  virtual ~TournamentCompetitorBase() = default;

  const std::string& GetName() const { return m_competitorName; }
  int32_t GetBadgeID() const { return m_tournamentBadgeID; }
  void SetBadgeID(int32_t id) { m_tournamentBadgeID = id; }

 protected:
  std::string m_competitorName;
  int32_t m_tournamentBadgeID = -1;
};

}  // namespace TQGameplay

namespace TQCore::SaveData {

/// A competitor in the saved list: {"m_competitorName": s, "m_tournamentBadgeID": i}.
template <typename T>
struct ValueCodec<T, std::enable_if_t<std::derived_from<T, TQGameplay::TournamentCompetitorBase>>> {
  static Json To(const T& c) { return Json{{"m_competitorName", c.GetName()}, {"m_tournamentBadgeID", c.GetBadgeID()}}; }
  static bool From(const Json& j, T& out) {
    if (!j.is_object()) return false;
    std::string name;
    int32_t badge = -1;
    auto n = j.find("m_competitorName");
    auto b = j.find("m_tournamentBadgeID");
    if (n == j.end() || !ValueCodec<std::string>::From(*n, name)) return false;
    if (b == j.end() || !ValueCodec<int32_t>::From(*b, badge)) return false;
    out = T(std::move(name), badge);
    return true;
  }
};

}  // namespace TQCore::SaveData
