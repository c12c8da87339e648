#pragma once

#include <functional>

#include "engine/object/behaviour.h"
#include "game/board/HitInterface.h"

/// A probe on a wheel's blade: when its turn comes, a GPU ray test along its up axis; a hit
/// calls what the wheel configured it with.
class HitPoint : public Engine::Behaviour, public HitInterface {
 public:
  void Config(std::function<void()> onHit);
  void CallUpdate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::function<void()> m_onHit;
};
