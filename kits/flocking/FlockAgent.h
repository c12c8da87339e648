#pragma once
// One member of a flock. Each frame it asks its flock for a velocity by the flock's rules,
// limits it to the flock's maximum speed and hands it to the object it drives.

#include <array>

#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "kits/common/InterfaceRef.h"
#include "kits/flocking/FlockInterfaces.h"

namespace TQGameplay {

class FlockAgent : public Engine::Behaviour {
 public:
  enum class FollowMode { NORMAL = 0, DONT_MOVE_TOWARDS_LEADER = 1 };

  void RegisterFlockableAgent(IFlockableAgent* agent) { m_flockableAgent = agent; }
  void SetCanMove(bool canMove) { m_canMove = canMove; }
  void SetFollowMode(FollowMode followMode) { m_followMode = followMode; }
  /// Leaves the current flock (if any) and joins `flock` (if not null).
  void SetFlockLead(IFlock* flock);
  void RemoveFlockLead() { SetFlockLead(nullptr); }
  /// Zero without a flock or when the flock has no leader.
  Engine::Vector3 CalculateFlockVelocity();

  IFlock* flockLead() const { return m_flockLead.get(); }
  FollowMode followMode() const { return m_followMode; }
  bool canMove() const { return m_canMove; }
  float personalSpaceWeighting() const { return m_personalSpaceWeighting; }
  void SetPersonalSpaceWeighting(float w) { m_personalSpaceWeighting = w; }
  void SetPersonalSpaceRange(float minWeighting, float maxWeighting) {
    m_minPersonalSpaceWeighting = minWeighting;
    m_maxPersonalSpaceWeighting = maxWeighting;
  }
  Engine::Vector3 lastKnownVelocity() const { return m_lastKnownVelocity; }

  static void Reflect(Engine::TypeBuilder<FlockAgent>& t);

 protected:
  void Start() override;
  void Update() override;

 private:
  friend class FlockLead;
  // Where the lead's neighbour grid put this agent, valid while the stamps match.
  uint32_t m_gridSlot = 0;
  uint64_t m_gridStamp = 0;

  float m_minPersonalSpaceWeighting = 0.8f;
  float m_maxPersonalSpaceWeighting = 1.25f;
  bool m_canMove = true;
  float m_personalSpaceWeighting = 1.0f;
  InterfaceRef<IFlock> m_flockLead;
  Engine::Vector3 m_lastKnownVelocity;
  InterfaceRef<IFlockableAgent> m_flockableAgent;
  FollowMode m_followMode = FollowMode::NORMAL;
};

}  // namespace TQGameplay

namespace Engine {
template <> struct EnumNames<TQGameplay::FlockAgent::FollowMode> {
  static constexpr bool available = true;
  static constexpr std::array<std::pair<TQGameplay::FlockAgent::FollowMode, const char*>, 2> names{
      {{TQGameplay::FlockAgent::FollowMode::NORMAL, "NORMAL"},
       {TQGameplay::FlockAgent::FollowMode::DONT_MOVE_TOWARDS_LEADER, "DONT_MOVE_TOWARDS_LEADER"}}};
};
}  // namespace Engine
