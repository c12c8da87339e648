/*
 * Turns wetness into a count of due splats and paints them at random places on the quad.
 * DirtyObjectRig calls DoUpdate once per frame and gives the returned texture to the washed
 * object's materials. The timer holds the fraction of the next splat and stands still while the
 * wetness is at or below the threshold.
 */
#include "game/cleaning/DoSplats.h"

#include <cmath>

#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/object/type_registry.h"

std::shared_ptr<Engine::Texture> DoSplats::DoUpdate(float wetness) {
  if (wetness > SPLAT_WETNESS) {
    // At the default rate and a wetness of 0.9 this adds 0.9 splats per second.
    m_timer += Engine::Time::deltaTime() * m_splatRate * wetness;
    int painted = 0;
    while (m_timer > 1.0f && painted < MAX_SPLATS_PER_FRAME) {
      m_timer -= 1.0f;
      ++painted;
      Engine::Rng& rng = Engine::Random::Shared();
      float r1 = rng.value();
      float r2 = rng.value();
      if (Engine::DecalPainter* decal = m_paintDecal.get()) {
        decal->radius = 0.1f + 0.2f * rng.value();
        // The offsets place the splat within half a unit of this object's position along world x
        // and y.
        Engine::Vector3 at = transform()->position() + Engine::Vector3(r1 - 0.5f, r2 - 0.5f, 0.0f);
        decal->Paint(at, Engine::Quaternion::LookRotation(transform()->forward()), {0, 1.0f, 1000});
        ++m_splatsPainted;
      }
    }
    // Drops the whole splats left over and keeps the fraction: a timer of 6.3 paints four, stands
    // at 2.3, and goes on from 0.3.
    if (m_timer > 1.0f) m_timer -= std::floor(m_timer);
  }
  if (!m_quadMeshRenderer) return nullptr;
  std::shared_ptr<Engine::Material> material = m_quadMeshRenderer->sharedMaterial();
  if (!material) return nullptr;
  const Engine::ShaderValue* main = material->properties().Find("_MainTex");
  return main ? main->texture : nullptr;
}

void DoSplats::Reflect(Engine::TypeBuilder<DoSplats>& t) {
  t.Field("m_paintDecal", &DoSplats::m_paintDecal)
      .Field("m_quadMeshRenderer", &DoSplats::m_quadMeshRenderer)
      .Field("m_splatRate", &DoSplats::m_splatRate);
}
