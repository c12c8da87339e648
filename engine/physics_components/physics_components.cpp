/*
 * Ties components to the physics world. Enabling one creates its body or collider there and files
 * it under its instance id, which also travels as user data, so that hits and contact events can
 * be turned back into components. Transform version numbers show which poses game code has changed
 * since they were last sent. A fixed step syncs those, simulates, writes body poses back and then
 * tells the listeners, in that order. A component whose creation was refused keeps an empty
 * handle, and its calls return defaults or do nothing.
 */
#include "engine/physics_components/physics_components.h"

#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"

namespace Engine {

namespace {
// Going through uint32_t keeps a negative id from being sign-extended: -1 becomes 4294967295. The
// maps and the user data must use this same key.
uint64_t KeyOf(const Object* o) { return static_cast<uint64_t>(static_cast<uint32_t>(o->GetInstanceID())); }

// Expresses t's pose in the body's frame, leaving out scale, which the shape carries instead. With
// the body at (10, 0, 0) turned 180 degrees about y and t at (12, 0, 0), pos is (-2, 0, 0).
// Normalizing removes rounding error from the product.
void LocalPose(const Transform* body, const Transform* t, Vector3& pos, Quaternion& rot) {
  Quaternion inv = body->rotation().Inverse();
  pos = inv * (t->position() - body->position());
  rot = (inv * t->rotation()).normalized();
}
}  // namespace

Transform* RaycastHitInfo::transform() const {
  if (rigidbody) return rigidbody->transform();
  return collider ? collider->transform() : nullptr;
}

// ---- system ----

PhysicsSystem& PhysicsSystem::Get() {
  static PhysicsSystem s;
  return s;
}

// A new parent can put a collider under a different body, or under none, so each parent change
// looks the body up again.
PhysicsSystem::PhysicsSystem() : m_world(std::make_unique<PhysicsWorld>()) {
  Transform::parentChanged += Delegate<void(Transform*)>::FromCallable(this, [this](Transform* t) { ReattachCollidersUnder(t); });
}

// The maps go together with the world, since the handles of their components belong to the old
// one. The new world starts with default settings, so gravity set earlier is lost.
void PhysicsSystem::Reset() {
  m_bodies.clear();
  m_colliders.clear();
  m_world = std::make_unique<PhysicsWorld>();
}

// Null means that the collider is not registered now, which happens when it was disabled after the
// hit or event was recorded.
Collider* PhysicsSystem::FindCollider(uint64_t userData) const {
  auto it = m_colliders.find(userData);
  return it == m_colliders.end() ? nullptr : it->second.get();
}
Rigidbody* PhysicsSystem::FindBody(uint64_t userData) const {
  auto it = m_bodies.find(userData);
  return it == m_bodies.end() ? nullptr : it->second.get();
}

// Copies the component's fields into the world once. Mass, drag, angularDrag, useGravity and
// canSleep are read only here, so a later change to them takes effect the next time the body is
// enabled.
void PhysicsSystem::Register(Rigidbody* b) {
  Application::Get().AddSystem(this);
  Transform* t = b->transform();
  BodySettings s;
  s.position = t->position();
  s.rotation = t->rotation();
  s.mass = b->mass;
  s.drag = b->drag;
  s.angularDrag = b->angularDrag;
  s.maxAngularVelocity = b->maxAngularVelocity;
  s.constraints = b->constraints;
  s.useGravity = b->useGravity;
  s.isKinematic = b->isKinematic;
  s.canSleep = b->canSleep;
  s.userData = KeyOf(b);
  try {
    b->m_body = m_world->CreateBody(s);
  } catch (const PhysicsError& e) {
    // The body stays out of m_bodies with an empty handle, so syncing and collider attachment pass
    // it over.
    Log::Error("rigid body on '", b->name(), "': ", e.what());
    return;
  }
  // The pose has just been sent, so the next sync must not send it again as a teleport.
  b->m_syncedVersion = t->version();
  m_bodies[KeyOf(b)] = Ref<Rigidbody>(b);
  // Has to follow the assignment of m_body, because AttachToBody picks only bodies with a handle.
  // Colliders enabled earlier, static or on a farther parent's body, move over to this one here.
  ReattachCollidersUnder(t);
}

// Colliders outlive their body: each goes to the next enabled body up the hierarchy, or becomes
// static. The handle is cleared before they are attached again, or AttachToBody would find this
// same body.
void PhysicsSystem::Unregister(Rigidbody* b) {
  m_bodies.erase(KeyOf(b));
  if (!b->m_body) return;
  std::vector<Collider*> attached;
  for (auto& [k, c] : m_colliders)
    if (c && c->m_rigidbody.get() == b) attached.push_back(c.get());
  m_world->RemoveBody(b->m_body);
  b->m_body = {};
  for (Collider* c : attached) {
    c->m_rigidbody.reset();
    AttachToBody(c);
  }
}

void PhysicsSystem::Register(Collider* c) {
  Application::Get().AddSystem(this);
  ColliderSettings s;
  s.shape = c->Shape();
  // Scale is part of the shape because the poses sent to the world hold only position and
  // rotation.
  s.shape.scale = c->transform()->lossyScale();
  s.layer = c->gameObject()->layer();
  s.isTrigger = c->isTrigger;
  s.userData = KeyOf(c);
  s.position = c->transform()->position();
  s.rotation = c->transform()->rotation();
  try {
    c->m_collider = m_world->CreateCollider(s);
  } catch (const PhysicsError& e) {
    Log::Error("collider on '", c->name(), "': ", e.what());
    return;
  }
  // These copies are what SyncColliderSettings compares against, so they must match what the world
  // was given.
  c->m_syncedShape = s.shape;
  c->m_syncedTrigger = s.isTrigger;
  c->m_syncedLayer = s.layer;
  m_colliders[KeyOf(c)] = Ref<Collider>(c);
  AttachToBody(c);
}

void PhysicsSystem::Unregister(Collider* c) {
  m_colliders.erase(KeyOf(c));
  // The world may no longer know the handle, so it is checked before removal.
  if (c->m_collider && m_world->IsAlive(c->m_collider)) m_world->RemoveCollider(c->m_collider);
  c->m_collider = {};
  c->m_rigidbody.reset();
}

// Walks up from the collider's own object and takes the first body that has a handle, so a
// parent's body wins over a grandparent's and disabled bodies are skipped. Does nothing for a
// collider that was never created.
void PhysicsSystem::AttachToBody(Collider* c) {
  if (!c->m_collider) return;
  Rigidbody* body = nullptr;
  for (Transform* t = c->transform(); t && !body; t = t->parent())
    for (Rigidbody* r : t->gameObject()->GetComponents<Rigidbody>())
      if (r->m_body) { body = r; break; }
  Transform* ct = c->transform();
  if (body) {
    Vector3 p;
    Quaternion q;
    LocalPose(body->transform(), ct, p, q);
    m_world->AttachCollider(c->m_collider, body->m_body, p, q);
    c->m_rigidbody = Ref<Rigidbody>(body);
  } else {
    // An empty body id makes the collider static, and the pose is then in world space instead of
    // relative to a body.
    m_world->AttachCollider(c->m_collider, {}, ct->position(), ct->rotation());
    c->m_rigidbody.reset();
  }
  c->m_syncedVersion = ct->version();
}

// Goes through every registered collider, so the cost of a parent change depends on their total
// number, not on the size of the moved branch.
void PhysicsSystem::ReattachCollidersUnder(Transform* t) {
  for (auto& [k, c] : m_colliders)
    if (c && c->transform()->IsChildOf(t)) AttachToBody(c.get());
}

// Sends only what changed, so it is cheap to call before every query. If a transform goes from
// version 7 to 8, the first call sends the pose and stores 8, and the next call finds them equal
// and skips it.
void PhysicsSystem::SyncTransforms() {
  for (auto& [k, b] : m_bodies) {
    if (!b || !b->m_body) continue;
    Transform* t = b->transform();
    uint64_t v = t->version();
    if (v == b->m_syncedVersion) continue;
    // A kinematic body travels to its target during the next step, while a dynamic one jumps there
    // at once.
    if (b->isKinematic) m_world->MovePose(b->m_body, t->position(), t->rotation());
    else m_world->SetPose(b->m_body, t->position(), t->rotation());
    b->m_syncedVersion = v;
  }
  for (auto& [k, c] : m_colliders) {
    if (!c || !c->m_collider) continue;
    Transform* t = c->transform();
    uint64_t v = t->version();
    // Comes before the version test because layer, trigger flag and shape fields can change
    // without the transform moving.
    SyncColliderSettings(c.get(), v != c->m_syncedVersion);
    if (v == c->m_syncedVersion) continue;
    if (Rigidbody* b = c->m_rigidbody.get(); b && b->m_body) {
      Vector3 p;
      Quaternion q;
      LocalPose(b->transform(), t, p, q);
      m_world->SetColliderPose(c->m_collider, p, q);
    } else {
      m_world->SetColliderPose(c->m_collider, t->position(), t->rotation());
    }
    c->m_syncedVersion = v;
  }
}

void PhysicsSystem::SyncColliderSettings(Collider* c, bool moved) {
  if (c->gameObject()->layer() != c->m_syncedLayer) {
    c->m_syncedLayer = c->gameObject()->layer();
    m_world->SetColliderLayer(c->m_collider, c->m_syncedLayer);
  }
  if (c->isTrigger != c->m_syncedTrigger) {
    c->m_syncedTrigger = c->isTrigger;
    m_world->SetColliderTrigger(c->m_collider, c->isTrigger);
  }
  ColliderShape shape = c->Shape();
  // The world scale is worked out again only when the transform's version changed; otherwise the
  // last one sent is reused, so that the comparison below sees only real differences.
  shape.scale = moved ? c->transform()->lossyScale() : c->m_syncedShape.scale;
  if (shape == c->m_syncedShape) return;
  // Taken as synced even when refused, so a bad size is reported once, not every step.
  c->m_syncedShape = shape;
  try {
    m_world->SetColliderShape(c->m_collider, shape);
  } catch (const PhysicsError& e) {
    Log::Error("collider on '", c->name(), "': ", e.what());
  }
}

void PhysicsSystem::FixedStep(float dt) {
  // Leaving before Dispatch also keeps the previous step's events from being sent a second time.
  if (m_bodies.empty() && m_colliders.empty()) return;
  SyncTransforms();
  m_world->Simulate(dt);
  for (auto& [k, b] : m_bodies) {
    // For kinematic bodies the transform leads and the physics follows, so nothing is written
    // back.
    if (!b || !b->m_body || b->isKinematic) continue;
    Transform* t = b->transform();
    t->SetPositionAndRotation(m_world->GetPosition(b->m_body), m_world->GetRotation(b->m_body));
    // Writing the pose raises the version. Without storing it, the next sync would take the
    // simulation's own result for a move by game code and teleport the body.
    b->m_syncedVersion = t->version();
  }
  Dispatch();
}

// Turns each contact event into calls on both sides' listeners. It runs after the write-back, so
// listeners see the poses of this step.
void PhysicsSystem::Dispatch() {
  // Copy: listeners may create or destroy colliders.
  std::vector<ContactEvent> events = m_world->StepEvents();
  for (const ContactEvent& e : events) {
    // Looked up for each event, because a listener called for an earlier one may have disabled
    // either collider. An event with a side missing is dropped.
    Ref<Collider> a(FindCollider(e.userDataA));
    Ref<Collider> b(FindCollider(e.userDataB));
    if (!a || !b) continue;
    auto notify = [&](Collider* self, Collider* other, Vector3 normal) {
      if (!self || !other) return;
      std::vector<GameObject*> targets{self->gameObject()};
      // A collider on a child object reports to that child and also to the object holding the
      // body. When both are the same object, it is told only once.
      if (Rigidbody* r = self->attachedRigidbody(); r && r->gameObject() != self->gameObject()) targets.push_back(r->gameObject());
      Collision col{other, other->attachedRigidbody(), e.point, normal, e.impulse};
      for (GameObject* go : targets) {
        // A copy, since a listener may add or remove components on the object while the loop runs.
        std::vector<Ref<Component>> comps;
        for (const auto& c : go->components()) comps.emplace_back(c.get());
        for (auto& c : comps) {
          auto* l = dynamic_cast<CollisionListener*>(c.get());
          if (!l) continue;
          // Checked just before each call, so a behaviour that an earlier listener disabled is no
          // longer notified.
          if (auto* beh = dynamic_cast<Behaviour*>(c.get()); beh && !beh->isActiveAndEnabled()) continue;
          if (e.isTrigger) {
            if (e.phase == ContactPhase::Enter) l->OnTriggerEnter(other);
            else if (e.phase == ContactPhase::Stay) l->OnTriggerStay(other);
            else l->OnTriggerExit(other);
          } else {
            if (e.phase == ContactPhase::Enter) l->OnCollisionEnter(col);
            else if (e.phase == ContactPhase::Stay) l->OnCollisionStay(col);
            else l->OnCollisionExit(col);
          }
        }
      }
    };
    notify(a.get(), b.get(), e.normal);
    // The references are read again here, as listeners of the first call may have destroyed a
    // collider; notify then returns at once. The normal is reversed to suit the other side.
    notify(b.get(), a.get(), -e.normal);
  }
}

// ---- rigid body ----

void Rigidbody::OnEnable() { PhysicsSystem::Get().Register(this); }
void Rigidbody::OnDisable() { PhysicsSystem::Get().Unregister(this); }

// Expands to an early return plus the declaration of w, so it has to stand directly in a function
// body, ahead of any use of w. Void functions pass no argument, which leaves a plain return.
#define MILLRACE_BODY_OR(DEFAULT) \
  if (!m_body) return DEFAULT;    \
  PhysicsWorld& w = PhysicsSystem::Get().world();

Vector3 Rigidbody::velocity() const { MILLRACE_BODY_OR(Vector3{}) return w.GetVelocity(m_body); }
void Rigidbody::SetVelocity(Vector3 v) { MILLRACE_BODY_OR() w.SetVelocity(m_body, v); }
Vector3 Rigidbody::angularVelocity() const { MILLRACE_BODY_OR(Vector3{}) return w.GetAngularVelocity(m_body); }
void Rigidbody::SetAngularVelocity(Vector3 a) { MILLRACE_BODY_OR() w.SetAngularVelocity(m_body, a); }
void Rigidbody::AddForce(Vector3 f, ForceMode mode) { MILLRACE_BODY_OR() w.AddForce(m_body, f, mode); }
void Rigidbody::AddTorque(Vector3 t, ForceMode mode) { MILLRACE_BODY_OR() w.AddTorque(m_body, t, mode); }
void Rigidbody::WakeUp() { MILLRACE_BODY_OR() w.WakeUp(m_body); }
bool Rigidbody::IsSleeping() const { MILLRACE_BODY_OR(false) return w.IsSleeping(m_body); }
// Reads the pose from the world, so a transform moved since the last sync does not show here yet.
Vector3 Rigidbody::position() const { MILLRACE_BODY_OR(transform()->position()) return w.GetPosition(m_body); }
Quaternion Rigidbody::rotation() const { MILLRACE_BODY_OR(transform()->rotation()) return w.GetRotation(m_body); }
void Rigidbody::MovePosition(Vector3 p) { MILLRACE_BODY_OR() w.MovePose(m_body, p, w.GetRotation(m_body)); }
void Rigidbody::MoveRotation(Quaternion q) { MILLRACE_BODY_OR() w.MovePose(m_body, w.GetPosition(m_body), q); }
// The field is set even without a body, so the value is kept and Register applies it on the next
// enable. SetConstraints and SetKinematic work the same way.
void Rigidbody::SetMaxAngularVelocity(float a) {
  maxAngularVelocity = a;
  MILLRACE_BODY_OR() w.SetMaxAngularVelocity(m_body, a);
}
void Rigidbody::SetConstraints(BodyConstraints c) {
  constraints = c;
  MILLRACE_BODY_OR() w.SetConstraints(m_body, c);
}
void Rigidbody::SetKinematic(bool k) {
  isKinematic = k;
  MILLRACE_BODY_OR() w.SetKinematic(m_body, k);
}
#undef MILLRACE_BODY_OR

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
  t.Field("mass", &Rigidbody::mass).Field("drag", &Rigidbody::drag).Field("angularDrag", &Rigidbody::angularDrag);
  // Setting the field through reflection bypasses the setter, so this hook passes the stored value
  // on to the live body.
  t.Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity).Attribute(AppliedOnSet{[](Object* o) {
    auto* body = static_cast<Rigidbody*>(static_cast<Component*>(o));
    body->SetMaxAngularVelocity(body->maxAngularVelocity);
  }});
  t.Field("useGravity", &Rigidbody::useGravity);
  t.Field("isKinematic", &Rigidbody::isKinematic).Field("canSleep", &Rigidbody::canSleep);
  t.Field("constraints", &Rigidbody::constraints);
}

// ---- colliders ----

void Collider::OnEnable() { PhysicsSystem::Get().Register(this); }
void Collider::OnDisable() { PhysicsSystem::Get().Unregister(this); }

// A collider without a handle gives an empty box at its transform. Otherwise moved transforms are
// synced first, so the box fits the current pose and not that of the last step.
Bounds Collider::bounds() const {
  if (!m_collider) return Bounds(transform()->position(), Vector3::zero());
  PhysicsSystem::Get().SyncTransforms();
  return PhysicsSystem::Get().world().GetColliderBounds(m_collider);
}

std::optional<Penetration> Collider::ComputePenetration(const Collider& other) const {
  if (!m_collider || !other.m_collider) return std::nullopt;
  PhysicsSystem::Get().SyncTransforms();
  return PhysicsSystem::Get().world().ComputePenetration(m_collider, other.m_collider);
}

// The Shape() methods leave scale out; Register and SyncColliderSettings fill it in from the
// transform.
ColliderShape BoxCollider::Shape() const { return ColliderShape::Box(size, center); }
ColliderShape SphereCollider::Shape() const { return ColliderShape::Sphere(radius, center); }
ColliderShape MeshCollider::Shape() const { return ColliderShape::ConvexMesh(points, center); }

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
  t.Field("isTrigger", &BoxCollider::isTrigger).Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
}
void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
  t.Field("isTrigger", &SphereCollider::isTrigger).Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
}
void MeshCollider::Reflect(TypeBuilder<MeshCollider>& t) {
  t.Field("isTrigger", &MeshCollider::isTrigger).Field("center", &MeshCollider::center).Field("points", &MeshCollider::points);
}

// ---- queries ----

namespace {
// Gives nothing when the hit's collider is no longer registered. The body comes from the
// component's own link, not from the hit's body data.
std::optional<RaycastHitInfo> ToInfo(const RaycastHit& h) {
  PhysicsSystem& s = PhysicsSystem::Get();
  Collider* c = s.FindCollider(h.colliderUserData);
  if (!c) return std::nullopt;
  return RaycastHitInfo{c, c->attachedRigidbody(), h.point, h.normal, h.distance};
}
}  // namespace

std::optional<RaycastHitInfo> Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggers triggers) {
  PhysicsSystem& s = PhysicsSystem::Get();
  s.SyncTransforms();
  // The cast keeps the bits of the signed mask, so -1 selects all 32 layers.
  auto hit = s.world().Raycast(ray, maxDistance, static_cast<uint32_t>(layerMask), triggers);
  return hit ? ToInfo(*hit) : std::nullopt;
}

std::vector<RaycastHitInfo> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask, QueryTriggers triggers) {
  PhysicsSystem& s = PhysicsSystem::Get();
  s.SyncTransforms();
  std::vector<RaycastHitInfo> out;
  // The world returns hits nearest first, and dropping unknown colliders keeps that order.
  for (const RaycastHit& h : s.world().RaycastAll(ray, maxDistance, static_cast<uint32_t>(layerMask), triggers))
    if (auto info = ToInfo(h)) out.push_back(*info);
  return out;
}

// Collider itself is abstract, so only the concrete shapes are registered.
void RegisterPhysicsTypes(TypeRegistry& r) {
  r.Component<Rigidbody>("Rigidbody");
  r.Component<BoxCollider>("BoxCollider");
  r.Component<SphereCollider>("SphereCollider");
  r.Component<MeshCollider>("MeshCollider");
}

}  // namespace Engine
