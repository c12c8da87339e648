/*
 * Runs a flock of agents behind a pointer-driven leader and times their updates. Build creates the
 * leader, a start clock, the agents and an end clock in that order, and the timing relies on
 * updates running in the order of creation. FlockAgent hands its velocity to the Mover on the same
 * object, which applies it in LateUpdate, so positions stay put while the agents are still working
 * theirs out. Mode, timing and the reference to the lead live in one State, written by the
 * behaviours and read by Figures.
 */
#include "samples/flock/FlockSample.h"

#include <chrono>

#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/input/input.h"
#include "engine/object/game_object.h"
#include "kits/flocking/FlockAgent.h"
#include "kits/flocking/FlockLead.h"
#include "samples/sample_scene.h"

// The leader moves towards the point under the pointer; the agents follow it, keeping their
// distance from each other. Space switches the agents between following the leader and only
// matching its velocity. The figures show the step time: the time from the first agent's
// update to the last one's, averaged over the last frames.

namespace Millrace::Samples {
namespace {

using TQGameplay::FlockAgent;
using TQGameplay::FlockLead;

constexpr int AGENTS = 200;
constexpr float LEADER_SPEED = 6.0f;
constexpr float ARENA = 14.0f;

// One value shared by the behaviours, Build and Figures. The lead is held by reference and tested
// for null before use, as the scene's objects can go before this static does.
struct State {
  Engine::Ref<FlockLead> lead;
  FlockAgent::FollowMode mode = FlockAgent::FollowMode::NORMAL;
  std::chrono::steady_clock::time_point stepStart;
  double stepMs = 0.0;
  int modeSwitches = 0;
};
State& S() {
  static State s;
  return s;
}

class Leader : public Engine::Behaviour, public TQGameplay::IFlockLead {
 public:
  Engine::Vector3 GetVelocity() override { return m_velocity; }
  Engine::Transform* GetTransform() override { return transform(); }
  void Update() override {
    if (Engine::Input::GetKeyDown(Engine::KeyCode::Space)) ToggleMode();
    const float dt = Engine::Time::deltaTime();
    // With no point under the pointer the target stays the leader's own position, so it stands
    // still and its velocity becomes zero.
    Engine::Vector3 target = transform()->position();
    if (auto p = PointerOnPlane({0, 0, 0}, Engine::Vector3::up()))
      target = {std::clamp(p->x, -ARENA, ARENA), 0.5f, std::clamp(p->z, -ARENA, ARENA)};
    // Velocity comes from the distance really covered, not from LEADER_SPEED. With dt 0.02 a full
    // step is 0.12 units, which gives 6; a target only 0.03 away gives 1.5, so the reported speed
    // drops on arrival.
    const Engine::Vector3 before = transform()->position();
    transform()->SetPosition(Engine::Vector3::MoveTowards(before, target, LEADER_SPEED * dt));
    m_velocity = dt > 0.0f ? (transform()->position() - before) / dt : Engine::Vector3::zero();
  }

 private:
  static void ToggleMode() {
    State& s = S();
    // The new mode is kept in State for Figures and also pushed to each live agent, since an agent
    // holds its own mode.
    s.mode = s.mode == FlockAgent::FollowMode::NORMAL ? FlockAgent::FollowMode::DONT_MOVE_TOWARDS_LEADER
                                                      : FlockAgent::FollowMode::NORMAL;
    ++s.modeSwitches;
    if (FlockLead* lead = s.lead.get())
      for (const auto& a : lead->agents())
        if (a) a->SetFollowMode(s.mode);
  }
  Engine::Vector3 m_velocity;
};

/// Turns an agent's velocity into movement on the ground, after every agent has its velocity.
class Mover : public Engine::Behaviour, public TQGameplay::IFlockableAgent {
 public:
  void SetVelocity(Engine::Vector3 v) override { m_velocity = v; }
  Engine::Vector3 GetCurrentVelocity() override { return m_velocity; }
  void LateUpdate() override {
    Engine::Vector3 p = transform()->position() + m_velocity * Engine::Time::deltaTime();
    // The height is pinned to the value the agents are created at, so any vertical part of the
    // velocity is dropped.
    p.y = 0.3f;
    transform()->SetPosition(p);
  }

 private:
  Engine::Vector3 m_velocity;
};

/// Marks the start of the agents' updates (made before them) or their end (made after).
class StepClock : public Engine::Behaviour {
 public:
  bool isEnd = false;
  void Update() override {
    const auto now = std::chrono::steady_clock::now();
    if (!isEnd) {
      S().stepStart = now;
      return;
    }
    const double ms = std::chrono::duration<double, std::milli>(now - S().stepStart).count();
    // Running average with a weight of 0.1 for the new frame; 0.0 means no sample yet, so the
    // first is taken whole. A first step of 2.0 ms followed by one of 3.0 ms gives 2.1.
    S().stepMs = S().stepMs == 0.0 ? ms : S().stepMs * 0.9 + ms * 0.1;
  }
};

void Build() {
  S() = State{};
  CreateCamera({0, 26, -20}, {0, 0, 0}, {0.07f, 0.09f, 0.12f, 1});
  // The side is 2 * 14 + 4 = 32, which leaves a margin of 2 beyond the leader's limit on each
  // side.
  CreateShape("Ground", Shape::Cube, {0.22f, 0.28f, 0.24f, 1}, {0, -0.05f, 0})->transform()->SetLocalScale({2 * ARENA + 4, 0.1f, 2 * ARENA + 4});
  Engine::GameObject* leaderGo = CreateShape("Leader", Shape::Cube, {0.95f, 0.45f, 0.2f, 1}, {0, 0.5f, 0});
  auto* leader = leaderGo->AddComponent<Leader>();
  auto* lead = leaderGo->AddComponent<FlockLead>();
  lead->RegisterFlockable(leader);
  S().lead = lead;

  Engine::GameObject::Create("StepStart")->AddComponent<StepClock>();
  // The fixed seed makes the agents start in the same places each run. The braces below draw x
  // before z, so changing the order or number of draws changes the layout.
  Engine::Rng rng(11);
  for (int i = 0; i < AGENTS; ++i) {
    const Engine::Vector3 at{rng.Range(-10.0f, 10.0f), 0.3f, rng.Range(-10.0f, 10.0f)};
    Engine::GameObject* go = CreateShape("Agent" + std::to_string(i), Shape::Sphere, {0.55f, 0.8f, 0.95f, 1}, at, 0.6f);
    auto* agent = go->AddComponent<FlockAgent>();
    agent->RegisterFlockableAgent(go->AddComponent<Mover>());
    agent->SetFlockLead(lead);
  }
  // Must stay after the loop: an end clock made before the agents would leave them out of the
  // measured span.
  Engine::GameObject::Create("StepEnd")->AddComponent<StepClock>()->isEnd = true;
}

void Figures(nlohmann::json& f) {
  const State& s = S();
  FlockLead* lead = s.lead.get();
  if (!lead) return;
  f["agents"] = lead->SizeOfFlock();
  f["mode"] = s.mode == FlockAgent::FollowMode::NORMAL ? "NORMAL" : "DONT_MOVE_TOWARDS_LEADER";
  f["search"] = lead->UsesGrid() ? "grid" : "all pairs";
  f["stepMs"] = s.stepMs;
  const Engine::Vector3 c = lead->GetCentrePosition();
  f["centre"] = {c.x, c.y, c.z};
  const Engine::Vector3 leaderAt = lead->transform()->position();
  double total = 0.0;
  int n = 0;
  for (const auto& a : lead->agents()) {
    if (!a) continue;
    const Engine::Vector3 p = a->transform()->position();
    // Distance over the ground only; the leader sits at 0.5 and the agents at 0.3, and that
    // difference is ignored.
    total += std::hypot(p.x - leaderAt.x, p.z - leaderAt.z);
    ++n;
  }
  // Only live agents are counted, and with none left the mean is 0 rather than a division by zero.
  f["meanDistance"] = n ? total / n : 0.0;
}

}  // namespace

SampleInfo FlockSample() {
  return {"flock", "200 agents follow a leader that follows the pointer; space switches the follow mode", Build, Figures};
}

}  // namespace Millrace::Samples
