#include "kits/flocking/FlockLead.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/object/game_object.h"
#include "kits/flocking/FlockAgent.h"

namespace TQGameplay {
namespace {

/// The horizontal offset from a to b.
Engine::Vector3 Flat(Engine::Vector3 a, Engine::Vector3 b) { return {b.x - a.x, 0.0f, b.z - a.z}; }
Engine::Vector3 PositionOf(const FlockAgent* a) { return a->transform()->position(); }

}  // namespace

void FlockLead::Reflect(Engine::TypeBuilder<FlockLead>& t) {
  t.Field("m_repulsiveRange", &FlockLead::m_repulsiveRange);
  t.Field("m_minAttractionRange", &FlockLead::m_minAttractionRange);
  t.Field("m_maxAttractionRange", &FlockLead::m_maxAttractionRange);
  t.Field("m_repulsionWeighting", &FlockLead::m_repulsionWeighting);
  t.Field("m_velocityMatchWeighting", &FlockLead::m_velocityMatchWeighting);
  t.Field("m_attractionWeighting", &FlockLead::m_attractionWeighting);
  t.Field("m_maxVelocity", &FlockLead::m_maxVelocity);
}

Engine::Vector3 FlockLead::GetLeadVelocity() const {
  IFlockLead* lead = m_flockLead.get();
  return lead ? lead->GetVelocity() : Engine::Vector3::zero();
}

Engine::Transform* FlockLead::GetLeadTransform() const {
  IFlockLead* lead = m_flockLead.get();
  return lead ? lead->GetTransform() : nullptr;
}

int32_t FlockLead::RegisterFlockAgent(FlockAgent* agent) {
  PruneDead();
  if (agent && agent->IsAlive()) {
    const bool listed = std::any_of(m_flockAgentPawns.begin(), m_flockAgentPawns.end(),
                                    [agent](const Engine::Ref<FlockAgent>& a) { return a.get() == agent; });
    if (listed) Engine::Log::Warning("FlockLead: agent '", agent->gameObject()->name(), "' is already in the flock");
    else {
      m_flockAgentPawns.emplace_back(agent);
      ++m_listVersion;
    }
  }
  return static_cast<int32_t>(m_flockAgentPawns.size());
}

void FlockLead::RemoveAgent(FlockAgent* agentToRemove) {
  auto it = std::find_if(m_flockAgentPawns.begin(), m_flockAgentPawns.end(),
                         [agentToRemove](const Engine::Ref<FlockAgent>& a) { return a.RawUnchecked() == agentToRemove; });
  if (it != m_flockAgentPawns.end()) {
    m_flockAgentPawns.erase(it);
    ++m_listVersion;
  }
}

void FlockLead::PruneDead() {
  if (std::erase_if(m_flockAgentPawns, [](const Engine::Ref<FlockAgent>& a) { return !a; }) > 0) ++m_listVersion;
}

int32_t FlockLead::SizeOfFlock() {
  PruneDead();
  return static_cast<int32_t>(m_flockAgentPawns.size());
}

float FlockLead::RepulsiveForce(float distance) const { return distance > 0.0f ? m_repulsiveRange / distance : 0.0f; }

Engine::Vector3 FlockLead::RepulsionFrom(const FlockAgent* self, Engine::Vector3 from, const FlockAgent* other) const {
  if (!other || other == self) return {};
  const Engine::Vector3 d = Flat(from, PositionOf(other));
  const float reach = REPULSION_REACH * m_repulsiveRange;
  const float s2 = d.sqrMagnitude();
  if (!(s2 < reach * reach)) return {};
  const float s = std::sqrt(s2);
  if (s <= 1e-5f) return {};  // on top of each other: no direction to push in
  return d.normalized() * -RepulsiveForce(s);
}

bool FlockLead::UsesGrid() const {
  switch (m_search) {
    case NeighbourSearch::ALL_PAIRS: return false;
    case NeighbourSearch::GRID: return true;
    case NeighbourSearch::AUTO: break;
  }
  return m_flockAgentPawns.size() >= GRID_MIN_AGENTS;
}

void FlockLead::RebuildNeighbourGrid() {
  m_gridPositions.resize(m_flockAgentPawns.size());
  for (size_t i = 0; i < m_flockAgentPawns.size(); ++i) {
    const FlockAgent* a = m_flockAgentPawns[i].get();
    // A destroyed agent sits where no query looks.
    m_gridPositions[i] = a ? PositionOf(a) : Engine::Vector3{Engine::Mathf::Infinity, 0, Engine::Mathf::Infinity};
  }
  // Cells a little wider than the reach, so an agent that moved a little since the grid was
  // built is still found.
  m_grid.Build(m_gridPositions, REPULSION_REACH * m_repulsiveRange * 1.25f);
  m_gridFrame = Engine::Time::frameCount();
  m_gridListVersion = m_listVersion;
}

Engine::Vector3 FlockLead::CumulativeRepulsiveForce(const FlockAgent* fromAgent) {
  Engine::Vector3 total;
  if (!fromAgent) return total;
  const Engine::Vector3 from = PositionOf(fromAgent);
  if (!UsesGrid() || !(m_repulsiveRange > 0.0f)) {
    for (const Engine::Ref<FlockAgent>& other : m_flockAgentPawns) total += RepulsionFrom(fromAgent, from, other.get());
    return total;
  }
  if (m_gridFrame != Engine::Time::frameCount() || m_gridListVersion != m_listVersion) RebuildNeighbourGrid();
  m_grid.Query(from, m_candidates);
  // Candidates come in list order, so the sum is the one the all-pairs search makes.
  for (uint32_t i : m_candidates) total += RepulsionFrom(fromAgent, from, m_flockAgentPawns[i].get());
  return total;
}

FlockAgent* FlockLead::GetClosestAgent(const FlockAgent* fromTarget) const {
  if (!fromTarget) return nullptr;
  const Engine::Vector3 from = PositionOf(fromTarget);
  FlockAgent* best = nullptr;
  float bestDistance = Engine::Mathf::Infinity;
  for (const Engine::Ref<FlockAgent>& ref : m_flockAgentPawns) {
    FlockAgent* a = ref.get();
    if (!a || a == fromTarget) continue;
    const float d = Flat(from, PositionOf(a)).sqrMagnitude();
    if (d < bestDistance || !best) {
      best = a;
      bestDistance = d;
    }
  }
  return best;
}

FlockAgent* FlockLead::GetClosestAgentThatCanDoSomething(const FlockAgent* fromAgent, const CanAgentDoSomething& canDoDelegate,
                                                         float radius) const {
  if (!fromAgent || !canDoDelegate) return nullptr;
  const Engine::Vector3 from = PositionOf(fromAgent);
  FlockAgent* best = nullptr;
  float bound = radius;
  for (const Engine::Ref<FlockAgent>& ref : m_flockAgentPawns) {
    FlockAgent* a = ref.get();
    if (!a || a == fromAgent || !canDoDelegate(a)) continue;
    const float d = Flat(from, PositionOf(a)).sqrMagnitude();
    if (d < bound) {
      best = a;
      bound = d;
    }
  }
  return best;
}

Engine::Vector3 FlockLead::GetCentrePosition() const {
  Engine::Vector3 sum = transform()->position();
  float count = 1.0f;
  for (const Engine::Ref<FlockAgent>& ref : m_flockAgentPawns) {
    if (const FlockAgent* a = ref.get()) {
      sum += PositionOf(a);
      count += 1.0f;
    }
  }
  return sum / count;
}

}  // namespace TQGameplay
