#include "kits/flocking/FlockAgent.h"

#include "engine/base/random.h"
#include "engine/object/type_registry.h"
#include "kits/flocking/FlockLead.h"

namespace TQGameplay {
namespace {

Engine::Vector3 ClampLength(Engine::Vector3 v, float maxLength) {
  const float sq = v.sqrMagnitude();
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

void FlockAgent::SetFlockLead(FlockLead* flockLead) {
  if (FlockLead* current = m_flockLead.get()) current->RemoveAgent(this);
  m_flockLead = flockLead;
  if (flockLead) flockLead->RegisterFlockAgent(this);
}

Engine::Vector3 FlockAgent::CalculateFlockVelocity() {
  FlockLead* lead = m_flockLead.get();
  if (!lead || !lead->HasLeader()) return {};
  float wR = lead->RepulsionWeighting();
  const float wV = lead->VelocityMatchWeighting();
  const float wA = lead->AttractionWeighting();

  const Engine::Vector3 match = lead->GetLeadVelocity();
  const Engine::Vector3 repel = lead->CumulativeRepulsiveForce(this);
  Engine::Vector3 attraction;
  if (m_followMode == FollowMode::DONT_MOVE_TOWARDS_LEADER) {
    wR *= 0.05f;
  } else if (Engine::Transform* leader = lead->GetLeadTransform()) {
    const Engine::Vector3 here = transform()->position();
    const Engine::Vector3 there = leader->position();
    const Engine::Vector3 d{there.x - here.x, 0.0f, there.z - here.z};
    const float s = d.magnitude();
    const float minRange = lead->MinAttractionRange();
    const float maxRange = lead->MaxAttractionRange();
    // Equal ranges leave no ramp: no pull inside, full pull beyond.
    const float f = maxRange != minRange ? Engine::Mathf::Clamp01((s - minRange) / (maxRange - minRange)) : (s > minRange ? 1.0f : 0.0f);
    attraction = d.normalized() * f;
  }
  return match * wV + attraction * wA + repel * (wR * m_personalSpaceWeighting);
}

void FlockAgent::Update() {
  Engine::Vector3 v;
  if (m_canMove && m_flockLead) {
    v = ClampLength(CalculateFlockVelocity(), m_flockLead->MaxVelocity());
    m_lastKnownVelocity = v;
  }
  if (IFlockableAgent* driven = m_flockableAgent.get()) driven->SetVelocity(v);
  // The mover may have moved this agent at once: the agents after it must see it there.
  if (FlockLead* lead = m_flockLead.get()) lead->AgentMoved(this);
}

}  // namespace TQGameplay
