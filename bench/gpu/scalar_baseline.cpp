/*
 * Advances bubble records by one time step on the calling thread, each record finished before the
 * next is read. A record ages or waits to respawn, then, if alive, falls, is pushed out of the
 * colliders in slot order and bounces, and finally has its matrix rebuilt. That matrix also stores
 * the position between steps, so it is read first and overwritten last. Bounce counts and respawns
 * are added to the caller's totals, which are not cleared here.
 */
#include "bench/gpu/scalar_baseline.h"

#include <algorithm>
#include <cmath>

#include "engine/base/bit_cast.h"

namespace Bench {

using Engine::Vector3;

void ScalarStep(const Stream::KernelParameters& k, const Stream::ColliderSlotArrays& slots, MeshProperties* records,
                int population, const SeedPoint* disc, uint32_t* counts, int32_t& seedIndex) {
  const float dt = k.timeStep;
  for (int i = 0; i < population; ++i) {
    MeshProperties& p = records[i];
    Vector3 pos{p.mat.m[12], p.mat.m[13], p.mat.m[14]};
    Vector3 vel = p.velocity.xyz();
    if (p.state == Stream::STATE_ALIVE) {
      p.timer += dt;
      // Lifetime runs from half the maximum (randomValue3 of 0) to all of it (1). An expired
      // record waits at least until the next call, since the respawn test is in the other branch.
      if (p.timer >= k.maxParticleDuration * (0.5f + 0.5f * p.randomValue3)) {
        p.state = Stream::STATE_WAITING;
        p.spawnClock = 0.0f;
      }
    } else {
      p.spawnClock += dt;
      // The seed point check also keeps the modulo below from dividing by zero.
      if (k.numSeedPoints > 0 && p.spawnClock * k.spawnRate * Stream::SPAWN_RATE_PER_SECOND >= p.spawnDelay) {
        const uint32_t salt = Stream::Hash(static_cast<uint32_t>(i));
        p.randomValue = Stream::UnitFromHash(Stream::Hash(Engine::BitCast<uint32_t>(p.randomValue) ^ salt));
        p.randomValue2 = Stream::UnitFromHash(Stream::Hash(Engine::BitCast<uint32_t>(p.randomValue2) ^ (salt + 1u)));
        p.randomValue3 = Stream::UnitFromHash(Stream::Hash(Engine::BitCast<uint32_t>(p.randomValue3) ^ (salt + 2u)));
        p.spawnDelay = Stream::UnitFromHash(Stream::Hash(Engine::BitCast<uint32_t>(p.spawnDelay) ^ (salt + 3u)));
        const auto n = static_cast<uint32_t>(k.numSeedPoints);
        // Uses the randomValue2 just redrawn. With n = 1024, an index of 1000 and a hash remainder
        // of 100, 1100 wraps to seed 76.
        const uint32_t seed = (static_cast<uint32_t>(k.seedPointIndex) + Stream::Hash(Engine::BitCast<uint32_t>(p.randomValue2)) % n) % n;
        pos = k.emissionPos.xyz() + k.emissionRot.MultiplyVector(disc[seed].position.xyz());
        vel = k.initialVelocity.xyz() * (0.9f + 0.2f * p.randomValue3);
        p.state = Stream::STATE_ALIVE;
        p.timer = 0.0f;
        p.spawnClock = 0.0f;
        ++seedIndex;
      }
    }
    const float size = k.minBubbleSize * (1.0f - p.randomValue) + k.maxBubbleSize * p.randomValue;
    if (p.state == Stream::STATE_ALIVE) {
      vel.y -= k.gravity * dt;
      pos += vel * dt;
      const float radius = 0.5f * size * k.testValue;
      // The timer's bits change the scatter from step to step, the record's index from bubble to
      // bubble; one step uses the same scatter for every slot.
      const uint32_t h = Stream::Hash(Engine::BitCast<uint32_t>(p.timer) ^ Stream::Hash(static_cast<uint32_t>(i)));
      const Vector3 spread = Vector3{Stream::UnitFromHash(h), Stream::UnitFromHash(Stream::Hash(h + 1u)),
                                     Stream::UnitFromHash(Stream::Hash(h + 2u))} * 2.0f - Vector3::one();
      int hits = 0;
      for (int s = 0; s < Stream::MAX_COLLIDERS; ++s) {
        const int type = slots.Type(s);
        if (type != Stream::COLLIDER_TYPE_SPHERE && type != Stream::COLLIDER_TYPE_BOX) continue;
        const Engine::Matrix4x4& t = slots.transforms[static_cast<size_t>(s)];
        const Engine::Vector4& prm = slots.params[static_cast<size_t>(s)];
        const Vector3 lp = t.MultiplyPoint3x4(pos);
        float dist;
        Vector3 ln;
        if (type == Stream::COLLIDER_TYPE_SPHERE) {
          const float d = lp.magnitude();
          dist = d - prm.x - radius;
          ln = d > 1e-6f ? lp / d : Vector3::up();
        } else {
          // Signed distance to a rounded box: q is positive on axes where the centre lies outside.
          // Half extents 0.5, rounding 0.02, radius 0.03 and lp = (0.52, 0, 0) give 0.02 - 0.05 =
          // -0.03, an overlap.
          const Vector3 q{std::fabs(lp.x) - std::max(prm.x, 0.0f), std::fabs(lp.y) - std::max(prm.y, 0.0f),
                          std::fabs(lp.z) - std::max(prm.z, 0.0f)};
          const Vector3 outside = Vector3::Max(q, Vector3::zero());
          const float lo = outside.magnitude();
          dist = lo + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f) - prm.w - radius;
          const Vector3 sgn{lp.x < 0 ? -1.0f : 1.0f, lp.y < 0 ? -1.0f : 1.0f, lp.z < 0 ? -1.0f : 1.0f};
          // With the centre inside there is no outward offset to normalise, so the face of least
          // depth gives the normal.
          if (lo > 1e-6f) ln = Vector3::Scale(sgn, outside) / lo;
          else if (q.x >= q.y && q.x >= q.z) ln = {sgn.x, 0, 0};
          else if (q.y >= q.z) ln = {0, sgn.y, 0};
          else ln = {0, 0, sgn.z};
        }
        if (dist < 0.0f) {
          // The slot transform takes world to local, so its transpose carries the normal back.
          const Vector3 n = t.transpose().MultiplyVector(ln);
          pos -= n * dist;
          const float vn = Vector3::Dot(vel, n);
          if (vn < 0.0f) {
            const Vector3 tangent = vel - n * vn;
            const float bounce =
                std::max(-vn * (1.0f - k.reflectionSpeedDecrease), k.reflectionMinimumSpeed * Stream::MINIMUM_SPEED_UNIT);
            vel = tangent * k.tangentVelocityComponent + n * bounce + spread * (k.reflectSpread * bounce);
            const float speed = vel.magnitude();
            if (speed > k.maxBubbleSpeed) vel *= k.maxBubbleSpeed / speed;
            // Only a bubble's first four bounces in a step are counted; later ones still deflect
            // it.
            if (hits++ < 4) ++counts[s];
          }
        }
      }
    }
    // A waiting record shrinks to nothing but keeps its position.
    const float grown =
        p.state == Stream::STATE_ALIVE ? size * std::clamp(p.timer / std::max(p.scaleTime, 1e-3f), 0.0f, 1.0f) : 0.0f;
    p.mat = Engine::Matrix4x4::Scale({grown, grown, grown});
    p.mat.m[12] = pos.x;
    p.mat.m[13] = pos.y;
    p.mat.m[14] = pos.z;
    p.velocity = {vel, 0.0f};
  }
}

}  // namespace Bench
