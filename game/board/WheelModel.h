#pragma once
// Builds a wheel's look when it is created: a hub, `bladeCount` spokes with paddles at their
// ends and up to two rims, in the level's colour, as the mesh of the object's MeshFilter.

#include "engine/base/math.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"

class WheelModel : public Engine::Behaviour {
 public:
  int bladeCount = 6;
  float hubRadius = 0.25f;
  float bladeLength = 0.55f;
  float bladeWidth = 0.14f;
  float depth = 0.2f;
  /// Paddle size relative to the blade's width.
  float paddleScale = 1.0f;
  /// 0, 1 (at the paddles) or 2 (and one halfway along the spokes).
  int rimCount = 0;
  Engine::Color color{0.8f, 0.55f, 0.3f, 1.0f};
  Engine::Color hubColor{0.35f, 0.25f, 0.18f, 1.0f};

  void Awake() override;
  static void Reflect(Engine::TypeBuilder<WheelModel>& t);
};
