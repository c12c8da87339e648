/*
 * Runs one agent's frame: it asks the flock for a velocity, limits it, hands it to the driven
 * object and then tells the flock, whose neighbour grid follows the agent. SetFlockLead keeps the
 * agent's handle and the flock's list in step.
 */
#include "kits/flocking/FlockAgent.h"

#include "engine/base/random.h"
#include "engine/object/type_registry.h"

namespace TQGameplay {
namespace {

Engine::Vector3 ClampLength(Engine::Vector3 v, float maxLength) {
  const float sq = v.sqrMagnitude();
  // Squared lengths are compared first, so a root is taken only for a vector that is too long: (6,
  // 0, 8) with a limit of 5 is scaled by 5 / 10 to (3, 0, 4).
  if (sq > maxLength * maxLength && sq > 0.0f) return v * (maxLength / std::sqrt(sq));
  return v;
}

}  // namespace

void FlockAgent::Reflect(Engine::TypeBuilder<FlockAgent>& t) {
  t.Field("m_minPersonalSpaceWeighting", &FlockAgent::m_minPersonalSpaceWeighting);
  t.Field("m_maxPersonalSpaceWeighting", &FlockAgent::m_maxPersonalSpaceWeighting);
  t.Field("m_canMove", &FlockAgent::m_canMove);
  t.Field("m_followMode", &FlockAgent::m_followMode);
}

void FlockAgent::Start() {
  m_personalSpaceWeighting =
      m_minPersonalSpaceWeighting + (m_maxPersonalSpaceWeighting - m_minPersonalSpaceWeighting) * Engine::Random::value();
}

void FlockAgent::SetFlockLead(IFlock* flock) {
  if (IFlock* current = m_flockLead.get()) current->RemoveAgent(this);
  m_flockLead = flock;
  if (flock) flock->RegisterFlockAgent(this);
}

Engine::Vector3 FlockAgent::CalculateFlockVelocity() {
  IFlock* flock = m_flockLead.get();
  return flock ? flock->FlockVelocity(this) : Engine::Vector3{};
}

void FlockAgent::Update() {
  Engine::Vector3 v;
  if (m_canMove && m_flockLead) {
    v = ClampLength(CalculateFlockVelocity(), m_flockLead->MaxVelocity());
    m_lastKnownVelocity = v;
  }
  if (IFlockableAgent* driven = m_flockableAgent.get()) driven->SetVelocity(v);
  // The mover may have moved this agent at once: the agents after it must see it there.
  if (IFlock* flock = m_flockLead.get()) flock->AgentMoved(this);
}

}  // namespace TQGameplay
