// Re-sorting a leaderboard of 1,000 players after their scores changed: with spread scores,
// and with every score equal so that the names (their collation keys) decide.

#include <benchmark/benchmark.h>

#include "bench/kits/bench_world.h"
#include "core/MonoSingleton.h"
#include "engine/base/random.h"
#include "engine/object/game_object.h"
#include "kits/tournaments/RandomAINameManager.h"
#include "kits/tournaments/RankingManager.h"

namespace {

using namespace TQGameplay;

// Times SortIfChanged alone, since the new points are handed out while the timer is paused. World
// and singletons are reset before the players are made and again after the loop, so the spread and
// the equal variant don't share players or a manager.
void Resort(benchmark::State& state, bool equalScores) {
  KitBench::ResetWorld();
  TQCore::Utils::SingletonRegistry::ResetAll();
  std::vector<RankedPlayer*> players;
  for (int i = 0; i < 1000; ++i) {
    auto* p = Engine::GameObject::Create("Player")->AddComponent<RankedPlayer>();
    p->Init(RandomAINameManager::GetRandomName(), i == 0);
    players.push_back(p);
  }
  RankingManager* manager = RankingManager::Instance();
  Engine::Rng rng(5);
  for (auto _ : state) {
    state.PauseTiming();
    // With equalScores each player gets 10 and nothing is drawn. Otherwise the one generator runs
    // on from pass to pass, so the scores are drawn afresh for each sort.
    for (RankedPlayer* p : players) p->SetPoints(equalScores ? 10 : rng.Range(0, 5000));
    state.ResumeTiming();
    manager->SortIfChanged();
  }
  TQCore::Utils::SingletonRegistry::ResetAll();
  KitBench::ResetWorld();
}

void BM_Resort1000(benchmark::State& s) { Resort(s, false); }
void BM_Resort1000EqualScores(benchmark::State& s) { Resort(s, true); }

}  // namespace

BENCHMARK(BM_Resort1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Resort1000EqualScores)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
