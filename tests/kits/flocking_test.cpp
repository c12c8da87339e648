// The three rules, the lead's queries, the degenerate cases and the two neighbour searches.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/base/random.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "kits/flocking/FlockAgent.h"
#include "kits/flocking/FlockLead.h"
#include "tests/support/engine_fixture.h"

namespace MillraceTest {
namespace {

using TQGameplay::FlockAgent;
using TQGameplay::FlockLead;

// Returns whatever the test puts in its two fields. The transform is null until SetUp takes it
// from the object it creates.
struct Leader : TQGameplay::IFlockLead {
  Engine::Vector3 velocity;
  Engine::Transform* transform = nullptr;
  Engine::Vector3 GetVelocity() override { return velocity; }
  Engine::Transform* GetTransform() override { return transform; }
};

struct Driven : TQGameplay::IFlockableAgent {
  // Starts at a value no test expects, so a zero found later must have been written by the agent.
  Engine::Vector3 velocity{99, 99, 99};
  void SetVelocity(Engine::Vector3 v) override { velocity = v; }
  Engine::Vector3 GetCurrentVelocity() override { return velocity; }
};

bool Finite(Engine::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class FlockTest : public EngineFixture {
 protected:
  Leader leader;
  FlockLead* lead = nullptr;

  void SetUp() override {
    EngineFixture::SetUp();
    Engine::GameObject* go = Engine::GameObject::Create("Leader");
    leader.transform = go->transform();
    lead = go->AddComponent<FlockLead>();
    // The leader's transform is that of the lead's own object, so moving lead->transform() moves
    // the leader too.
    lead->RegisterFlockable(&leader);
  }
  // SetFlockLead also enters the agent in the lead's list, so agents made here push each other
  // from then on. The lead's order is the order of the calls. Without a Driven the agent can still
  // be asked for its velocity.
  FlockAgent* AddAgent(Engine::Vector3 at, Driven* driven = nullptr) {
    Engine::GameObject* go = Engine::GameObject::Create("Agent");
    go->transform()->SetPosition(at);
    auto* a = go->AddComponent<FlockAgent>();
    // Equal ends pin the personal space weighting at 1. Otherwise it is drawn at the first frame,
    // and the exact forces expected below would vary from run to run.
    a->SetPersonalSpaceRange(1.0f, 1.0f);
    a->SetFlockLead(lead);
    if (driven) a->RegisterFlockableAgent(driven);
    return a;
  }
};

TEST_F(FlockTest, FarAgentIsPulledAtTheSpeedLimit) {
  Driven driven;
  FlockAgent* a = AddAgent({0, 3, 5}, &driven);  // height is ignored
  const Engine::Vector3 v = a->CalculateFlockVelocity();
  EXPECT_NEAR(v.magnitude(), 23.4f, 1e-4f);  // f = (5 - 2) / 6 = 0.5 of 46.8
  EXPECT_EQ(v.normalized(), (Engine::Vector3{0, 0, -1}));
  Step();
  // The limit of 10 is applied when Step hands the velocity over, not in CalculateFlockVelocity,
  // which gave 23.4 for the same place.
  EXPECT_NEAR(driven.velocity.magnitude(), 10.0f, 1e-4f);
  EXPECT_EQ(a->lastKnownVelocity(), driven.velocity);
}

TEST_F(FlockTest, AttractionRampsBetweenTheRanges) {
  struct Case {
    float distance;
    float pull;  // length of the attraction term before weighting
  };
  // The pull is (distance - 2) / 6 held between 0 and 1: 5 gives 0.5, 8 gives 1, and 30 gives no
  // more than that.
  const Case cases[] = {{1.0f, 0.0f}, {2.0f, 0.0f}, {5.0f, 0.5f}, {8.0f, 1.0f}, {30.0f, 1.0f}};
  for (const Case& c : cases) {
    FlockAgent* a = AddAgent({c.distance, 0, 0});
    EXPECT_NEAR(a->CalculateFlockVelocity().magnitude(), 46.8f * c.pull, 1e-3f) << c.distance;
    // Taken out of the flock before the next case, or its push would be added to the next agent's
    // pull.
    a->RemoveFlockLead();
  }
}

TEST_F(FlockTest, NeighbourPushesAwayByRangeOverDistance) {
  lead->SetAttractionRanges(100.0f, 200.0f);  // no pull: only the push is left
  FlockAgent* a = AddAgent({0, 0, 0});
  AddAgent({1.5f, 0, 0});
  // The push has length range / distance = 1.5 / 1.5 = 1 and points from the neighbour to the
  // agent, here along -x.
  EXPECT_EQ(lead->CumulativeRepulsiveForce(a), (Engine::Vector3{-1, 0, 0}));
  a->SetPersonalSpaceWeighting(1.25f);
  // The push of 1 is multiplied by the repulsion weight of 2 and by the agent's own 1.25, which
  // makes 2.5.
  EXPECT_EQ(a->CalculateFlockVelocity(), (Engine::Vector3{-2.5f, 0, 0}));
  // Ten ranges are 15, so at 15.5 the small push of about 0.1 is dropped altogether.
  AddAgent({15.5f, 0, 0});  // beyond ten ranges: no push
  EXPECT_EQ(lead->CumulativeRepulsiveForce(a), (Engine::Vector3{-1, 0, 0}));
}

TEST_F(FlockTest, DontMoveTowardsLeaderCopiesHalfTheVelocityAndKeepsAWeakDistance) {
  leader.velocity = {4, 0, 2};
  FlockAgent* a = AddAgent({20, 0, 0});
  AddAgent({21.5f, 0, 0});
  a->SetFollowMode(FlockAgent::FollowMode::DONT_MOVE_TOWARDS_LEADER);
  // Half of (4, 0, 2) is (2, 0, 1). The neighbour's push of 1 along -x counts for a tenth in this
  // mode, and there is no pull although the leader is 20 away.
  EXPECT_EQ(a->CalculateFlockVelocity(), (Engine::Vector3{2.0f - 0.1f, 0, 1}));
}

TEST_F(FlockTest, DegenerateCasesStayFinite) {
  // Equal ranges leave a ramp of no width: (distance - 3) / (3 - 3) would divide by zero.
  lead->SetAttractionRanges(3.0f, 3.0f);
  FlockAgent* on = AddAgent({0, 0, 0});  // on the leader, and on top of the next agent
  FlockAgent* twin = AddAgent({0, 0, 0});
  FlockAgent* far = AddAgent({10, 0, 0});
  for (FlockAgent* a : {on, twin, far}) EXPECT_TRUE(Finite(a->CalculateFlockVelocity()));
  // At distance 0 the quotient 1.5 / 0 would be infinite; the force is defined as 0 there.
  EXPECT_EQ(lead->RepulsiveForce(0.0f), 0.0f);
  // Beyond equal ranges the pull is full (46.8), less the two pushes of 1.5 / 10 each, weighted 2.
  EXPECT_NEAR(far->CalculateFlockVelocity().magnitude(), 46.8f - 0.6f, 1e-3f);
  // With a range of 0 the two agents on the same spot would give 0 / 0, which is NaN.
  lead->SetRepulsiveRange(0.0f);
  EXPECT_TRUE(Finite(on->CalculateFlockVelocity()));
  lead->ClearAgentList();
  lead->transform()->SetPosition({2, 1, -4});
  EXPECT_EQ(lead->GetCentrePosition(), (Engine::Vector3{2, 1, -4})) << "an empty flock's centre is its lead";
  EXPECT_EQ(lead->CumulativeRepulsiveForce(on), Engine::Vector3::zero());
}

TEST_F(FlockTest, NoLeaderOrNoLeadGivesZero) {
  Driven driven;
  FlockAgent* a = AddAgent({5, 0, 0}, &driven);
  // Registering null takes the leader away while the agent keeps its lead, which is a different
  // case from having no lead.
  lead->RegisterFlockable(nullptr);
  EXPECT_EQ(a->CalculateFlockVelocity(), Engine::Vector3::zero());
  Step();
  // Zero is actually written to the agent: its velocity began at 99 on each axis, so a Step that
  // skipped the call would fail here.
  EXPECT_EQ(driven.velocity, Engine::Vector3::zero());
  lead->RegisterFlockable(&leader);
  a->RemoveFlockLead();
  // Set to something other than zero again, so that the next check shows a write and not what the
  // last one left.
  driven.velocity = {1, 1, 1};
  Step();
  EXPECT_EQ(driven.velocity, Engine::Vector3::zero());
  a->SetFlockLead(lead);
  // At 5 from the leader the pull would be half strength, so the zero below comes from this flag.
  a->SetCanMove(false);
  driven.velocity = {1, 1, 1};
  Step();
  EXPECT_EQ(driven.velocity, Engine::Vector3::zero());
}

TEST_F(FlockTest, DuplicatesAreRefusedAndDestroyedAgentsPruned) {
  FlockAgent* a = AddAgent({1, 0, 0});
  FlockAgent* b = AddAgent({2, 0, 0});
  // RegisterFlockAgent returns the size of the flock. SetFlockLead has already entered a, so the
  // size stays 2.
  EXPECT_EQ(lead->RegisterFlockAgent(a), 2);
  EXPECT_EQ(lead->SizeOfFlock(), 2);
  // b is destroyed without leaving its lead first, so the lead has to drop it from the list by
  // itself.
  Engine::DestroyImmediate(b->gameObject());
  EXPECT_EQ(lead->SizeOfFlock(), 1);
  EXPECT_EQ(lead->GetClosestAgent(a), nullptr);  // alone now
  // The lead at 0 and the one remaining agent at 1 average to 0.5.
  EXPECT_EQ(lead->GetCentrePosition(), (Engine::Vector3{0.5f, 0, 0}));
  // Switching leads leaves the old one.
  FlockLead* other = Engine::GameObject::Create("Other")->AddComponent<FlockLead>();
  // One call does both halves, leaving the old flock and joining the new one, so an agent is not
  // counted in two flocks.
  a->SetFlockLead(other);
  EXPECT_EQ(lead->SizeOfFlock(), 0);
  EXPECT_EQ(other->SizeOfFlock(), 1);
}

TEST_F(FlockTest, ClosestAgentQueries) {
  FlockAgent* from = AddAgent({0, 0, 0});
  FlockAgent* first = AddAgent({0, 0, 1.5f});
  FlockAgent* tie = AddAgent({1.5f, 0, 0});
  // Five units up but 1.8 away on the ground. Height does not count in these queries, or the limit
  // of 2 below could not reach it.
  FlockAgent* farther = AddAgent({0, 5, -1.8f});
  EXPECT_EQ(lead->GetClosestAgent(from), first);  // the first of equals wins
  int asked = 0;
  // The comma operator counts the call and then yields false, so each agent asked is refused and
  // the search has to go on to the next.
  auto never = [&asked](FlockAgent*) { return ++asked, false; };
  EXPECT_EQ(lead->GetClosestAgentThatCanDoSomething(from, never, 100.0f), nullptr);
  EXPECT_EQ(asked, 3);  // every other agent
  auto notFirst = [first](FlockAgent* a) { return a != first; };
  EXPECT_EQ(lead->GetClosestAgentThatCanDoSomething(from, notFirst, 100.0f), tie);
  auto onlyFarther = [farther](FlockAgent* a) { return a == farther; };
  EXPECT_EQ(lead->GetClosestAgentThatCanDoSomething(from, onlyFarther, 4.0f), farther);  // 1.8 < 2
  // The limit is a squared distance: 3 reaches about 1.73, short of 1.8.
  EXPECT_EQ(lead->GetClosestAgentThatCanDoSomething(from, onlyFarther, 3.0f), nullptr);
}

TEST_F(FlockTest, CentreAveragesTheLeadAndItsAgents) {
  lead->transform()->SetPosition({0, 3, 0});
  AddAgent({3, 0, 0});
  AddAgent({0, 0, 6});
  // The lead counts as one of three: (0 + 3 + 0) / 3, 3 / 3 and 6 / 3. Unlike the pull, the centre
  // takes in height.
  EXPECT_EQ(lead->GetCentrePosition(), (Engine::Vector3{1, 1, 2}));
}

TEST_F(FlockTest, PersonalSpaceIsDrawnAtTheFirstFrame) {
  // Made without AddAgent, which would pin the weighting at 1 and leave nothing to draw.
  Engine::GameObject* go = Engine::GameObject::Create("Agent");
  auto* a = go->AddComponent<FlockAgent>();
  EXPECT_EQ(a->personalSpaceWeighting(), 1.0f);
  Step();
  EXPECT_GE(a->personalSpaceWeighting(), 0.8f);
  EXPECT_LE(a->personalSpaceWeighting(), 1.25f);
}

TEST_F(FlockTest, GridGivesTheSameSumsAsAllPairs) {
  Engine::Rng rng(7);
  struct Case {
    int agents;
    float spread;
  };
  // The cases differ in density: 10 agents stay under the 32 from which the grid is used, 300 over
  // 400 each way lie far apart, and 120 in a square of side 4 are all within 15 of each other.
  for (const Case c : {Case{10, 5.0f}, Case{300, 40.0f}, Case{300, 400.0f}, Case{120, 2.0f}}) {
    // The last case's agents still exist, but once out of the list they push no one.
    lead->ClearAgentList();
    std::vector<FlockAgent*> agents;
    for (int i = 0; i < c.agents; ++i) agents.push_back(AddAgent({rng.Range(-c.spread, c.spread), 0, rng.Range(-c.spread, c.spread)}));
    lead->SetNeighbourSearch(FlockLead::NeighbourSearch::ALL_PAIRS);
    std::vector<Engine::Vector3> brute;
    // All the reference sums are taken first. No Step runs between the two searches, so both see
    // the same positions.
    for (FlockAgent* a : agents) brute.push_back(lead->CumulativeRepulsiveForce(a));
    lead->SetNeighbourSearch(FlockLead::NeighbourSearch::GRID);
    for (size_t i = 0; i < agents.size(); ++i) {
      const Engine::Vector3 g = lead->CumulativeRepulsiveForce(agents[i]);
      // The same pushes added in another order: equal but for rounding.
      const float tolerance = 1e-5f * (1.0f + brute[i].magnitude()) * std::sqrt(static_cast<float>(c.agents));
      // For 300 agents and a sum of length 9 the tolerance is 1e-5 * 10 * 17.3, about 0.0017. y is
      // not compared since all agents stand at height 0.
      ASSERT_NEAR(g.x, brute[i].x, tolerance) << c.agents << " agents, agent " << i;
      ASSERT_NEAR(g.z, brute[i].z, tolerance) << c.agents << " agents, agent " << i;
    }
  }
}

/// Moves its agent at once, inside SetVelocity.
struct StepMover : TQGameplay::IFlockableAgent {
  // Must be set before the first SetVelocity, which uses it without a check.
  Engine::Transform* transform = nullptr;
  Engine::Vector3 velocity;
  void SetVelocity(Engine::Vector3 v) override {
    velocity = v;
    // Adds the whole velocity, not velocity times frame time, so one call can move an agent by up
    // to 10 units. A search still using its old place would then give clearly different pushes.
    transform->SetPosition(transform->position() + v);
  }
  Engine::Vector3 GetCurrentVelocity() override { return velocity; }
};

TEST_F(FlockTest, AgentsMovedInsideSetVelocityAreSeenWhereTheyAreByBothSearches) {
  // A tight flock of 40: the grid (from 32 agents on) and all pairs must agree on every velocity.
  auto run = [&](FlockLead::NeighbourSearch search) {
    lead->ClearAgentList();
    lead->SetNeighbourSearch(search);
    // The agents are handed plain pointers to the movers. Held by unique_ptr, a mover keeps its
    // address when the vector grows.
    std::vector<std::unique_ptr<StepMover>> movers;
    std::vector<Engine::GameObject*> objects;
    for (int i = 0; i < 40; ++i) {
      movers.push_back(std::make_unique<StepMover>());
      // Eight to a row: i = 13 stands at x = 1.5, z = 0.4. The agent has to exist before its mover
      // can be given a transform.
      FlockAgent* a = AddAgent({0.3f * static_cast<float>(i % 8), 0, 0.4f * static_cast<float>(i / 8)}, nullptr);
      movers.back()->transform = a->transform();
      a->RegisterFlockableAgent(movers.back().get());
      objects.push_back(a->gameObject());
    }
    Step();
    std::vector<Engine::Vector3> velocities;
    for (auto& m : movers) velocities.push_back(m->velocity);
    // Destroyed before the movers go out of scope, so no agent is left holding a pointer to a
    // freed mover. It also clears the field for the second run.
    for (Engine::GameObject* go : objects) Engine::DestroyImmediate(go);
    return velocities;
  };
  const auto brute = run(FlockLead::NeighbourSearch::ALL_PAIRS);
  const auto grid = run(FlockLead::NeighbourSearch::GRID);
  ASSERT_EQ(brute.size(), grid.size());
  for (size_t i = 0; i < brute.size(); ++i) {
    EXPECT_NEAR(grid[i].x, brute[i].x, 1e-3f) << "agent " << i;
    EXPECT_NEAR(grid[i].z, brute[i].z, 1e-3f) << "agent " << i;
  }
}

TEST_F(FlockTest, GridSkipsAgentsThatCannotBePlaced) {
  lead->SetNeighbourSearch(FlockLead::NeighbourSearch::GRID);
  FlockAgent* a = AddAgent({0, 0, 0});
  AddAgent({1.5f, 0, 0});
  // NaN and infinity belong to no cell, and converting either to an integer is undefined in C++.
  AddAgent({std::numeric_limits<float>::quiet_NaN(), 0, 0});
  AddAgent({std::numeric_limits<float>::infinity(), 0, 1e30f});
  AddAgent({-1e30f, 0, 0});  // far away: the grid widens its cells rather than grow huge
  // The neighbour at 1.5 is the one that counts. A single NaN added in would have turned the whole
  // sum into NaN.
  EXPECT_EQ(lead->CumulativeRepulsiveForce(a), (Engine::Vector3{-1, 0, 0}));
}

TEST_F(FlockTest, GridFollowsChangesToTheList) {
  lead->SetNeighbourSearch(FlockLead::NeighbourSearch::GRID);
  FlockAgent* a = AddAgent({0, 0, 0});
  FlockAgent* b = AddAgent({1.5f, 0, 0});
  EXPECT_EQ(lead->CumulativeRepulsiveForce(a), (Engine::Vector3{-1, 0, 0}));
  lead->RemoveAgent(b);
  AddAgent({0, 0, 3});  // same size, another agent, same frame
  // The push is 1.5 / 3 = 0.5 along -z. A grid still holding b would give (-1, 0, 0) again.
  EXPECT_EQ(lead->CumulativeRepulsiveForce(a), (Engine::Vector3{0, 0, -0.5f}));
}

}  // namespace
}  // namespace MillraceTest
