#pragma once
// Random mud splats painted onto a quad while the object is soaked; the quad's texture is
// what the object's material projects onto itself.

#include <memory>

#include "engine/gpu/texture.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/paint/paint.h"
#include "engine/render/mesh_renderer.h"

class DoSplats : public Engine::Behaviour {
 public:
  /// Splats start above this wetness.
  static constexpr float SPLAT_WETNESS = 0.8f;
  /// Splats that may be painted in one frame; a longer backlog (after a stall) is dropped.
  static constexpr int MAX_SPLATS_PER_FRAME = 4;

  Engine::Ref<Engine::DecalPainter> m_paintDecal;
  Engine::Ref<Engine::MeshRenderer> m_quadMeshRenderer;
  float m_splatRate = 1.0f;

  /// Paints the splats due at this wetness and returns the quad's main texture (null without
  /// a quad).
  std::shared_ptr<Engine::Texture> DoUpdate(float wetness);
  int splatsPainted() const { return m_splatsPainted; }

  static void Reflect(Engine::TypeBuilder<DoSplats>& t);

 private:
  float m_timer = 0.0f;
  int m_splatsPainted = 0;
};
