#pragma once

#include "engine/object/behaviour.h"
#include "game/board/HitInterface.h"

class Mills;

/// A probe on a wheel's blade: when its turn comes, a GPU ray test along its up axis.
class HitPoint : public Engine::Behaviour, public HitInterface {
 public:
  void Config(Mills* mill);
  void CallUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  Mills* mill() const;

 private:
  Engine::Ref<Engine::Behaviour> m_mil;
};
