/*
 * Keeps competitors sorted by score. A RankedPlayer enters the manager's list in Awake and leaves
 * it in OnDestroy; in between, AddPoints and SetPoints only raise the manager's flag.
 * SortIfChanged turns that flag into one sort and one event, so a position read before it runs
 * still reflects the previous order.
 */
#include "kits/tournaments/RankingManager.h"

#include <algorithm>
#include <cstring>

#include "engine/object/type_registry.h"
#include "engine/base/collation.h"

namespace TQGameplay {

// RankedPlayer.

void RankedPlayer::Reflect(Engine::TypeBuilder<RankedPlayer>& t) {
  t.Field("m_points", &RankedPlayer::m_points);
  t.Field("m_name", &RankedPlayer::m_name);
  t.Field("m_isPlayer", &RankedPlayer::m_isPlayer);
}

void RankedPlayer::Awake() {
  // The name is a reflected field and can be filled without SetNameAndKey, so its key is built
  // here before the player joins the list.
  m_nameSortKey = Engine::Collation::SortKey(m_name);
  if (RankingManager* m = RankingManager::Instance()) m->RegisterElement(this);
}

void RankedPlayer::OnDestroy() {
  if (RankingManager::Exist())
    if (RankingManager* m = RankingManager::Instance()) m->DeregisterElement(this);
  BaseBehaviour::OnDestroy();
}

void RankedPlayer::SetNameAndKey(const std::string& name) {
  m_name = name;
  m_nameSortKey = Engine::Collation::SortKey(name);
}

void RankedPlayer::Init(const std::string& name, bool isPlayer) {
  SetNameAndKey(name);
  m_isPlayer = isPlayer;
  m_points = 0;
}

void RankedPlayer::ChangeName(const std::string& _name) { SetNameAndKey(_name); }

void RankedPlayer::AddPoints(int32_t points) {
  // Saturating: a score never wraps round to a negative one.
  const int64_t sum = static_cast<int64_t>(m_points) + points;
  // Adding 10 to 2147483640 gives 2147483650 in 64 bits, which is stored as 2147483647.
  m_points = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
  RankingManager::ScoreChanged();
}

void RankedPlayer::SetPoints(int32_t points) {
  m_points = points;
  RankingManager::ScoreChanged();
}

int32_t RankedPlayer::GetPosition() const {
  if (!RankingManager::Exist()) return -1;
  return RankingManager::Instance()->IndexOf(this);
}

// RankingManager.

void RankingManager::RegisterElement(RankedPlayer* player) {
  if (!player || IndexOf(player) >= 0) return;
  player->m_registrationOrder = m_nextRegistration++;
  m_ranking.emplace_back(player);
  m_scoreChanged = true;
}

void RankingManager::DeregisterElement(RankedPlayer* player) {
  // Reached from OnDestroy, so the match is on the stored pointer alone and the player is not
  // dereferenced.
  auto it = std::find_if(m_ranking.begin(), m_ranking.end(), [player](const auto& r) { return r.RawUnchecked() == player; });
  if (it != m_ranking.end()) m_ranking.erase(it);
}

int32_t RankingManager::IndexOf(const RankedPlayer* player) const {
  for (size_t i = 0; i < m_ranking.size(); ++i)
    if (m_ranking[i].get() == player) return static_cast<int32_t>(i);
  return -1;
}

void RankingManager::ScoreChanged() {
  if (RankingManager* m = Instance()) m->m_scoreChanged = true;
}

void RankingManager::SendRankingChangedEvent() {
  if (RankingChanged.HasSubscribers()) RankingChanged.Send();
}

int RankingManager::Compare(const RankedPlayer& x, const RankedPlayer& y) {
  if (x.Points() != y.Points()) return y.Points() < x.Points() ? -1 : 1;
  if (&x == &y) return 0;
  if (x.IsPlayer() != y.IsPlayer()) return x.IsPlayer() ? -1 : 1;
  // Reverse culture-aware order of the names: y's key against x's.
  const std::string& kx = x.nameSortKey();
  const std::string& ky = y.nameSortKey();
  const int byName = std::memcmp(ky.data(), kx.data(), std::min(kx.size(), ky.size()));
  if (byName != 0) return byName;
  // When one key is a prefix of the other, the longer comes first, in keeping with the reversed
  // order: a 3-byte key precedes its own 2-byte prefix.
  if (kx.size() != ky.size()) return ky.size() < kx.size() ? -1 : 1;
  if (x.registrationOrder() != y.registrationOrder()) return x.registrationOrder() < y.registrationOrder() ? -1 : 1;
  return 0;
}

void RankingManager::SortIfChanged() {
  if (!m_scoreChanged) return;
  // Emptied references must go first, because the comparison below dereferences both sides.
  std::erase_if(m_ranking, [](const Engine::Ref<RankedPlayer>& r) { return !r; });
  std::sort(m_ranking.begin(), m_ranking.end(),
            [](const Engine::Ref<RankedPlayer>& a, const Engine::Ref<RankedPlayer>& b) { return Compare(*a, *b) < 0; });
  // Cleared before the event, so a subscriber that changes a score gets another sort on the next
  // call instead of losing its request.
  m_scoreChanged = false;
  SendRankingChangedEvent();
}

}  // namespace TQGameplay
