/*
 * Computes the velocity that a flock's rules give an agent: a weighted sum of the leader's
 * velocity, a pull towards the leader and a push away from neighbours. FlockVelocity gathers the
 * three, and CumulativeRepulsiveForce gets the push either by walking the agent list or from a
 * neighbour grid. The grid is rebuilt on demand, when the frame or m_listVersion differs from the
 * one it was built with, so code that changes m_flockAgentPawns must also raise m_listVersion.
 * Between rebuilds AgentMoved corrects single entries.
 */
#include "kits/flocking/FlockLead.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"
#include "kits/flocking/FlockAgent.h"

namespace TQGameplay {
namespace {

/// The horizontal offset from a to b.
Engine::Vector3 Flat(Engine::Vector3 a, Engine::Vector3 b) { return {b.x - a.x, 0.0f, b.z - a.z}; }
Engine::Vector3 PositionOf(const FlockAgent* a) { return a->transform()->position(); }

// Four lanes at a time (one SSE register on x86-64; the compiler splits or joins elsewhere).
using Lanes = float __attribute__((vector_size(16)));
using LaneMask = int32_t __attribute__((vector_size(16)));

/// The summed push on (fx, fz) of the points (xs, zs): each point closer than the reach (and
/// farther than 1e-5) pushes away along the offset with strength range / distance, that is
/// offset * range / distance^2.
Engine::Vector2 RepulsionSum(const float* xs, const float* zs, uint32_t n, float fx, float fz, float reach2, float range) {
  const Lanes vfx = {fx, fx, fx, fx}, vfz = {fz, fz, fz, fz};
  const Lanes vreach2 = {reach2, reach2, reach2, reach2};
  const Lanes vnear = {1e-10f, 1e-10f, 1e-10f, 1e-10f};
  const Lanes vrange = {range, range, range, range};
  Lanes sx = {0, 0, 0, 0}, sz = {0, 0, 0, 0};
  uint32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    Lanes x, z;
    // A run can start at any slot, so its address need not be a multiple of 16; memcpy loads the
    // lanes without asking for alignment.
    std::memcpy(&x, xs + i, sizeof x);
    std::memcpy(&z, zs + i, sizeof z);
    const Lanes dx = x - vfx, dz = z - vfz;
    const Lanes s2 = dx * dx + dz * dz;
    const LaneMask in = (s2 < vreach2) & (s2 > vnear);
    const Lanes k = vrange / (in ? s2 : vrange);  // masked lanes divide by something harmless
    const Lanes kk = in ? k : Lanes{0, 0, 0, 0};
    sx -= dx * kk;
    sz -= dz * kk;
  }
  float x = sx[0] + sx[1] + sx[2] + sx[3];
  float z = sz[0] + sz[1] + sz[2] + sz[3];
  // The zero to three points left over go through the same tests as the lanes, so a point's push
  // does not depend on which loop meets it.
  for (; i < n; ++i) {
    const float dx = xs[i] - fx, dz = zs[i] - fz;
    const float s2 = dx * dx + dz * dz;
    if (!(s2 < reach2) || !(s2 > 1e-10f)) continue;
    // A point at offset (2, 0) with range 1.5 has s2 = 4 and k = 0.375, which adds (-0.75, 0): a
    // push of length 1.5 / 2, directed away from the point.
    const float k = range / s2;
    x -= dx * k;
    z -= dz * k;
  }
  return {x, z};
}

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

// Can be null even with a leader, when the leader itself returns null; FlockVelocity then leaves
// out the pull.
Engine::Transform* FlockLead::GetLeadTransform() const {
  IFlockLead* lead = m_flockLead.get();
  return lead ? lead->GetTransform() : nullptr;
}

int32_t FlockLead::RegisterFlockAgent(FlockAgent* agent) {
  // Destroyed agents go first, so that the count returned at the end covers live agents only.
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
  // The version rises only when something was dropped, so a flock without losses keeps its grid
  // for the rest of the frame.
  if (std::erase_if(m_flockAgentPawns, [](const Engine::Ref<FlockAgent>& a) { return !a; }) > 0) ++m_listVersion;
}

int32_t FlockLead::SizeOfFlock() {
  PruneDead();
  return static_cast<int32_t>(m_flockAgentPawns.size());
}

float FlockLead::RepulsiveForce(float distance) const { return distance > 0.0f ? m_repulsiveRange / distance : 0.0f; }

// The one-pair form of RepulsionSum, used when the list is walked. Its reach and its 1e-5 limit
// must stay equal to the ones there, or a flock would behave differently once it is large enough
// for the grid.
Engine::Vector3 FlockLead::RepulsionFrom(const FlockAgent* self, Engine::Vector3 from, const FlockAgent* other) const {
  if (!other || other == self) return {};
  const Engine::Vector3 d = Flat(from, PositionOf(other));
  const float reach = REPULSION_REACH * m_repulsiveRange;
  const float s2 = d.sqrMagnitude();
  // With the default range of 1.5 the reach is 15, so only squared distances below 225 push. The
  // negated test also drops a distance that is not a number.
  if (!(s2 < reach * reach)) return {};
  const float s = std::sqrt(s2);
  if (s <= 1e-5f) return {};  // on top of each other: no direction to push in
  // The minus sign turns the offset towards the other agent into a push away from it; at 3 units
  // and range 1.5 its length is 0.5.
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
  m_gridIncluded.resize(m_flockAgentPawns.size());
  for (size_t i = 0; i < m_flockAgentPawns.size(); ++i) {
    const FlockAgent* a = m_flockAgentPawns[i].get();
    // A destroyed agent keeps its index but is marked as left out, so index i means the same agent
    // in the list, in these arrays and in m_grid.Slot.
    m_gridIncluded[i] = a != nullptr;
    m_gridPositions[i] = a ? PositionOf(a) : Engine::Vector3{};
  }
  m_grid.Build(m_gridPositions, m_gridIncluded, REPULSION_REACH * m_repulsiveRange);
  // Raised before slots are handed out: an agent that gets no slot this time keeps an older stamp,
  // and its outdated m_gridSlot is not used.
  ++m_gridStamp;
  for (size_t i = 0; i < m_flockAgentPawns.size(); ++i) {
    if (FlockAgent* a = m_flockAgentPawns[i].get(); a && m_grid.Slot(i) != UINT32_MAX) {
      a->m_gridSlot = m_grid.Slot(i);
      a->m_gridStamp = m_gridStamp;
    }
  }
  m_gridFrame = Engine::Time::frameCount();
  m_gridListVersion = m_listVersion;
}

bool FlockLead::GridIsCurrent() const {
  // The starting values, frame -1 and a version of all ones, match neither counter, so the first
  // query builds the grid.
  return m_gridFrame == Engine::Time::frameCount() && m_gridListVersion == m_listVersion;
}

void FlockLead::AgentMoved(const FlockAgent* agent) {
  // A slot number means something only in the grid that issued it, hence the stamp test. With an
  // outdated grid nothing needs doing, because the next grid query reads all positions again.
  if (!agent || agent->m_gridStamp != m_gridStamp || !GridIsCurrent()) return;
  const Engine::Vector3 at = PositionOf(agent);
  m_grid.Move(agent->m_gridSlot, at.x, at.z);
}

Engine::Vector3 FlockLead::CumulativeRepulsiveForce(const FlockAgent* fromAgent) {
  Engine::Vector3 total;
  if (!fromAgent) return total;
  // Build makes no cells for a reach that is not above zero, so such a range is left to the walk
  // over the list.
  if (!UsesGrid() || !(m_repulsiveRange > 0.0f)) {
    const Engine::Vector3 from = PositionOf(fromAgent);
    for (const Engine::Ref<FlockAgent>& other : m_flockAgentPawns) total += RepulsionFrom(fromAgent, from, other.get());
    return total;
  }
  if (!GridIsCurrent()) RebuildNeighbourGrid();
  // An agent of the flock asks from its own grid entry, brought to where it stands; that
  // entry is then at distance 0 and pushes nothing, like every neighbour closer than 1e-5.
  float fx, fz;
  if (fromAgent->m_gridStamp == m_gridStamp) {
    AgentMoved(fromAgent);
    fx = m_grid.SlotX(fromAgent->m_gridSlot);
    fz = m_grid.SlotZ(fromAgent->m_gridSlot);
  } else {
    // An agent without an entry in this grid, such as one that is not in the list, asks from its
    // transform.
    const Engine::Vector3 from = PositionOf(fromAgent);
    fx = from.x;
    fz = from.z;
  }
  const float reach = REPULSION_REACH * m_repulsiveRange;
  float sumX = 0.0f, sumZ = 0.0f;
  m_grid.ForEachRun(fx, fz, [&](const float* xs, const float* zs, uint32_t n) {
    // Runs consist of whole cells and may hold points beyond the reach, so the distance is tested
    // again here. The y of the Vector2 carries the z sum.
    const Engine::Vector2 push = RepulsionSum(xs, zs, n, fx, fz, reach * reach, m_repulsiveRange);
    sumX += push.x;
    sumZ += push.y;
  });
  return {sumX, 0.0f, sumZ};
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
    // Squared distances sort like distances, so no root is needed. Testing best as well lets the
    // first candidate in even if its squared distance is infinite, which is not below the starting
    // bound. On a tie the earlier agent in the list stays.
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
  // Starts as the caller's limit and shrinks to the squared distance of the best agent so far. The
  // comparison is strict: with a radius of 4, an agent exactly 2 units away is not taken.
  float bound = radius;
  for (const Engine::Ref<FlockAgent>& ref : m_flockAgentPawns) {
    FlockAgent* a = ref.get();
    // The delegate runs before the distance test, so it is also called for agents outside the
    // radius. It must not add or remove agents, since that would change the list under this loop.
    if (!a || a == fromAgent || !canDoDelegate(a)) continue;
    const float d = Flat(from, PositionOf(a)).sqrMagnitude();
    if (d < bound) {
      best = a;
      bound = d;
    }
  }
  return best;
}

Engine::Vector3 FlockLead::FlockVelocity(const FlockAgent* agent) {
  if (!agent || !HasLeader()) return {};
  float wR = m_repulsionWeighting;
  const float wV = m_velocityMatchWeighting;
  const float wA = m_attractionWeighting;

  const Engine::Vector3 match = GetLeadVelocity();
  const Engine::Vector3 repel = CumulativeRepulsiveForce(agent);
  Engine::Vector3 attraction;
  if (agent->followMode() == FlockAgent::FollowMode::DONT_MOVE_TOWARDS_LEADER) {
    // The attraction stays zero in this mode and the push falls to a twentieth, from the default
    // weight 2 to 0.1; the leader's velocity is still matched in full.
    wR *= 0.05f;
  } else if (Engine::Transform* leader = GetLeadTransform()) {
    const Engine::Vector3 here = agent->transform()->position();
    const Engine::Vector3 there = leader->position();
    const Engine::Vector3 d{there.x - here.x, 0.0f, there.z - here.z};
    // The pull grows linearly between the two ranges: with the defaults 2 and 8, a leader 5 units
    // away gives f = (5 - 2) / 6 = 0.5, and the weight 46.8 makes that a pull of 23.4.
    const float s = d.magnitude();
    const float minRange = m_minAttractionRange;
    const float maxRange = m_maxAttractionRange;
    // Equal ranges leave no ramp: no pull inside, full pull beyond.
    const float f = maxRange != minRange ? Engine::Mathf::Clamp01((s - minRange) / (maxRange - minRange)) : (s > minRange ? 1.0f : 0.0f);
    attraction = d.normalized() * f;
  }
  // Personal space scales only the push. The sum is not limited here; FlockAgent::Update does
  // that.
  return match * wV + attraction * wA + repel * (wR * agent->personalSpaceWeighting());
}

Engine::Vector3 FlockLead::GetCentrePosition() const {
  // The lead counts as one member, so the divisor is at least 1 even for an empty flock. Height is
  // averaged too, unlike in the distance queries.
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
