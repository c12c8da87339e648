#pragma once
// What leads a flock (a player character, a vehicle) and what an agent moves (the object that
// turns a velocity into movement); both belong to the game that uses the kit.

#include "engine/base/math.h"
#include "engine/object/transform.h"

namespace TQGameplay {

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

}  // namespace TQGameplay
