#pragma once
// The head of a flock: its agents, its tuning, and the queries about its agents. Distances
// are horizontal (x and z); height is ignored.
//
// Each agent's repulsion visits its neighbours within ten repulsive ranges. With few agents
// the lead visits every agent where it stands; from GRID_MIN_AGENTS on it looks them up in a
// uniform grid of the agents' positions taken at the first query of each frame. An agent
// that moves after that (its mover may move it inside SetVelocity) tells the lead, which
// keeps its grid entry at the new place and widens the search by the move, so both searches
// add up the same pushes from the same places; only the order of the additions, and so the
// last bits of rounding, differ. RebuildNeighbourGrid takes every position again.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "kits/common/InterfaceRef.h"
#include "kits/flocking/FlockInterfaces.h"
#include "kits/flocking/NeighbourGrid.h"

namespace TQGameplay {

class FlockLead : public Engine::Behaviour, public IFlock {
 public:
  using CanAgentDoSomething = std::function<bool(FlockAgent*)>;
  enum class NeighbourSearch { AUTO, ALL_PAIRS, GRID };
  /// The flock size from which AUTO uses the grid. The grid is faster from the smallest flocks
  /// measured (bench/kits); below this size the all-pairs step costs a few microseconds and
  /// sees every agent exactly where it stands when asked.
  static constexpr size_t GRID_MIN_AGENTS = 32;
  /// Neighbours repel out to this many repulsive ranges.
  static constexpr float REPULSION_REACH = 10.0f;

  void RegisterFlockable(IFlockLead* flockable) { m_flockLead = flockable; }
  bool HasLeader() const { return static_cast<bool>(m_flockLead); }
  /// Zero without a leader.
  Engine::Vector3 GetLeadVelocity() const;
  /// Null without a leader.
  Engine::Transform* GetLeadTransform() const;

  /// Adds the agent once (a second registration is refused) and returns the number of agents.
  int32_t RegisterFlockAgent(FlockAgent* agent) override;
  void RemoveAgent(FlockAgent* agentToRemove) override;
  /// Matches the leader's velocity, moves towards the leader when too far away (unless the
  /// agent is told not to) and keeps away from neighbours.
  Engine::Vector3 FlockVelocity(const FlockAgent* agent) override;
  void ClearAgentList() {
    m_flockAgentPawns.clear();
    ++m_listVersion;
  }
  /// Live agents only: destroyed ones are dropped from the list.
  int32_t SizeOfFlock();
  const std::vector<Engine::Ref<FlockAgent>>& agents() const { return m_flockAgentPawns; }

  /// m_repulsiveRange / distance; 0 for a distance that is not above zero.
  float RepulsiveForce(float distance) const;
  Engine::Vector3 CumulativeRepulsiveForce(const FlockAgent* fromAgent);
  /// The agent has moved since the frame's first query: its grid entry follows.
  void AgentMoved(const FlockAgent* agent) override;
  FlockAgent* GetClosestAgent(const FlockAgent* fromTarget) const;
  /// `radius` bounds the squared distance (4 admits agents up to 2 units away).
  FlockAgent* GetClosestAgentThatCanDoSomething(const FlockAgent* fromAgent, const CanAgentDoSomething& canDoDelegate,
                                                float radius) const;
  Engine::Vector3 GetCentrePosition() const;

  void SetNeighbourSearch(NeighbourSearch search) { m_search = search; }
  NeighbourSearch neighbourSearch() const { return m_search; }
  bool UsesGrid() const;
  void RebuildNeighbourGrid();

  float RepulsiveRange() const { return m_repulsiveRange; }
  float MinAttractionRange() const { return m_minAttractionRange; }
  float MaxAttractionRange() const { return m_maxAttractionRange; }
  float RepulsionWeighting() const { return m_repulsionWeighting; }
  float VelocityMatchWeighting() const { return m_velocityMatchWeighting; }
  float AttractionWeighting() const { return m_attractionWeighting; }
  float MaxVelocity() const override { return m_maxVelocity; }
  void SetAttractionRanges(float minRange, float maxRange) {
    m_minAttractionRange = minRange;
    m_maxAttractionRange = maxRange;
  }
  void SetRepulsiveRange(float range) { m_repulsiveRange = range; }

  static void Reflect(Engine::TypeBuilder<FlockLead>& t);

 private:
  void PruneDead();
  bool GridIsCurrent() const;
  Engine::Vector3 RepulsionFrom(const FlockAgent* self, Engine::Vector3 from, const FlockAgent* other) const;

  float m_repulsiveRange = 1.5f;
  float m_minAttractionRange = 2.0f;
  float m_maxAttractionRange = 8.0f;
  float m_repulsionWeighting = 2.0f;
  float m_velocityMatchWeighting = 0.5f;
  float m_attractionWeighting = 46.8f;
  float m_maxVelocity = 10.0f;
  std::vector<Engine::Ref<FlockAgent>> m_flockAgentPawns;
  InterfaceRef<IFlockLead> m_flockLead;

  NeighbourSearch m_search = NeighbourSearch::AUTO;
  NeighbourGrid m_grid;
  std::vector<Engine::Vector3> m_gridPositions;
  std::vector<bool> m_gridIncluded;
  uint64_t m_gridStamp = 0;
  int64_t m_gridFrame = -1;
  uint64_t m_listVersion = 0;  // changes with every change of the agent list
  uint64_t m_gridListVersion = ~uint64_t{0};
};

}  // namespace TQGameplay
