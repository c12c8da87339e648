// One flock step (every agent's velocity, as each agent's Update computes it) for flocks of
// 100 to 10,000 agents, with the all-pairs neighbour search and with the grid. The agents
// stand about two units apart (the repulsive range is 1.5), so each has a few dozen
// neighbours within reach; the driven objects only keep the velocity, so every step sees the
// same flock.

#include <benchmark/benchmark.h>

#include "bench/kits/bench_world.h"
#include "engine/base/random.h"
#include "engine/object/game_object.h"
#include "kits/flocking/FlockAgent.h"
#include "kits/flocking/FlockLead.h"

namespace {

using TQGameplay::FlockAgent;
using TQGameplay::FlockLead;

struct StillLeader : TQGameplay::IFlockLead {
  Engine::Transform* transform = nullptr;
  Engine::Vector3 GetVelocity() override { return {1, 0, 0}; }
  Engine::Transform* GetTransform() override { return transform; }
};
struct Keeper : TQGameplay::IFlockableAgent {
  Engine::Vector3 velocity;
  void SetVelocity(Engine::Vector3 v) override { velocity = v; }
  Engine::Vector3 GetCurrentVelocity() override { return velocity; }
};

void FlockStep(benchmark::State& state, FlockLead::NeighbourSearch search) {
  KitBench::ResetWorld();
  const int n = static_cast<int>(state.range(0));
  StillLeader leader;
  Engine::GameObject* go = Engine::GameObject::Create("Leader");
  leader.transform = go->transform();
  auto* lead = go->AddComponent<FlockLead>();
  lead->RegisterFlockable(&leader);
  lead->SetNeighbourSearch(search);
  std::vector<Keeper> keepers(static_cast<size_t>(n));
  Engine::Rng rng(1);
  const float half = std::sqrt(static_cast<float>(n)) * 1.0f;  // about one agent per 4 square units
  std::vector<FlockAgent*> agents;
  for (int i = 0; i < n; ++i) {
    Engine::GameObject* a = Engine::GameObject::Create("Agent");
    a->transform()->SetPosition({rng.Range(-half, half), 0, rng.Range(-half, half)});
    auto* agent = a->AddComponent<FlockAgent>();
    agent->SetFlockLead(lead);
    agent->RegisterFlockableAgent(&keepers[static_cast<size_t>(i)]);
    agents.push_back(agent);
  }
  Engine::Application::Get().RunFrame();  // Start: personal spaces drawn
  for (auto _ : state) Engine::Application::Get().RunFrame();
  state.counters["agents"] = n;
  KitBench::ResetWorld();
}

void BM_FlockStepAllPairs(benchmark::State& s) { FlockStep(s, FlockLead::NeighbourSearch::ALL_PAIRS); }
void BM_FlockStepGrid(benchmark::State& s) { FlockStep(s, FlockLead::NeighbourSearch::GRID); }
/// The frame loop with the same objects and no flocking work: what a step costs beyond it.
void BM_FrameWithIdleAgents(benchmark::State& state) {
  KitBench::ResetWorld();
  for (int i = 0; i < state.range(0); ++i) Engine::GameObject::Create("Agent")->AddComponent<FlockAgent>();
  Engine::Application::Get().RunFrame();
  for (auto _ : state) Engine::Application::Get().RunFrame();
  KitBench::ResetWorld();
}

}  // namespace

BENCHMARK(BM_FlockStepAllPairs)->Arg(8)->Arg(16)->Arg(25)->Arg(50)->Arg(100)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlockStepGrid)->Arg(8)->Arg(16)->Arg(25)->Arg(50)->Arg(100)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithIdleAgents)->Arg(2000)->Unit(benchmark::kMicrosecond);
