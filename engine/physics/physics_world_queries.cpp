// Ray casts against the exact shapes, and penetration between two colliders.

#include "engine/physics/physics_world_impl.h"

namespace Engine {

// Gathers ray hits in two stages: Bullet's broad phase passes in objects whose boxes the ray may
// cross, and process() tests their child shapes exactly. Hits pile up in visiting order, so Cast
// has to sort them before it picks the nearest.
struct PhysicsWorld::Impl::RayVisitor : btBroadphaseRayCallback {
  Impl* impl;
  uint32_t mask;
  bool hitTriggers;
  btVector3 from, dir;
  btScalar length;
  std::vector<std::pair<btScalar, RaycastHit>> hits;

  RayVisitor(Impl* i, uint32_t m, bool triggers, btVector3 f, btVector3 d, btScalar len)
      : impl(i), mask(m), hitTriggers(triggers), from(f), dir(d), length(len) {
    // Bullet's box test reads these base class fields, so they must be filled before rayTest runs.
    // A zero component gets a huge inverse instead of a division by zero: direction (0, -1, 0)
    // gives (large, -1, large) and signs (0, 1, 0).
    for (int k = 0; k < 3; ++k) {
      m_rayDirectionInverse[k] = d[k] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d[k];
      m_signs[k] = m_rayDirectionInverse[k] < 0;
    }
    m_lambda_max = len;
  }

  bool process(const btBroadphaseProxy* proxy) override {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object->getUserPointer() != impl) return true;
    HolderInfo h = impl->Info(object);
    // Rejects the object as a whole. Its children may differ in layer and trigger flag, so each
    // one is checked again in the loop.
    if ((h.trigger && !hitTriggers) || !(h.layerBits & mask)) return true;
    auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
      // The child shape's user index is its collider's position in impl->colliders.
      auto index = static_cast<uint32_t>(compound->getChildShape(i)->getUserIndex());
      const ColliderRec& c = impl->colliders[index];
      if ((c.s.isTrigger && !hitTriggers) || !(LayerBit(c.s.layer) & mask)) continue;
      btTransform frame = object->getWorldTransform() * compound->getChildTransform(i);
      // The inverse assumes rotation and translation only. Lengths are therefore the same in both
      // frames, and the local distance t can be used directly along the world ray below.
      btTransform inv = frame.inverse();
      btVector3 localNormal;
      btScalar t = RayEntry(c.geometry, inv * from, inv.getBasis() * dir, length, localNormal);
      if (t < 0) continue;
      RaycastHit hit;
      hit.collider = impl->ColliderHandle(index);
      hit.body = c.s.body;
      hit.colliderUserData = c.s.userData;
      if (c.s.body) hit.bodyUserData = impl->bodies[c.s.body.index].s.userData;
      hit.point = FromBt(from + dir * t);
      hit.normal = FromBt((frame.getBasis() * localNormal).normalized());
      hit.distance = t;
      hits.emplace_back(t, hit);
    }
    return true;
  }
};

// Refreshes the boxes only when something has marked them stale, as Step does, so a run of ray
// casts between steps pays for one update.
void PhysicsWorld::Impl::EnsureAabbs() {
  if (!aabbsDirty) return;
  world.updateAabbs();
  aabbsDirty = false;
}

// Entry distance of a ray (local frame, unit direction) into a shape, or a negative value.
// A ray that starts inside a shape does not hit it.
btScalar PhysicsWorld::Impl::RayEntry(const Geometry& g, const btVector3& o, const btVector3& d, btScalar length,
                                      btVector3& normal) {
  // Solves t*t + 2*b*t + c = 0, which needs d to have unit length. From (0, 0, -5) along +z at
  // radius 1: b = -5, c = 24, disc = 1, so t = 5 - 1 = 4 and the normal is (0, 0, -1).
  if (g.sphere) {
    btScalar b = d.dot(o);
    btScalar c = o.length2() - g.radius * g.radius;
    if (c < 0) return -1;
    btScalar disc = b * b - c;
    if (disc < 0) return -1;
    btScalar t = -b - std::sqrt(disc);
    if (t < 0 || t > length) return -1;
    normal = (o + d * t).normalized();
    return t;
  }
  // The hull is the space behind all its planes, so each plane trims the interval [enter, exit].
  // For a box with z faces at -0.5 and 0.5 and a ray from z = -3 along +z, the near face sets
  // enter to 2.5 and the far face sets exit to 3.5; the result is 2.5.
  btScalar enter = -BT_LARGE_FLOAT, exit = length;
  for (const btVector4& p : g.planes) {
    btVector3 n(p.x(), p.y(), p.z());
    btScalar denom = n.dot(d);
    btScalar dist = n.dot(o) - p.w();
    // A ray parallel to a plane never crosses it: it misses if it runs outside, otherwise the
    // plane sets no limit.
    if (std::fabs(denom) < btScalar(1e-12)) {
      if (dist > 0) return -1;
      continue;
    }
    btScalar t = -dist / denom;
    if (denom < 0) {
      if (t > enter) {
        enter = t;
        normal = n;
      }
    } else if (t < exit) {
      exit = t;
    }
    if (enter > exit) return -1;
  }
  // For a start inside the hull, the entering planes lie behind the origin, so enter is negative
  // and the ray misses.
  return enter >= 0 && enter <= length ? enter : -1;
}

std::vector<RaycastHit> PhysicsWorld::Impl::Cast(const Ray& ray, float maxDistance, uint32_t mask,
                                                 QueryTriggers triggers, bool all) {
  CheckFinite(ray.origin, "ray origin");
  CheckFinite(ray.direction, "ray direction");
  // Infinity is a valid length here, so only NaN is refused.
  if (std::isnan(maxDistance)) throw PhysicsError("ray length is not a number");
  Vector3 dir = ray.direction.normalized();
  if (dir.sqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) return {};
  // Must come before the world's extent is read and the tree is walked, since both use the boxes.
  EnsureAabbs();
  // An endless ray stops just past the far corner of everything in the world.
  btVector3 lo, hi;
  broadphase.getBroadphaseAabb(lo, hi);
  float reach = 0.0f;
  // The bits of i pick low or high per axis: i = 5 is the corner (hi.x, lo.y, hi.z).
  for (int i = 0; i < 8; ++i) {
    Vector3 corner{(i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(), (i & 4) ? hi.z() : lo.z()};
    reach = std::max(reach, Vector3::Distance(corner, ray.origin));
  }
  // Keeps the end point finite too: an infinite length times a zero direction component would be
  // NaN. With the farthest corner 20 away, an endless ray gets length 21.
  float length = std::min(maxDistance, reach + 1.0f);
  bool hitTriggers = triggers == QueryTriggers::Collide ||
                     (triggers == QueryTriggers::UseGlobal && settings.queriesHitTriggers);
  btVector3 from = ToBt(ray.origin), d = ToBt(dir);
  RayVisitor visitor(this, mask, hitTriggers, from, d, length);
  broadphase.rayTest(from, from + d * length, visitor);
  // The broad phase visits in tree order; sort, with the handle breaking ties.
  std::sort(visitor.hits.begin(), visitor.hits.end(), [](const auto& a, const auto& b) {
    return a.first < b.first || (a.first == b.first && a.second.collider < b.second.collider);
  });
  std::vector<RaycastHit> out;
  // Trimming is correct only after the sort, when the first entry is the nearest.
  if (!all && !visitor.hits.empty()) visitor.hits.resize(1);
  out.reserve(visitor.hits.size());
  for (auto& entry : visitor.hits) out.push_back(entry.second);
  return out;
}

// Places both shapes on temporary objects that never join the world, so any poses can be tried
// without moving the real colliders. The shapes stay owned by their records.
std::optional<Penetration> PhysicsWorld::Impl::Penetrate(const ColliderRec& a, const btTransform& frameA,
                                                         const ColliderRec& b, const btTransform& frameB) {
  btCollisionObject oa, ob;
  oa.setCollisionShape(a.shape.get());
  oa.setWorldTransform(frameA * ChildOffset(a));
  ob.setCollisionShape(b.shape.get());
  ob.setWorldTransform(frameB * ChildOffset(b));
  struct Deepest : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* first = nullptr;
    btScalar depth = 0;
    btVector3 direction{0, 0, 0};
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      // Bullet also reports points a little apart; only overlap counts.
      if (cp.getDistance() < depth) {
        // Overlap is a negative distance, so the smallest value is the deepest: of -0.01, -0.03
        // and 0.002, the point at -0.03 is kept.
        depth = cp.getDistance();
        // Bullet may report the pair in either order, and its normal points toward the first
        // object reported. The flip makes the result always the way a has to move to leave b.
        direction = w0->getCollisionObject() == first ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
      }
      return 0;
    }
  } cb;
  cb.first = &oa;
  world.contactPairTest(&oa, &ob, cb);
  // Also covers the case where no point was reported and depth is still 0. Contacts no deeper than
  // the slop count as touching, not overlap.
  if (!(cb.depth < -PENETRATION_SLOP)) return std::nullopt;
  return Penetration{FromBt(cb.direction.normalized()), -cb.depth};
}

// ---- queries

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask,
                                                QueryTriggers triggers) const {
  auto hits = m_impl->Cast(ray, maxDistance, layerMask, triggers, false);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask,
                                                 QueryTriggers triggers) const {
  return m_impl->Cast(ray, maxDistance, layerMask, triggers, true);
}

std::optional<Penetration> PhysicsWorld::ComputePenetration(ColliderId a, ColliderId b) const {
  const auto& ca = m_impl->Collider(a);
  const auto& cb = m_impl->Collider(b);
  if (a == b) return std::nullopt;
  return m_impl->Penetrate(ca, m_impl->ColliderFrame(ca), cb, m_impl->ColliderFrame(cb));
}

// Unlike the overload above, this accepts the same collider twice, because its two poses may
// differ. The given poses replace the current ones, and Penetrate still adds each collider's own
// offset.
std::optional<Penetration> PhysicsWorld::ComputePenetration(ColliderId a, Vector3 positionA, Quaternion rotationA,
                                                            ColliderId b, Vector3 positionB,
                                                            Quaternion rotationB) const {
  CheckFinite(positionA, "ComputePenetration position");
  CheckFinite(positionB, "ComputePenetration position");
  CheckFinite(rotationA, "ComputePenetration rotation");
  CheckFinite(rotationB, "ComputePenetration rotation");
  const auto& ca = m_impl->Collider(a);
  const auto& cb = m_impl->Collider(b);
  return m_impl->Penetrate(ca, ToBt(positionA, rotationA), cb, ToBt(positionB, rotationB));
}

}  // namespace Engine
