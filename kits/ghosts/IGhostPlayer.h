#pragma once
// What a ghost drives (a rival car, a runner): the kit hands it poses and events and moves
// nothing itself. `metadata` is null when the step crossed no recorded sample.

#include <vector>

#include "kits/ghosts/GhostData.h"

namespace TQGameplay {

class IGhostPlayer {
 public:
  virtual ~IGhostPlayer() = default;
  virtual void SetRecordData(Engine::Vector3 position, Engine::Quaternion rotation, const std::vector<Metadata>* metadata) = 0;
  virtual void TriggerEvent(int recordedEvent, const std::vector<Metadata>* metadata) = 0;
  virtual void Finish() = 0;
  virtual bool IsMoving() = 0;
  virtual float RubberBandingValue() = 0;
};

}  // namespace TQGameplay
