#pragma once
// Starts the shake wave of the upgrade buttons below it: in child order, each button waits
// its index times the button delay, then shakes every wave delay while it is affordable.

#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"

namespace TQGameplay {

class UpgradeButtonGroup : public Engine::Behaviour {
 public:
  void Start() override;

  float waveButtonDelay() const { return m_waveButtonDelay; }
  float waveDelay() const { return m_waveDelay; }

  static void Reflect(Engine::TypeBuilder<UpgradeButtonGroup>& t);

 private:
  float m_waveButtonDelay = 0.3f;
  float m_waveDelay = 2.5f;
};

}  // namespace TQGameplay
