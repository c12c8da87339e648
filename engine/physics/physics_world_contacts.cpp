// Which pairs may touch (bodies, triggers, the layer matrix), and the enter, stay and exit
// events gathered after each step.

#include "engine/physics/physics_world_impl.h"

namespace Engine {

// Holders are filtered first as wholes by NeedsPair, on the union of their layers, and this
// settles each child pair inside them. A child shape carries its Impl as user pointer and its
// collider index as user index. Shapes without that pointer, or from two different worlds, are let
// through.
bool PhysicsWorld::Impl::ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
  auto* impl = static_cast<const Impl*>(a->getUserPointer());
  if (!impl || impl != b->getUserPointer()) return true;
  const ColliderRec& ca = impl->colliders[static_cast<size_t>(a->getUserIndex())];
  const ColliderRec& cb = impl->colliders[static_cast<size_t>(b->getUserIndex())];
  return (impl->layerMatrix[ca.s.layer] & LayerBit(cb.s.layer)) != 0;
}

// An object whose user pointer is not this Impl keeps the defaults. Its zero layer bits then make
// NeedsPair refuse it.
auto PhysicsWorld::Impl::Info(const btCollisionObject* o) const -> HolderInfo {
  HolderInfo h;
  if (o->getUserPointer() != this) return h;
  auto index = static_cast<size_t>(o->getUserIndex2());
  if (o->getUserIndex() == HOLDER_BODY) {
    const BodyRec& b = bodies[index];
    h.body = static_cast<int>(index);
    h.dynamic = !b.s.isKinematic;
    h.layerBits = b.layerBits;
  } else {
    const ColliderRec& c = colliders[index];
    h.trigger = c.s.isTrigger;
    h.layerBits = LayerBit(c.s.layer);
    // A trigger attached to a body reports that body, so NeedsPair can keep it from pairing with
    // its own body.
    if (c.s.body) {
      h.body = static_cast<int>(c.s.body.index);
      h.dynamic = !bodies[c.s.body.index].s.isKinematic;
    }
  }
  return h;
}

// One meeting combination is enough. With bitsA 0b110, rows 1 and 2 of the matrix are tested
// against bitsB, and either may admit the pair.
bool PhysicsWorld::Impl::LayersMeet(uint32_t bitsA, uint32_t bitsB) const {
  for (int l = 0; l < PHYSICS_LAYER_COUNT; ++l)
    if ((bitsA & LayerBit(l)) && (layerMatrix[l] & bitsB)) return true;
  return false;
}

bool PhysicsWorld::Impl::NeedsPair(const btCollisionObject* a, const btCollisionObject* b) const {
  HolderInfo ha = Info(a), hb = Info(b);
  if (ha.body < 0 && hb.body < 0) return false;
  if (ha.body >= 0 && ha.body == hb.body) return false;
  // Solid against solid needs something that moves under forces.
  if (!ha.trigger && !hb.trigger && !ha.dynamic && !hb.dynamic) return false;
  return LayersMeet(ha.layerBits, hb.layerBits);
}

// Exit events are made from previousPairs, so a pair dropped here ends without one; if it still
// touches at the next gather, it counts as Enter again.
void PhysicsWorld::Impl::ForgetPairsOf(ColliderId id) {
  for (auto it = previousPairs.begin(); it != previousPairs.end();) {
    if (it->first.first == id || it->first.second == id)
      it = previousPairs.erase(it);
    else
      ++it;
  }
}

ColliderId PhysicsWorld::Impl::ColliderOf(const btCollisionObject* o, int childIndex) const {
  if (o->getUserPointer() != this) return {};
  auto holder = static_cast<uint32_t>(o->getUserIndex2());
  if (o->getUserIndex() == HOLDER_COLLIDER) return ColliderHandle(holder);
  const btCompoundShape& compound = *bodies[holder].compound;
  // An empty handle makes GatherEvents skip the point.
  if (childIndex < 0 || childIndex >= compound.getNumChildShapes()) return {};
  return ColliderHandle(static_cast<uint32_t>(compound.getChildShape(childIndex)->getUserIndex()));
}

// Merges all contact points into one entry per collider pair, then compares those entries with
// previousPairs to choose the phase.
void PhysicsWorld::Impl::GatherEvents() {
  std::map<PairKey, PairContact> current;
  int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    for (int p = 0; p < manifold->getNumContacts(); ++p) {
      const btManifoldPoint& pt = manifold->getContactPoint(p);
      ColliderId ca = ColliderOf(manifold->getBody0(), pt.m_index0);
      ColliderId cb = ColliderOf(manifold->getBody1(), pt.m_index1);
      if (!ca || !cb) continue;
      bool trigger = colliders[ca.index].s.isTrigger || colliders[cb.index].s.isTrigger;
      float limit = trigger ? 0.0f : settings.contactOffset;
      float distance = pt.getDistance();
      // Written negated so that a NaN distance is dropped too. A trigger needs real overlap, so a
      // distance of exactly 0 does not count.
      if (!(distance < limit)) continue;
      // Normal on B points towards A; keep it so for the ordered pair.
      Vector3 normal = FromBt(pt.m_normalWorldOnB);
      bool swap;
      // The key must not depend on which object Bullet lists first, or a lasting contact would
      // show up as Exit plus Enter. A lone trigger goes first; otherwise the smaller id does.
      if (trigger) {
        bool ta = colliders[ca.index].s.isTrigger, tb = colliders[cb.index].s.isTrigger;
        swap = (ta && tb) ? cb < ca : !ta;
      } else {
        swap = cb < ca;
      }
      if (swap) {
        std::swap(ca, cb);
        normal = -normal;
      }
      auto [it, inserted] = current.try_emplace(PairKey{ca, cb});
      PairContact& pc = it->second;
      pc.isTrigger = trigger;
      pc.impulse += pt.getAppliedImpulse();
      // The deepest point represents the pair while impulses add up: distances 0.01 and -0.02
      // leave separation -0.02. The inserted test matters because separation starts at 0, which a
      // first point at 0.01 would not beat.
      if (inserted || distance < pc.separation) {
        pc.separation = distance;
        pc.point = FromBt(pt.getPositionWorldOnB());
        pc.normal = normal;
      }
    }
  }
  events.clear();
  // Body and user data are read from the collider records now, by index alone, even for Exit.
  auto make = [this](ContactPhase phase, const PairKey& key, const PairContact& pc) {
    ContactEvent e;
    e.phase = phase;
    e.isTrigger = pc.isTrigger;
    e.a = key.first;
    e.b = key.second;
    const ColliderRec& a = colliders[key.first.index];
    const ColliderRec& b = colliders[key.second.index];
    e.bodyA = a.s.body;
    e.bodyB = b.s.body;
    e.userDataA = a.s.userData;
    e.userDataB = b.s.userData;
    e.point = pc.point;
    e.normal = pc.normal;
    e.separation = pc.separation;
    e.impulse = pc.impulse;
    return e;
  };
  // A pair whose collider became or stopped being a trigger ends as the one kind and begins
  // as the other.
  auto continues = [&](const PairKey& key, bool trigger) {
    auto it = previousPairs.find(key);
    return it != previousPairs.end() && it->second == trigger;
  };
  for (const auto& [key, pc] : current)
    if (!continues(key, pc.isTrigger)) events.push_back(make(ContactPhase::Enter, key, pc));
  for (const auto& [key, pc] : current)
    if (continues(key, pc.isTrigger)) events.push_back(make(ContactPhase::Stay, key, pc));
  for (const auto& [key, trigger] : previousPairs) {
    // A pair that changed kind is still in current, yet gets its Exit here, after its Enter in the
    // list.
    if (auto it = current.find(key); it != current.end() && it->second.isTrigger == trigger) continue;
    PairContact none;
    none.isTrigger = trigger;
    events.push_back(make(ContactPhase::Exit, key, none));
  }
  // Replaced only now, since all three loops above compare against the previous step.
  previousPairs.clear();
  for (const auto& [key, pc] : current) previousPairs.emplace(key, pc.isTrigger);
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
  CheckLayer(layerA, "SetLayerCollision");
  CheckLayer(layerB, "SetLayerCollision");
  uint32_t* m = m_impl->layerMatrix;
  // Testing one half is enough because both are always written together. Returning early also
  // avoids rebuilding every object for nothing.
  if (((m[layerA] & LayerBit(layerB)) != 0) == collide) return;
  if (collide) {
    m[layerA] |= LayerBit(layerB);
    m[layerB] |= LayerBit(layerA);
  } else {
    m[layerA] &= ~LayerBit(layerB);
    m[layerB] &= ~LayerBit(layerA);
  }
  // Existing pairs were admitted under the old table; re-admit every object.
  auto& impl = *m_impl;
  for (uint32_t i = 0; i < impl.bodies.size(); ++i)
    if (impl.bodies[i].alive) impl.RebuildBody(i);
  for (uint32_t i = 0; i < impl.colliders.size(); ++i) {
    auto& c = impl.colliders[i];
    // Only static colliders and triggers have their own object; solid colliders on a body were
    // handled by RebuildBody above.
    if (c.alive && c.ownObject) {
      impl.UnplaceOwn(c);
      impl.PlaceOwn(i);
    }
  }
}
bool PhysicsWorld::GetLayerCollision(int layerA, int layerB) const {
  CheckLayer(layerA, "GetLayerCollision");
  CheckLayer(layerB, "GetLayerCollision");
  return (m_impl->layerMatrix[layerA] & LayerBit(layerB)) != 0;
}
// Bit n of the result is set when the layer collides with layer n, so 0b101 means layers 0 and 2.
uint32_t PhysicsWorld::LayerCollisionMask(int layer) const {
  CheckLayer(layer, "LayerCollisionMask");
  return m_impl->layerMatrix[layer];
}

}  // namespace Engine
