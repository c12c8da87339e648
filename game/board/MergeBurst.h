#pragma once
// The burst where two wheels became one: a white flash, a ring that spreads, sparks of the new
// wheel's colour thrown out and falling, and the new level's badge rising above the wheel. It
// plays once and destroys its object.

#include <vector>

#include "engine/base/math.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/render/sprite_renderer.h"

class MergeBurst : public Engine::Behaviour {
 public:
  static constexpr float SECONDS = 1.0f;

  Engine::Ref<Engine::SpriteRenderer> m_flash;
  Engine::Ref<Engine::SpriteRenderer> m_ring;
  Engine::Ref<Engine::SpriteRenderer> m_badge;
  std::vector<Engine::Ref<Engine::SpriteRenderer>> m_sparks;

  /// Tints the sparks and shows the badge of `level`.
  void Play(int level, Engine::Color colour);
  void Update() override;
  float Elapsed() const { return m_time; }

  static void Reflect(Engine::TypeBuilder<MergeBurst>& t);

 private:
  void Pose();

  float m_time = 0.0f;
  Engine::Color m_colour = Engine::Color::white();
};
