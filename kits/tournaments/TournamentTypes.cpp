/*
 * Binds the tournament and ranking component types to the string names they are registered under.
 * The registry passed in receives them all in one call, and nothing is kept here.
 */
#include "kits/tournaments/TournamentTypes.h"

#include "engine/object/type_registry.h"
#include "kits/tournaments/RankingManager.h"
#include "kits/tournaments/RankingWidgets.h"
#include "kits/tournaments/TournamentManagerBase.h"

namespace TQGameplay {

void RegisterTournamentTypes(Engine::TypeRegistry& r) {
  r.Component<TournamentManagerBase>("TournamentManagerBase");
  r.Component<RankingManager>("RankingManager");
  r.Component<RankedPlayer>("RankedPlayer");
  r.Component<RankingCell>("RankingCell");
  r.Component<RankingWidget>("RankingWidget");
  r.Component<RealTimeRankingWidget>("RealTimeRankingWidget");
}

}  // namespace TQGameplay
