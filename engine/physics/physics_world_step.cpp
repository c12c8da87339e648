// The world itself: its settings, its Bullet objects and one fixed step.

#include "engine/physics/physics_world_impl.h"

namespace Engine {

PhysicsWorld::Impl::Impl(const PhysicsSettings& s) : settings(s) {
  std::fill(std::begin(layerMatrix), std::end(layerMatrix), ALL_LAYERS);
  world.setGravity(ToBt(s.gravity));
  filter.impl = this;
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // Bullet offers per-child filtering of compounds only through these process-wide hooks; the
  // child shapes carry their world, so several worlds can share them.
  gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
  gCompoundChildShapePairCallback = &ChildPairAllowed;
}

PhysicsWorld::Impl::~Impl() {
  for (uint32_t i = 0; i < colliders.size(); ++i)
    if (colliders[i].alive && colliders[i].ownObject) world.removeCollisionObject(colliders[i].ownObject.get());
  for (auto& b : bodies)
    if (b.alive) TakeOut(b);
}

void PhysicsWorld::Impl::Step(float dt) {
  for (auto& b : bodies) {
    if (!b.alive || b.s.isKinematic) continue;
    btRigidBody& rb = *b.rb;
    if (!rb.isActive()) continue;
    rb.setLinearVelocity(rb.getLinearVelocity() * std::max(0.0f, 1.0f - dt * b.s.drag));
    rb.setAngularVelocity(rb.getAngularVelocity() * std::max(0.0f, 1.0f - dt * b.s.angularDrag));
  }
  world.stepSimulation(dt, 0);
  for (auto& b : bodies) {
    if (!b.alive) continue;
    MaskVelocities(b);
    SyncTriggers(b);
  }
  aabbsDirty = true;
  GatherEvents();
}

// ---- PhysicsWorld

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings) : m_impl(std::make_unique<Impl>(settings)) {
  CheckFinite(settings.gravity, "gravity");
}
PhysicsWorld::~PhysicsWorld() = default;
PhysicsWorld::PhysicsWorld(PhysicsWorld&&) noexcept = default;
PhysicsWorld& PhysicsWorld::operator=(PhysicsWorld&&) noexcept = default;

void PhysicsWorld::SetGravity(Vector3 g) {
  CheckFinite(g, "gravity");
  m_impl->settings.gravity = g;
  m_impl->world.setGravity(ToBt(g));
  // Bullet only updates awake bodies; a sleeping one would wake with the old gravity.
  for (auto& b : m_impl->bodies)
    if (b.alive && b.s.useGravity) b.rb->setGravity(ToBt(g));
}
Vector3 PhysicsWorld::Gravity() const { return m_impl->settings.gravity; }
void PhysicsWorld::SetQueriesHitTriggers(bool v) { m_impl->settings.queriesHitTriggers = v; }
bool PhysicsWorld::QueriesHitTriggers() const { return m_impl->settings.queriesHitTriggers; }

void PhysicsWorld::Simulate(float dt) {
  if (!(dt > 0.0f) || !std::isfinite(dt)) throw PhysicsError("Simulate: step must be a positive finite time");
  m_impl->Step(dt);
}
const std::vector<ContactEvent>& PhysicsWorld::StepEvents() const { return m_impl->events; }

}  // namespace Engine
