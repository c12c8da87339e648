#pragma once
// What leads a flock (a player character, a vehicle) and what an agent moves (the object that
// turns a velocity into movement); both belong to the game that uses the kit. And what an
// agent asks of the flock it joins (the kit's FlockLead).

#include <cstdint>

#include "engine/base/math.h"
#include "engine/object/transform.h"

namespace TQGameplay {

class FlockAgent;

class IFlockLead {
 public:
  virtual ~IFlockLead() = default;
  virtual Engine::Vector3 GetVelocity() = 0;
  virtual Engine::Transform* GetTransform() = 0;
};

class IFlockableAgent {
 public:
  virtual ~IFlockableAgent() = default;
  virtual void SetVelocity(Engine::Vector3 velocity) = 0;
  virtual Engine::Vector3 GetCurrentVelocity() = 0;
};

class IFlock {
 public:
  virtual ~IFlock() = default;
  /// Adds the agent once (a second registration is refused) and returns the number of agents.
  virtual int32_t RegisterFlockAgent(FlockAgent* agent) = 0;
  virtual void RemoveAgent(FlockAgent* agentToRemove) = 0;
  /// The velocity the flock's rules give the agent, before the speed limit; zero when the
  /// flock has no leader.
  virtual Engine::Vector3 FlockVelocity(const FlockAgent* agent) = 0;
  virtual float MaxVelocity() const = 0;
  /// The agent has moved since the frame's first query (its mover moved it at once), so the
  /// agents after it see it at its new place.
  virtual void AgentMoved(const FlockAgent* agent) = 0;
};

}  // namespace TQGameplay
