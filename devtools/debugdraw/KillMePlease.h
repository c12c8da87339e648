#pragma once
// Destroys its object a set time after the object is created (or, without m_onAwake, after
// it starts).

#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"

namespace TQTools {

class KillMePlease : public Engine::Behaviour {
 public:
  static void Reflect(Engine::TypeBuilder<KillMePlease>& t);
  bool m_onAwake = true;
  float m_killTime = 0.0f;  // seconds of scaled time

  void Awake() override;
  void Start() override;

 private:
  Engine::Routine KillAfter(float seconds);
};

}  // namespace TQTools
