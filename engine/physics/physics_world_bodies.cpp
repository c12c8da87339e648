// Bodies and colliders: their handles, their Bullet shapes and holders, and the world's
// operations that create, change and remove them.

#include "engine/physics/physics_world_impl.h"

namespace Engine {

// Turns collider and body settings into Bullet objects and keeps the two in step through later
// edits. Records live in slots addressed by index and generation, with freed slots reused. Enabled
// solid colliders of a body become children of its one compound shape, while static colliders and
// triggers get a collision object of their own. Setters check their arguments, change the stored
// settings, then push them to Bullet, either directly or by rebuilding the body. Bullet holds raw
// pointers to the shapes, so objects leave the world before what they point at is freed.
ColliderShape ColliderShape::Box(Vector3 size, Vector3 center) {
  ColliderShape s;
  s.type = ColliderShapeType::Box;
  s.size = size;
  s.center = center;
  return s;
}
ColliderShape ColliderShape::Sphere(float radius, Vector3 center) {
  ColliderShape s;
  s.type = ColliderShapeType::Sphere;
  s.radius = radius;
  s.center = center;
  return s;
}
ColliderShape ColliderShape::ConvexMesh(std::vector<Vector3> points, Vector3 center) {
  ColliderShape s;
  s.type = ColliderShapeType::ConvexMesh;
  s.points = std::move(points);
  s.center = center;
  return s;
}

// Looks a handle up and throws unless it names the current occupant of its slot. A default handle
// fails as well, since issued generations start at 1. The public methods call this first,
// sometimes just for the throw.
auto PhysicsWorld::Impl::Body(BodyId id) -> BodyRec& {
  // The index is tested first so that a foreign handle cannot read past the end. The generation
  // test catches reuse: if slot 3 was removed at generation 1 and filled again, it now has
  // generation 2 and the old handle no longer matches.
  if (id.index >= bodies.size() || !bodies[id.index].alive || bodies[id.index].generation != id.generation)
    throw PhysicsError("PhysicsWorld: body handle is not alive");
  return bodies[id.index];
}

auto PhysicsWorld::Impl::Collider(ColliderId id) -> ColliderRec& {
  if (id.index >= colliders.size() || !colliders[id.index].alive ||
      colliders[id.index].generation != id.generation)
    throw PhysicsError("PhysicsWorld: collider handle is not alive");
  return colliders[id.index];
}

// The same three tests as Body(), answered as a bool for callers that expect stale handles, such
// as handles kept from StepEvents().
bool PhysicsWorld::Impl::Alive(BodyId id) const {
  return id.index < bodies.size() && bodies[id.index].alive && bodies[id.index].generation == id.generation;
}

bool PhysicsWorld::Impl::Alive(ColliderId id) const {
  return id.index < colliders.size() && colliders[id.index].alive &&
         colliders[id.index].generation == id.generation;
}

// The shape's centre in the collider's frame, as a pure translation. It is scaled with the shape:
// centre (1,0,0) under scale (2,1,1) gives an offset of 2 along x. MakeShape leaves the centre
// out, so whoever places a shape must multiply by this.
btTransform PhysicsWorld::Impl::ChildOffset(const ColliderRec& c) const {
  return btTransform(btQuaternion::getIdentity(), ToBt(Vector3::Scale(c.s.shape.center, c.s.shape.scale)));
}

// Rejects values before any record or Bullet object is touched, so a throw leaves the world
// unchanged. Negative sizes, radii and scales pass, because MakeShape takes absolute values for
// boxes and spheres.
void PhysicsWorld::Impl::ValidateShape(const ColliderShape& s) {
  CheckFinite(s.center, "collider centre");
  CheckFinite(s.scale, "collider scale");
  switch (s.type) {
    case ColliderShapeType::Box:
      CheckFinite(s.size, "box size");
      break;
    case ColliderShapeType::Sphere:
      if (!std::isfinite(s.radius)) throw PhysicsError("sphere radius is not finite");
      break;
    case ColliderShapeType::ConvexMesh:
      // Three points are enough because a flat hull is accepted; HullGeometry keeps both of its
      // faces.
      if (s.points.size() < 3)
        throw PhysicsError("convex mesh needs at least 3 points, got " + std::to_string(s.points.size()));
      for (Vector3 p : s.points) CheckFinite(p, "convex mesh point");
      break;
  }
}

// Describes a box with half extents h as six planes and eight corners. A plane is stored as
// outward normal n and offset d, with the inside at n.p <= d.
void PhysicsWorld::Impl::BoxGeometry(Geometry& g, btVector3 h) {
  for (int axis = 0; axis < 3; ++axis)
    for (btScalar sign : {btScalar(1), btScalar(-1)}) {
      btVector3 n(0, 0, 0);
      n[axis] = sign;
      // Both signs share the offset h[axis] because the box is centred on the origin: for h.x = 2
      // the planes are x <= 2 and -x <= 2.
      g.planes.emplace_back(n.x(), n.y(), n.z(), h[axis]);
    }
  // Bits 0, 1 and 2 of i choose the sign of x, y and z, so i = 5 (binary 101) is the corner (+x,
  // -y, +z).
  for (int i = 0; i < 8; ++i)
    g.vertices.emplace_back((i & 1) ? h.x() : -h.x(), (i & 2) ? h.y() : -h.y(), (i & 4) ? h.z() : -h.z());
}

// Produces the same plane and vertex form as BoxGeometry from a computed hull. The average of the
// vertices serves as an inside point for orienting the normals.
void PhysicsWorld::Impl::HullGeometry(Geometry& g, const btConvexHullComputer& hull) {
  btVector3 centre(0, 0, 0);
  for (int i = 0; i < hull.vertices.size(); ++i) {
    g.vertices.push_back(hull.vertices[i]);
    centre += hull.vertices[i];
  }
  if (hull.vertices.size() > 0) centre /= btScalar(hull.vertices.size());
  for (int f = 0; f < hull.faces.size(); ++f) {
    // Two consecutive edges of the face give three of its corners, enough to span its plane.
    const btConvexHullComputer::Edge* e = &hull.edges[hull.faces[f]];
    btVector3 a = hull.vertices[e->getSourceVertex()];
    btVector3 b = hull.vertices[e->getTargetVertex()];
    btVector3 c = hull.vertices[e->getNextEdgeOfFace()->getTargetVertex()];
    btVector3 n = (b - a).cross(c - b);
    // Nearly collinear corners give no usable normal, and normalising it would divide by almost
    // zero, so such a face adds no plane.
    if (n.length2() < btScalar(1e-20)) continue;
    n.normalize();
    // A flat hull has both faces; otherwise face the normal away from the inside.
    if (n.dot(centre - a) > btScalar(1e-6)) n = -n;
    g.planes.emplace_back(n.x(), n.y(), n.z(), n.dot(a));
  }
}

// Builds the Bullet shape and, in g, the exact geometry that goes with it. Scale is baked into
// both; the centre is not. The caller owns the result and must keep it alive while a compound
// refers to it.
std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::MakeShape(const ColliderShape& s, Geometry& g) {
  // The record may hold the geometry of an earlier shape; without the reset, a sphere changed into
  // a box would keep its sphere flag and the new planes would be added to old ones.
  g = Geometry{};
  switch (s.type) {
    case ColliderShapeType::Box: {
      btVector3 h = ToBt(Abs(Vector3::Scale(s.size, s.scale)) * 0.5f);
      BoxGeometry(g, h);
      return std::make_unique<btBoxShape>(h);
    }
    case ColliderShapeType::Sphere: {
      Vector3 a = Abs(s.scale);
      g.sphere = true;
      // A sphere cannot be stretched, so the largest absolute component wins: radius 0.5 under
      // scale (1, -3, 2) becomes 1.5.
      g.radius = std::fabs(s.radius) * std::max({a.x, a.y, a.z});
      return std::make_unique<btSphereShape>(g.radius);
    }
    case ColliderShapeType::ConvexMesh: {
      std::vector<float> coords;
      coords.reserve(s.points.size() * 3);
      for (Vector3 p : s.points) {
        // Points are scaled before the hull is computed, so a mirroring scale cannot turn the
        // faces inside out.
        Vector3 q = Vector3::Scale(p, s.scale);
        coords.insert(coords.end(), {q.x, q.y, q.z});
      }
      btConvexHullComputer exact;
      // This unshrunk hull feeds the geometry record, which therefore describes the true surface
      // and not Bullet's reduced core.
      exact.compute(coords.data(), 3 * sizeof(float), static_cast<int>(s.points.size()), 0, 0);
      HullGeometry(g, exact);
      // Bullet grows a hull by its margin; shrinking it first keeps the surface where it was.
      btConvexHullComputer hull;
      // The shrink is limited to a quarter of the hull's inner radius, so a thin mesh gets less
      // than HULL_MARGIN. The return value is the amount really used, negative on failure.
      btScalar shrunk = hull.compute(coords.data(), 3 * sizeof(float), static_cast<int>(s.points.size()),
                                     HULL_MARGIN, 0.25f);
      // A hull too thin or too small to shrink falls back to its full size with a margin of zero.
      if (shrunk < 0 || hull.vertices.size() == 0) {
        shrunk = 0;
        hull.compute(coords.data(), 3 * sizeof(float), static_cast<int>(s.points.size()), 0, 0);
      }
      auto shape = std::make_unique<btConvexHullShape>();
      for (int i = 0; i < hull.vertices.size(); ++i) shape->addPoint(hull.vertices[i], false);
      // The margin equals the shrink actually applied, so core plus margin gives the original
      // surface back.
      shape->setMargin(std::max<btScalar>(shrunk, 0));
      // Points were added without updating the bounds, and the bounds include the margin, so this
      // has to follow both.
      shape->recalcLocalAabb();
      return shape;
    }
  }
  return nullptr;
}

// World pose of the collider's frame. An attached one composes body pose and local pose in that
// order: a body at (1,0,0) turned 90 degrees about y puts local (0,0,2) at (3,0,0). The body link
// is followed unchecked, which holds because RemoveBody clears it on its colliders.
btTransform PhysicsWorld::Impl::ColliderFrame(const ColliderRec& c) const {
  btTransform local = ToBt(c.s.position, c.s.rotation);
  if (!c.s.body) return local;
  return bodies[c.s.body.index].rb->getWorldTransform() * local;
}

// Builds the collider's own collision object when it is static or a trigger.
void PhysicsWorld::Impl::PlaceOwn(uint32_t index) {
  ColliderRec& c = colliders[index];
  c.ownCompound = std::make_unique<btCompoundShape>();
  // The compound exists to carry the centre offset, since a collision object has one transform and
  // no offset for its shape. It borrows c.shape and does not own it.
  c.ownCompound->addChildShape(ChildOffset(c), c.shape.get());
  c.ownObject = std::make_unique<btCollisionObject>();
  c.ownObject->setCollisionShape(c.ownCompound.get());
  c.ownObject->setWorldTransform(ColliderFrame(c));
  c.ownObject->setFriction(DEFAULT_FRICTION);
  c.ownObject->setUserPointer(this);
  // The kind of holder and the slot index let code that is handed a Bullet object find its record
  // again.
  c.ownObject->setUserIndex(HOLDER_COLLIDER);
  c.ownObject->setUserIndex2(static_cast<int>(index));
  // A trigger still produces contacts, but the solver does not push anything apart for them.
  if (c.s.isTrigger)
    c.ownObject->setCollisionFlags(c.ownObject->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  // Group and mask have all bits set, so Bullet's own group test rejects nothing.
  world.addCollisionObject(c.ownObject.get(), -1, -1);
  aabbsDirty = true;
}

// Undoes PlaceOwn and does nothing for a collider without its own object. The object goes before
// the compound it points to, and both go after leaving the world.
void PhysicsWorld::Impl::UnplaceOwn(ColliderRec& c) {
  if (!c.ownObject) return;
  world.removeCollisionObject(c.ownObject.get());
  c.ownObject.reset();
  c.ownCompound.reset();
}

// Pushes all stored settings of a body to Bullet in one go, so setters can change b.s and call
// this. It needs b.compound to be current, because inertia comes from it. The stored mass survives
// a kinematic phase, as only Bullet's copy is set to zero.
void PhysicsWorld::Impl::ApplyBodyProperties(BodyRec& b) {
  btRigidBody& rb = *b.rb;
  int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  btVector3 inertia(0, 0, 0);
  if (b.s.isKinematic) {
    rb.setMassProps(0, inertia);
    // Zero mass makes Bullet flag the body static as well, which would keep it out of the
    // moving bodies' bookkeeping.
    rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    // The force variant is needed in both branches: the plain setter refuses to leave
    // DISABLE_DEACTIVATION, so a body once barred from sleeping could never sleep again.
    rb.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    rb.setCollisionFlags(flags);
    if (b.compound->getNumChildShapes() > 0) {
      b.compound->calculateLocalInertia(b.s.mass, inertia);
    } else {
      // Solid sphere formula, 2/5 m r^2: a mass of 1 with radius 0.5 gives 0.1 on each axis. Zero
      // inertia would make Bullet treat the body as unable to rotate.
      float i = 0.4f * b.s.mass * FALLBACK_INERTIA_RADIUS * FALLBACK_INERTIA_RADIUS;
      inertia.setValue(i, i, i);
    }
    rb.setMassProps(b.s.mass, inertia);
    rb.forceActivationState(b.s.canSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    rb.setDeactivationTime(0);
  }
  b.linearFactor = FactorOf(b.s.constraints, BodyConstraints::FreezePositionX, BodyConstraints::FreezePositionY,
                            BodyConstraints::FreezePositionZ);
  b.angularFactor = FactorOf(b.s.constraints, BodyConstraints::FreezeRotationX, BodyConstraints::FreezeRotationY,
                             BodyConstraints::FreezeRotationZ);
  rb.setLinearFactor(b.linearFactor);
  rb.setAngularFactor(b.angularFactor);
  // Drag is applied by the step itself (Bullet's damping cannot express drag above 1).
  rb.setDamping(0, 0);
  // Bullet compares speeds while the setting is energy per mass, e = v^2 / 2, so v = sqrt(2e). The
  // default 0.005 gives 0.1, used for both linear and angular speed.
  btScalar sleepSpeed = std::sqrt(2.0f * b.s.sleepThreshold);
  rb.setSleepingThresholds(sleepSpeed, sleepSpeed);
  // Bullet enables a gyroscopic term on new bodies; clearing these flags keeps the step from
  // adding that torque.
  int rbFlags = rb.getFlags() & ~(BT_DISABLE_WORLD_GRAVITY | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY |
                                  BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD | BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT);
  // addRigidBody assigns world gravity unless this flag is set, so it must be in place before
  // PutIn.
  if (!b.s.useGravity) rbFlags |= BT_DISABLE_WORLD_GRAVITY;
  rb.setFlags(rbFlags);
  // Bullet converts this acceleration to a force using the current mass, so it comes after
  // setMassProps.
  rb.setGravity(b.s.useGravity ? world.getGravity() : btVector3(0, 0, 0));
  rb.updateInertiaTensor();
  MaskVelocities(b);
}

// Enforces frozen axes and the spin limit on the velocities Bullet currently holds. Call it after
// anything that writes angular velocity directly.
void PhysicsWorld::Impl::MaskVelocities(BodyRec& b) {
  btRigidBody& rb = *b.rb;
  if (b.s.isKinematic) return;
  rb.setLinearVelocity(rb.getLinearVelocity() * b.linearFactor);
  // Masking precedes clamping so that a frozen axis does not use up the limit: with a limit of 7
  // and x frozen, (14,0,7) becomes (0,0,7) and stays whole.
  btVector3 w = rb.getAngularVelocity() * b.angularFactor;
  btScalar len = w.length();
  // Scales the vector, keeping its axis: a spin of 14 under a limit of 7 is halved.
  if (len > b.s.maxAngularVelocity && len > 0) w *= b.s.maxAngularVelocity / len;
  rb.setAngularVelocity(w);
}

// Rebuilds a body's compound and mass from its colliders; the body leaves the world meanwhile
// so that Bullet drops every cached pair and manifold that points at old child shapes.
void PhysicsWorld::Impl::TakeOut(BodyRec& b) {
  if (!b.inWorld) return;
  world.removeRigidBody(b.rb.get());
  b.inWorld = false;
}

// Counterpart of TakeOut; the inWorld flag makes repeated calls harmless. Bullet sorts the body by
// its flags on entry, so ApplyBodyProperties has to run first.
void PhysicsWorld::Impl::PutIn(BodyRec& b) {
  if (b.inWorld) return;
  world.addRigidBody(b.rb.get(), -1, -1);
  b.inWorld = true;
}

// Needed whenever the set, pose, shape or layer of a body's solid colliders changes, and also for
// mass and kinematic changes. Velocities are kept apart from masking, and the body ends up awake.
void PhysicsWorld::Impl::RebuildBody(uint32_t index) {
  BodyRec& b = bodies[index];
  TakeOut(b);
  auto compound = std::make_unique<btCompoundShape>();
  b.layerBits = 0;
  for (uint32_t ci : b.colliders) {
    ColliderRec& c = colliders[ci];
    // Disabled colliders have no presence, and triggers live in their own objects; neither adds to
    // mass distribution or layer bits.
    if (!c.s.enabled || c.s.isTrigger) continue;
    compound->addChildShape(ToBt(c.s.position, c.s.rotation) * ChildOffset(c), c.shape.get());
    b.layerBits |= LayerBit(c.s.layer);
  }
  // The body is pointed at the new compound before the assignment below destroys the old one.
  b.rb->setCollisionShape(compound.get());
  b.compound = std::move(compound);
  ApplyBodyProperties(b);
  PutIn(b);
  b.rb->activate(true);
  aabbsDirty = true;
}

// Moves the separate objects of attached colliders along with the body. Solid children follow
// through the compound, but these would stay behind after a pose change.
void PhysicsWorld::Impl::SyncTriggers(BodyRec& b) {
  for (uint32_t ci : b.colliders) {
    ColliderRec& c = colliders[ci];
    if (c.ownObject) c.ownObject->setWorldTransform(ColliderFrame(c));
  }
  aabbsDirty = true;
}

// ---- bodies

namespace {
void ValidateBody(const BodySettings& s) {
  CheckFinite(s.position, "body position");
  CheckFinite(s.rotation, "body rotation");
  // Written as a negated comparison so that NaN is rejected too.
  if (!(s.mass > 0.0f) || !std::isfinite(s.mass)) throw PhysicsError("body mass must be positive and finite");
  CheckNonNegative(s.drag, "body drag");
  CheckNonNegative(s.angularDrag, "body angular drag");
  CheckNonNegative(s.maxAngularVelocity, "body max angular velocity");
  CheckNonNegative(s.sleepThreshold, "body sleep threshold");
}
}  // namespace

BodyId PhysicsWorld::CreateBody(const BodySettings& settings) {
  // Checked before a slot is taken, so a throw cannot leak one.
  ValidateBody(settings);
  auto& impl = *m_impl;
  uint32_t index;
  // The most recently freed slot is reused first, which keeps the array from growing under steady
  // creation and removal.
  if (!impl.freeBodies.empty()) {
    index = impl.freeBodies.back();
    impl.freeBodies.pop_back();
  } else {
    index = static_cast<uint32_t>(impl.bodies.size());
    impl.bodies.emplace_back();
  }
  auto& b = impl.bodies[index];
  b.alive = true;
  // Happens on creation, not removal; between the two, the alive flag alone invalidates old
  // handles.
  ++b.generation;
  b.s = settings;
  b.colliders.clear();
  // Bullet needs a shape from the start, so a body without colliders holds an empty compound.
  b.compound = std::make_unique<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo info(settings.mass, nullptr, b.compound.get());
  // With no motion state given, Bullet takes the starting pose from here.
  info.m_startWorldTransform = ToBt(settings.position, settings.rotation);
  info.m_friction = DEFAULT_FRICTION;
  b.rb = std::make_unique<btRigidBody>(info);
  b.rb->setUserPointer(&impl);
  b.rb->setUserIndex(HOLDER_BODY);
  b.rb->setUserIndex2(static_cast<int>(index));
  impl.ApplyBodyProperties(b);
  impl.PutIn(b);
  impl.aabbsDirty = true;
  ++impl.bodyCount;
  return impl.BodyHandle(index);
}

// Turns the attached colliders static first, then destroys the body, since their world poses
// depend on its frame.
void PhysicsWorld::RemoveBody(BodyId id) {
  auto& impl = *m_impl;
  auto& b = impl.Body(id);
  btTransform frame = b.rb->getWorldTransform();
  // A copy, because the callback below erases from the body's own list while this loop runs.
  std::vector<uint32_t> attached = b.colliders;
  for (uint32_t ci : attached) {
    impl.Rebuild(ci, [&](Impl::ColliderRec& c) {
      // Local pose becomes world pose: a body at x = 5 with a collider at local x = 1 leaves a
      // static collider at x = 6, if the body is unrotated.
      btTransform world = frame * ToBt(c.s.position, c.s.rotation);
      c.s.position = FromBt(world.getOrigin());
      c.s.rotation = FromBt(world.getRotation());
      c.s.body = {};
      auto& list = impl.bodies[id.index].colliders;
      list.erase(std::remove(list.begin(), list.end(), ci), list.end());
    });
  }
  auto& body = impl.bodies[id.index];
  // Leaving the world comes before freeing the body, and the body is freed before the compound it
  // points to.
  impl.TakeOut(body);
  body.rb.reset();
  body.compound.reset();
  body.alive = false;
  impl.freeBodies.push_back(id.index);
  --impl.bodyCount;
}

bool PhysicsWorld::IsAlive(BodyId body) const { return m_impl->Alive(body); }
size_t PhysicsWorld::BodyCount() const { return m_impl->bodyCount; }

Vector3 PhysicsWorld::GetPosition(BodyId body) const {
  return FromBt(m_impl->Body(body).rb->getWorldTransform().getOrigin());
}
Quaternion PhysicsWorld::GetRotation(BodyId body) const {
  return FromBt(m_impl->Body(body).rb->getWorldTransform().getRotation());
}

void PhysicsWorld::SetPose(BodyId body, Vector3 position, Quaternion rotation) {
  CheckFinite(position, "SetPose position");
  CheckFinite(rotation, "SetPose rotation");
  auto& b = m_impl->Body(body);
  if (SamePose(b.rb->getWorldTransform(), position, rotation)) return;
  btTransform t = ToBt(position, rotation);
  // The interpolation pose moves too, so a kinematic body teleports instead of sweeping.
  b.rb->setWorldTransform(t);
  b.rb->setInterpolationWorldTransform(t);
  // The world inertia depends on the rotation, and Bullet would otherwise use the old one until
  // its next update.
  b.rb->updateInertiaTensor();
  b.rb->activate(true);
  m_impl->SyncTriggers(b);
}
// Passes the current rotation along, so setting the same position again is dropped by SetPose's
// equality test and wakes nothing.
void PhysicsWorld::SetPosition(BodyId body, Vector3 position) { SetPose(body, position, GetRotation(body)); }
void PhysicsWorld::SetRotation(BodyId body, Quaternion rotation) { SetPose(body, GetPosition(body), rotation); }

void PhysicsWorld::MovePose(BodyId body, Vector3 position, Quaternion rotation) {
  CheckFinite(position, "MovePose position");
  CheckFinite(rotation, "MovePose rotation");
  auto& b = m_impl->Body(body);
  if (!b.s.isKinematic) {
    SetPose(body, position, rotation);
    return;
  }
  // Bullet derives a kinematic body's velocity from its last stepped pose to this one.
  b.rb->setWorldTransform(ToBt(position, rotation));
  m_impl->SyncTriggers(b);
}

Vector3 PhysicsWorld::GetVelocity(BodyId body) const { return FromBt(m_impl->Body(body).rb->getLinearVelocity()); }
void PhysicsWorld::SetVelocity(BodyId body, Vector3 velocity) {
  CheckFinite(velocity, "SetVelocity");
  auto& b = m_impl->Body(body);
  if (b.s.isKinematic) return;
  // Bullet's setter ignores the linear factor, and a sleeping body would drop the value.
  b.rb->setLinearVelocity(ToBt(velocity) * b.linearFactor);
  b.rb->activate(true);
}
Vector3 PhysicsWorld::GetAngularVelocity(BodyId body) const {
  return FromBt(m_impl->Body(body).rb->getAngularVelocity());
}
void PhysicsWorld::SetAngularVelocity(BodyId body, Vector3 angularVelocity) {
  CheckFinite(angularVelocity, "SetAngularVelocity");
  auto& b = m_impl->Body(body);
  if (b.s.isKinematic) return;
  // Written raw first; the next call masks and clamps it in place.
  b.rb->setAngularVelocity(ToBt(angularVelocity));
  m_impl->MaskVelocities(b);
  b.rb->activate(true);
}

void PhysicsWorld::AddForce(BodyId body, Vector3 force, ForceMode mode) {
  CheckFinite(force, "AddForce");
  auto& b = m_impl->Body(body);
  if (b.s.isKinematic) return;
  btRigidBody& rb = *b.rb;
  btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: rb.applyCentralForce(f); break;
    // Bullet divides by mass later, so multiplying here cancels it: 3 on a mass of 2 is stored as
    // a force of 6 and accelerates by 3.
    case ForceMode::Acceleration: rb.applyCentralForce(f * b.s.mass); break;
    case ForceMode::Impulse: rb.applyCentralImpulse(f); break;
    // Goes through the setter, which does not apply the linear factor, so frozen axes are masked
    // here.
    case ForceMode::VelocityChange: rb.setLinearVelocity(rb.getLinearVelocity() + f * b.linearFactor); break;
  }
  rb.activate(true);
}

void PhysicsWorld::AddTorque(BodyId body, Vector3 torque, ForceMode mode) {
  CheckFinite(torque, "AddTorque");
  auto& b = m_impl->Body(body);
  if (b.s.isKinematic) return;
  btRigidBody& rb = *b.rb;
  btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force: rb.applyTorque(t); break;
    case ForceMode::Acceleration: {
      // Torque that gives this angular acceleration: world inertia times t.
      const btMatrix3x3& basis = rb.getWorldTransform().getBasis();
      // Bullet stores the inverse inertia along the body's own axes. A zero entry means no
      // rotation about that axis, and mapping it to zero inertia avoids a division by zero.
      btVector3 inv = rb.getInvInertiaDiagLocal();
      btVector3 inertia(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0, inv.z() > 0 ? 1 / inv.z() : 0);
      // Into body axes, times inertia per axis, and back to world. An inverse inertia of 2 and a
      // wanted acceleration of 4 give a torque of 4 * 0.5 = 2.
      btVector3 local = basis.transpose() * t;
      rb.applyTorque(basis * (local * inertia));
      break;
    }
    case ForceMode::Impulse: rb.applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: rb.setAngularVelocity(rb.getAngularVelocity() + t * b.angularFactor); break;
  }
  // The two immediate modes may have pushed the spin past the limit by now; the accumulated ones
  // have not touched it yet.
  m_impl->MaskVelocities(b);
  rb.activate(true);
}

float PhysicsWorld::GetMass(BodyId body) const { return m_impl->Body(body).s.mass; }
void PhysicsWorld::SetMass(BodyId body, float mass) {
  if (!(mass > 0.0f) || !std::isfinite(mass)) throw PhysicsError("SetMass: mass must be positive and finite");
  m_impl->Body(body).s.mass = mass;
  // The inertia scales with mass, so it is recomputed as well, and the rebuild wakes the body.
  m_impl->RebuildBody(body.index);
}
float PhysicsWorld::GetDrag(BodyId body) const { return m_impl->Body(body).s.drag; }
void PhysicsWorld::SetDrag(BodyId body, float drag) {
  CheckNonNegative(drag, "SetDrag: drag");
  // Stored and nothing more, because Bullet's damping stays at zero. The body is not woken.
  m_impl->Body(body).s.drag = drag;
}
float PhysicsWorld::GetAngularDrag(BodyId body) const { return m_impl->Body(body).s.angularDrag; }
void PhysicsWorld::SetAngularDrag(BodyId body, float angularDrag) {
  CheckNonNegative(angularDrag, "SetAngularDrag: angular drag");
  m_impl->Body(body).s.angularDrag = angularDrag;
}
float PhysicsWorld::GetMaxAngularVelocity(BodyId body) const { return m_impl->Body(body).s.maxAngularVelocity; }
void PhysicsWorld::SetMaxAngularVelocity(BodyId body, float maxAngularVelocity) {
  CheckNonNegative(maxAngularVelocity, "SetMaxAngularVelocity: limit");
  auto& b = m_impl->Body(body);
  b.s.maxAngularVelocity = maxAngularVelocity;
  // Lowering the limit slows a fast spin at once; raising it does not speed anything up.
  m_impl->MaskVelocities(b);
}
BodyConstraints PhysicsWorld::GetConstraints(BodyId body) const { return m_impl->Body(body).s.constraints; }
void PhysicsWorld::SetConstraints(BodyId body, BodyConstraints constraints) {
  auto& b = m_impl->Body(body);
  b.s.constraints = constraints;
  // Also masks the current velocity, so motion along a newly frozen axis stops now and not at the
  // next step.
  m_impl->ApplyBodyProperties(b);
  b.rb->activate(true);
}
bool PhysicsWorld::GetUseGravity(BodyId body) const { return m_impl->Body(body).s.useGravity; }
void PhysicsWorld::SetUseGravity(BodyId body, bool useGravity) {
  auto& b = m_impl->Body(body);
  b.s.useGravity = useGravity;
  m_impl->ApplyBodyProperties(b);
  // A body asleep in mid-air would otherwise hang there after gravity is switched on.
  b.rb->activate(true);
}
bool PhysicsWorld::IsKinematic(BodyId body) const { return m_impl->Body(body).s.isKinematic; }
void PhysicsWorld::SetKinematic(BodyId body, bool isKinematic) {
  auto& b = m_impl->Body(body);
  if (b.s.isKinematic == isKinematic) return;
  b.s.isKinematic = isKinematic;
  if (isKinematic) {
    // Cleared here because MaskVelocities skips kinematic bodies, and old motion should not return
    // when the body becomes dynamic again.
    b.rb->setLinearVelocity(btVector3(0, 0, 0));
    b.rb->setAngularVelocity(btVector3(0, 0, 0));
  }
  // Bullet keeps static and kinematic objects apart in its pair cache; re-admit the body.
  m_impl->RebuildBody(body.index);
}
bool PhysicsWorld::GetCanSleep(BodyId body) const { return m_impl->Body(body).s.canSleep; }
void PhysicsWorld::SetCanSleep(BodyId body, bool canSleep) {
  auto& b = m_impl->Body(body);
  b.s.canSleep = canSleep;
  // This sets the activation state afresh and zeroes the rest timer, so a sleeping dynamic body
  // wakes without a separate call.
  m_impl->ApplyBodyProperties(b);
}
bool PhysicsWorld::IsSleeping(BodyId body) const {
  // A body that merely wants to deactivate does not count yet, and a kinematic one reports false.
  return m_impl->Body(body).rb->getActivationState() == ISLAND_SLEEPING;
}
void PhysicsWorld::WakeUp(BodyId body) { m_impl->Body(body).rb->activate(true); }
uint64_t PhysicsWorld::GetBodyUserData(BodyId body) const { return m_impl->Body(body).s.userData; }
void PhysicsWorld::SetBodyUserData(BodyId body, uint64_t userData) { m_impl->Body(body).s.userData = userData; }
std::vector<ColliderId> PhysicsWorld::GetBodyColliders(BodyId body) const {
  std::vector<ColliderId> out;
  for (uint32_t ci : m_impl->Body(body).colliders) out.push_back(m_impl->ColliderHandle(ci));
  return out;
}

// ---- colliders

ColliderId PhysicsWorld::CreateCollider(const ColliderSettings& settings) {
  auto& impl = *m_impl;
  Impl::ValidateShape(settings.shape);
  CheckLayer(settings.layer, "CreateCollider");
  CheckFinite(settings.position, "collider position");
  CheckFinite(settings.rotation, "collider rotation");
  // Called for its throw: a dead body handle must be caught before a slot is taken.
  if (settings.body) impl.Body(settings.body);
  uint32_t index;
  if (!impl.freeColliders.empty()) {
    index = impl.freeColliders.back();
    impl.freeColliders.pop_back();
  } else {
    index = static_cast<uint32_t>(impl.colliders.size());
    impl.colliders.emplace_back();
  }
  auto& c = impl.colliders[index];
  c.alive = true;
  ++c.generation;
  c.s = settings;
  // Stored normalised so that SetColliderPose can compare rotations exactly.
  c.s.rotation = settings.rotation.normalized();
  c.shape = Impl::MakeShape(settings.shape, c.geometry);
  c.shape->setUserPointer(&impl);
  c.shape->setUserIndex(static_cast<int>(index));
  ++impl.colliderCount;
  if (settings.body) {
    impl.bodies[settings.body.index].colliders.push_back(index);
    // Puts a solid collider into the body's compound. A trigger is skipped there and gets its own
    // object below.
    impl.RebuildBody(settings.body.index);
  }
  if (c.s.enabled && impl.OwnsObject(c)) impl.PlaceOwn(index);
  return impl.ColliderHandle(index);
}

// Detaches the collider, then frees its shape, then retires the slot. The shape must outlast the
// Rebuild call, since compounds hold raw pointers to it until then.
void PhysicsWorld::RemoveCollider(ColliderId id) {
  auto& impl = *m_impl;
  impl.Collider(id);
  impl.Rebuild(id.index, [&](Impl::ColliderRec& c) {
    if (c.s.body) {
      auto& list = impl.bodies[c.s.body.index].colliders;
      list.erase(std::remove(list.begin(), list.end(), id.index), list.end());
    }
    c.s.enabled = false;  // keeps Rebuild from placing it again
  });
  auto& c = impl.colliders[id.index];
  c.shape.reset();
  c.alive = false;
  // Drops the body link and releases the mesh points, which could otherwise stay allocated until
  // the slot is reused.
  c.s = ColliderSettings{};
  impl.freeColliders.push_back(id.index);
  impl.ForgetPairsOf(id);
  --impl.colliderCount;
}

bool PhysicsWorld::IsAlive(ColliderId collider) const { return m_impl->Alive(collider); }
size_t PhysicsWorld::ColliderCount() const { return m_impl->colliderCount; }

const ColliderSettings& PhysicsWorld::GetColliderSettings(ColliderId collider) const {
  // Refers to the live record, so later setter calls show through it; copy it to keep a snapshot.
  return m_impl->Collider(collider).s;
}

void PhysicsWorld::SetColliderShape(ColliderId collider, const ColliderShape& shape) {
  Impl::ValidateShape(shape);
  auto& impl = *m_impl;
  impl.Collider(collider);
  // The old shape is replaced inside the callback and not before it, because a compound may still
  // point at it.
  impl.Rebuild(collider.index, [&](Impl::ColliderRec& c) {
    c.s.shape = shape;
    c.shape = Impl::MakeShape(shape, c.geometry);
    c.shape->setUserPointer(&impl);
    c.shape->setUserIndex(static_cast<int>(collider.index));
  });
}

void PhysicsWorld::SetColliderPose(ColliderId collider, Vector3 position, Quaternion rotation) {
  CheckFinite(position, "SetColliderPose position");
  CheckFinite(rotation, "SetColliderPose rotation");
  auto& impl = *m_impl;
  auto& c = impl.Collider(collider);
  Quaternion r = rotation.normalized();
  // Exact comparison against the normalised input: (0,0,0,2) equals a stored identity and is a
  // no-op. A negated quaternion describes the same rotation but counts as a change.
  if (c.s.position.x == position.x && c.s.position.y == position.y && c.s.position.z == position.z &&
      c.s.rotation.x == r.x && c.s.rotation.y == r.y && c.s.rotation.z == r.z && c.s.rotation.w == r.w)
    return;
  // Moving one object avoids a rebuild. For a solid attached collider the pose is baked into the
  // compound, so that case goes through Rebuild below.
  if (c.ownObject) {
    // Its own object: just move it.
    c.s.position = position;
    c.s.rotation = r;
    c.ownObject->setWorldTransform(impl.ColliderFrame(c));
    impl.aabbsDirty = true;
    return;
  }
  impl.Rebuild(collider.index, [&](Impl::ColliderRec& rec) {
    rec.s.position = position;
    rec.s.rotation = r;
  });
}

void PhysicsWorld::SetColliderLayer(ColliderId collider, int layer) {
  CheckLayer(layer, "SetColliderLayer");
  auto& impl = *m_impl;
  if (impl.Collider(collider).s.layer == layer) return;
  // A body's layer bits are gathered from its colliders during a rebuild, so changing the stored
  // layer alone would leave them stale.
  impl.Rebuild(collider.index, [&](Impl::ColliderRec& c) { c.s.layer = layer; });
}

void PhysicsWorld::SetColliderTrigger(ColliderId collider, bool isTrigger) {
  auto& impl = *m_impl;
  if (impl.Collider(collider).s.isTrigger == isTrigger) return;
  // Changing this moves an attached collider between the body's compound and an object of its own,
  // and alters the body's inertia.
  impl.Rebuild(collider.index, [&](Impl::ColliderRec& c) { c.s.isTrigger = isTrigger; });
}

void PhysicsWorld::SetColliderEnabled(ColliderId collider, bool enabled) {
  auto& impl = *m_impl;
  if (impl.Collider(collider).s.enabled == enabled) return;
  impl.Rebuild(collider.index, [&](Impl::ColliderRec& c) { c.s.enabled = enabled; });
  if (!enabled) impl.ForgetPairsOf(collider);
}

void PhysicsWorld::SetColliderUserData(ColliderId collider, uint64_t userData) {
  m_impl->Collider(collider).s.userData = userData;
}

void PhysicsWorld::AttachCollider(ColliderId collider, BodyId body, Vector3 position, Quaternion rotation) {
  CheckFinite(position, "AttachCollider position");
  CheckFinite(rotation, "AttachCollider rotation");
  auto& impl = *m_impl;
  impl.Collider(collider);
  // Both handles are checked before anything changes, so a dead target leaves the collider
  // attached where it was.
  if (body) impl.Body(body);
  impl.Rebuild(collider.index, [&](Impl::ColliderRec& c) {
    if (c.s.body) {
      auto& list = impl.bodies[c.s.body.index].colliders;
      // Attaching to the body it is already on also passes here, which moves the collider to the
      // end of that body's order.
      list.erase(std::remove(list.begin(), list.end(), collider.index), list.end());
    }
    c.s.body = body;
    c.s.position = position;
    c.s.rotation = rotation.normalized();
    if (body) impl.bodies[body.index].colliders.push_back(collider.index);
  });
}

Vector3 PhysicsWorld::GetColliderWorldPosition(ColliderId collider) const {
  return FromBt(m_impl->ColliderFrame(m_impl->Collider(collider)).getOrigin());
}
Quaternion PhysicsWorld::GetColliderWorldRotation(ColliderId collider) const {
  return FromBt(m_impl->ColliderFrame(m_impl->Collider(collider)).getRotation());
}
// Uses the exact geometry, so the result carries no Bullet margin. A cube of side 2 turned 45
// degrees about y spans about -1.414 to 1.414 in x and z.
Bounds PhysicsWorld::GetColliderBounds(ColliderId collider) const {
  const auto& c = m_impl->Collider(collider);
  btTransform frame = m_impl->ColliderFrame(c) * m_impl->ChildOffset(c);
  btVector3 lo, hi;
  // Rotation does not change a sphere's extent, so centre plus and minus radius is exact.
  if (c.geometry.sphere) {
    btVector3 r(c.geometry.radius, c.geometry.radius, c.geometry.radius);
    lo = frame.getOrigin() - r;
    hi = frame.getOrigin() + r;
  } else {
    lo = hi = frame.getOrigin();
    for (size_t i = 0; i < c.geometry.vertices.size(); ++i) {
      btVector3 p = frame * c.geometry.vertices[i];
      // Restarts the box at the first vertex, because the frame's origin may lie outside a mesh
      // and must not be counted. Without vertices, the bounds stay a single point there.
      if (i == 0) lo = hi = p;
      lo.setMin(p);
      hi.setMax(p);
    }
  }
  Bounds b;
  b.SetMinMax(FromBt(lo), FromBt(hi));
  return b;
}

}  // namespace Engine
