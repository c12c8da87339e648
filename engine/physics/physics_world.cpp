/*
 * Wraps a Bullet dynamics world behind handles made of a table index and a generation. Bodies and
 * colliders live in two tables whose settings are the source from which the Bullet objects are
 * built. A change to what a compound points at goes through Rebuild, which takes the collider and
 * its body out of the world, edits, and puts them back. A step applies drag, runs Bullet, limits
 * velocities, moves triggers along with their bodies and compares the touching pairs with those of
 * the step before to produce events. Rays use Bullet only to find candidates and are then tested
 * against exact geometry kept beside each shape.
 */
#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

namespace Engine {

namespace {

// Every collision object of a world is a compound: a body holds its solid colliders, and a
// static collider or a trigger holds itself alone. The child index of a contact point or ray hit
// then always names the collider, and per-collider layers can be filtered per child pair.
constexpr int HOLDER_BODY = 1;
// The holder kind is stored in a collision object's user index and the table index in its user
// index 2. Info and ColliderOf read both to get back to the record.
constexpr int HOLDER_COLLIDER = 2;

constexpr float DEFAULT_FRICTION = 0.6f;
// Shapes that merely touch come out a few ulps deep; that is not overlap.
constexpr btScalar PENETRATION_SLOP = 1e-5f;
// The amount by which a convex hull is shrunk at most, and then grown again as its margin, in
// MakeShape.
constexpr btScalar HULL_MARGIN = 0.04f;
// A body without solid colliders gets the inertia of a solid sphere of this radius.
constexpr float FALLBACK_INERTIA_RADIUS = 0.5f;

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Both types keep x, y, z, w in this order, so the parts are copied straight across.
btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
// Normalises here, so a caller may pass a rotation of any length that CheckFinite accepts.
btTransform ToBt(Vector3 p, Quaternion q) { return btTransform(ToBt(q.normalized()), ToBt(p)); }

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// Besides infinities and NaN this rejects a squared length of 1e-12 or less, that is a length of
// about 1e-6, because such a rotation cannot be normalised reliably.
bool Finite(Quaternion q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
         (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w) > 1e-12f;
}

// Layer 3 gives 8. The shift is defined only for 0..31, so layers go through CheckLayer before
// they are stored.
uint32_t LayerBit(int layer) { return 1u << static_cast<uint32_t>(layer); }

void CheckLayer(int layer, const char* what) {
  if (layer < 0 || layer >= PHYSICS_LAYER_COUNT)
    throw PhysicsError(std::string(what) + ": layer " + std::to_string(layer) + " is outside 0..31");
}
void CheckFinite(Vector3 v, const char* what) {
  if (!Finite(v)) throw PhysicsError(std::string(what) + ": value is not finite");
}
void CheckFinite(Quaternion q, const char* what) {
  if (!Finite(q)) throw PhysicsError(std::string(what) + ": rotation is not finite or has zero length");
}
// Written as a negated comparison so that NaN, which fails every comparison, is rejected as well.
void CheckNonNegative(float v, const char* what) {
  if (!(v >= 0.0f) || !std::isfinite(v)) throw PhysicsError(std::string(what) + " must be finite and not negative");
}

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// A frozen axis becomes 0 and a free one 1: with only fy set the result is (1, 0, 1). Multiplying
// a velocity by it removes the frozen parts.
btVector3 FactorOf(BodyConstraints c, BodyConstraints fx, BodyConstraints fy, BodyConstraints fz) {
  return {HasFlag(c, fx) ? 0.0f : 1.0f, HasFlag(c, fy) ? 0.0f : 1.0f, HasFlag(c, fz) ? 0.0f : 1.0f};
}

// Equal up to float noise (a pose read back and written again must not count as a move).
bool SamePose(const btTransform& t, Vector3 p, Quaternion q) {
  Vector3 o = FromBt(t.getOrigin());
  // The tolerance grows with the coordinate, as float spacing does: 1e-6 up to a distance of 1,
  // but 0.001 at 1000.
  for (int i = 0; i < 3; ++i)
    if (std::fabs(o[i] - p[i]) > 1e-6f * std::max(1.0f, std::fabs(p[i]))) return false;
  Quaternion r = FromBt(t.getRotation());
  // A quaternion and its negation are the same rotation, so one side is flipped when the dot
  // product is negative.
  float sign = Quaternion::Dot(r, q) < 0.0f ? -1.0f : 1.0f;
  return std::fabs(r.x - sign * q.x) <= 1e-6f && std::fabs(r.y - sign * q.y) <= 1e-6f &&
         std::fabs(r.z - sign * q.z) <= 1e-6f && std::fabs(r.w - sign * q.w) <= 1e-6f;
}

}  // namespace

// The factories only fill in fields and check nothing. ValidateShape does that when the shape
// reaches CreateCollider or SetColliderShape.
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

// Holds the Bullet world and both tables. Collision objects, child shapes and the pair filter keep
// raw pointers to this object, so it must stay at one address; PhysicsWorld owns it through a
// unique_ptr and a move passes on only that pointer.
struct PhysicsWorld::Impl {
  // One slot of the body table, reused after removal. Members are destroyed in reverse order, so
  // the rigid body goes before the compound it points to.
  struct BodyRec {
    uint32_t generation = 0;
    bool alive = false;
    BodySettings s;  // pose fields are not kept current; the rigid body is the truth
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    // Table indices of every attached collider, including disabled ones and triggers, which
    // RebuildBody leaves out of the compound.
    std::vector<uint32_t> colliders;
    uint32_t layerBits = 0;  // layers of its solid colliders
    bool inWorld = false;
    // Derived from the constraints by ApplyBodyProperties and kept because velocities written
    // directly must be masked by hand.
    btVector3 linearFactor{1, 1, 1};
    btVector3 angularFactor{1, 1, 1};
  };
  // Exact geometry in the shape's own frame, for rays and bounds: Bullet's convex ray cast stops
  // up to a centimetre short, and its bounds carry margins.
  struct Geometry {
    // For a sphere only the radius is filled in; every other shape uses the planes and vertices.
    bool sphere = false;
    btScalar radius = 0;
    std::vector<btVector4> planes;     // outward normal and offset: n.x <= w inside
    std::vector<btVector3> vertices;  // corners, for bounds
  };
  // One slot of the collider table. The pose in s is relative to the body, or in world space when
  // there is no body. The shape is declared before the compound and object that refer to it, so it
  // is destroyed after them.
  struct ColliderRec {
    uint32_t generation = 0;
    bool alive = false;
    ColliderSettings s;
    std::unique_ptr<btCollisionShape> shape;
    Geometry geometry;
    // Set for a collider that is its own collision object (static, or a trigger).
    std::unique_ptr<btCompoundShape> ownCompound;
    std::unique_ptr<btCollisionObject> ownObject;
  };
  // Orders by first, then second, using nothing but less-than on the ids. The maps built on it
  // make the event order depend on handles and not on Bullet's manifold order.
  struct PairKey {
    ColliderId first, second;
    friend bool operator<(const PairKey& a, const PairKey& b) {
      return a.first < b.first || (!(b.first < a.first) && a.second < b.second);
    }
  };
  // All contact points of one collider pair in one step, merged: the deepest point with its
  // normal, and the sum of the impulses.
  struct PairContact {
    bool isTrigger = false;
    Vector3 point, normal;
    float separation = 0.0f;
    float impulse = 0.0f;
  };

  // Filters broadphase pairs: same body, static pairs, layers.
  struct PairFilter : btOverlapFilterCallback {
    Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      // Objects are added with group and mask -1, and this callback decides from the records
      // instead. An object's record must therefore be up to date before the object enters the
      // world.
      return impl->NeedsPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                             static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
  };

  PhysicsSettings settings;
  // Bit b of row a says whether layers a and b collide. SetLayerCollision keeps the table
  // symmetric: layers 2 and 5 are bit 5 of row 2 and bit 2 of row 5.
  uint32_t layerMatrix[PHYSICS_LAYER_COUNT];
  PairFilter filter;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  // The world keeps pointers to the four members before it, so they must be declared first: they
  // are then built earlier and destroyed later.
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  // The tables can reallocate when they grow, so a record reference does not survive the creation
  // of another record. The Bullet objects sit behind unique_ptr and keep their addresses.
  std::vector<BodyRec> bodies;
  std::vector<uint32_t> freeBodies;
  std::vector<ColliderRec> colliders;
  std::vector<uint32_t> freeColliders;
  size_t bodyCount = 0, colliderCount = 0;

  // Set whenever an object is placed or moved. EnsureAabbs clears it before a ray query, so many
  // changes cost one update.
  bool aabbsDirty = true;
  std::map<PairKey, bool> previousPairs;  // value: is a trigger pair
  std::vector<ContactEvent> events;

  explicit Impl(const PhysicsSettings& s) : settings(s) {
    // Every layer collides with every other until SetLayerCollision says otherwise.
    std::fill(std::begin(layerMatrix), std::end(layerMatrix), ALL_LAYERS);
    world.setGravity(ToBt(s.gravity));
    filter.impl = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Bullet offers per-child filtering of compounds only through these process-wide hooks; the
    // child shapes carry their world, so several worlds can share them.
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundChildShapePairCallback = &ChildPairAllowed;
  }

  // The tables are declared after the world and so are destroyed before it. Everything has to
  // leave the world here, or Bullet's own destructor would walk over freed objects.
  ~Impl() {
    for (uint32_t i = 0; i < colliders.size(); ++i)
      if (colliders[i].alive && colliders[i].ownObject) world.removeCollisionObject(colliders[i].ownObject.get());
    for (auto& b : bodies)
      if (b.alive) TakeOut(b);
  }

  static bool ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
    // Child shapes made here carry their Impl as user pointer. Shapes without one, or from two
    // different worlds, are not ours to filter and are allowed.
    auto* impl = static_cast<const Impl*>(a->getUserPointer());
    if (!impl || impl != b->getUserPointer()) return true;
    const ColliderRec& ca = impl->colliders[static_cast<size_t>(a->getUserIndex())];
    const ColliderRec& cb = impl->colliders[static_cast<size_t>(b->getUserIndex())];
    // NeedsPair only knows that some child of a body may meet the other object. With children on
    // layers 1 and 2, and layer 3 meeting only 2, the pair is admitted there and the child on
    // layer 1 is rejected here.
    return (impl->layerMatrix[ca.s.layer] & LayerBit(cb.s.layer)) != 0;
  }

  // ---- handles

  BodyRec& Body(BodyId id) {
    // The generation guards against reuse: when a slot is freed and filled again its generation
    // has gone up, so a handle to the former body fails here instead of reaching the new one.
    if (id.index >= bodies.size() || !bodies[id.index].alive || bodies[id.index].generation != id.generation)
      throw PhysicsError("PhysicsWorld: body handle is not alive");
    return bodies[id.index];
  }
  ColliderRec& Collider(ColliderId id) {
    if (id.index >= colliders.size() || !colliders[id.index].alive ||
        colliders[id.index].generation != id.generation)
      throw PhysicsError("PhysicsWorld: collider handle is not alive");
    return colliders[id.index];
  }
  bool Alive(BodyId id) const {
    return id.index < bodies.size() && bodies[id.index].alive && bodies[id.index].generation == id.generation;
  }
  bool Alive(ColliderId id) const {
    return id.index < colliders.size() && colliders[id.index].alive &&
           colliders[id.index].generation == id.generation;
  }
  // Gives the slot's present generation, so the index must belong to a living record.
  BodyId BodyHandle(uint32_t index) const { return {index, bodies[index].generation}; }
  ColliderId ColliderHandle(uint32_t index) const { return {index, colliders[index].generation}; }

  // ---- pair filtering

  struct HolderInfo {
    int body = -1;  // body index, -1 when static
    bool dynamic = false;
    bool trigger = false;
    uint32_t layerBits = 0;
  };
  HolderInfo Info(const btCollisionObject* o) const {
    HolderInfo h;
    // An object that is not ours comes back as static and without layers, so LayersMeet finds
    // nothing in common with it.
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
      // A trigger counts as part of its body, although it is a separate collision object. This
      // keeps it from pairing with that body's own solids and lets it move the way the body does.
      if (c.s.body) {
        h.body = static_cast<int>(c.s.body.index);
        h.dynamic = !bodies[c.s.body.index].s.isKinematic;
      }
    }
    return h;
  }
  // True when at least one layer of A may meet one of B. A body without enabled solid colliders
  // has no bits and so meets nothing.
  bool LayersMeet(uint32_t bitsA, uint32_t bitsB) const {
    for (int l = 0; l < PHYSICS_LAYER_COUNT; ++l)
      if ((bitsA & LayerBit(l)) && (layerMatrix[l] & bitsB)) return true;
    return false;
  }
  // A trigger on a kinematic body is admitted against a static wall, while a solid kinematic body
  // is not. Two objects without a body are refused even when one is a trigger.
  bool NeedsPair(const btCollisionObject* a, const btCollisionObject* b) const {
    HolderInfo ha = Info(a), hb = Info(b);
    if (ha.body < 0 && hb.body < 0) return false;
    if (ha.body >= 0 && ha.body == hb.body) return false;
    // Solid against solid needs something that moves under forces.
    if (!ha.trigger && !hb.trigger && !ha.dynamic && !hb.dynamic) return false;
    return LayersMeet(ha.layerBits, hb.layerBits);
  }

  // ---- shapes

  btTransform ChildOffset(const ColliderRec& c) const {
    // The scale is built into the shape itself, so only the centre needs it here: centre (1, 0, 0)
    // with scale (2, 1, 1) moves the shape by (2, 0, 0). The transform stays rigid.
    return btTransform(btQuaternion::getIdentity(), ToBt(Vector3::Scale(c.s.shape.center, c.s.shape.scale)));
  }

  // Runs before any table is touched, so a throw leaves the world as it was. Negative sizes and
  // scales pass; MakeShape takes absolute values for boxes and spheres.
  static void ValidateShape(const ColliderShape& s) {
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
        if (s.points.size() < 3)
          throw PhysicsError("convex mesh needs at least 3 points, got " + std::to_string(s.points.size()));
        for (Vector3 p : s.points) CheckFinite(p, "convex mesh point");
        break;
    }
  }

  // h holds the half extents. With h = (1, 2, 3) the plane facing down the y axis is (0, -1, 0)
  // with offset 2.
  static void BoxGeometry(Geometry& g, btVector3 h) {
    for (int axis = 0; axis < 3; ++axis)
      for (btScalar sign : {btScalar(1), btScalar(-1)}) {
        btVector3 n(0, 0, 0);
        n[axis] = sign;
        g.planes.emplace_back(n.x(), n.y(), n.z(), h[axis]);
      }
    // The three low bits of i pick the signs: i = 5 is binary 101, so x and z are positive and y
    // negative, which gives (1, -2, 3) for the same h.
    for (int i = 0; i < 8; ++i)
      g.vertices.emplace_back((i & 1) ? h.x() : -h.x(), (i & 2) ? h.y() : -h.y(), (i & 4) ? h.z() : -h.z());
  }

  static void HullGeometry(Geometry& g, const btConvexHullComputer& hull) {
    // The average of the corners lies within the hull and serves below to tell the inner side of a
    // face from the outer.
    btVector3 centre(0, 0, 0);
    for (int i = 0; i < hull.vertices.size(); ++i) {
      g.vertices.push_back(hull.vertices[i]);
      centre += hull.vertices[i];
    }
    if (hull.vertices.size() > 0) centre /= btScalar(hull.vertices.size());
    for (int f = 0; f < hull.faces.size(); ++f) {
      // A face is stored as the index of one of its edges. Following the next edge of the face
      // gives three consecutive corners, enough for its plane.
      const btConvexHullComputer::Edge* e = &hull.edges[hull.faces[f]];
      btVector3 a = hull.vertices[e->getSourceVertex()];
      btVector3 b = hull.vertices[e->getTargetVertex()];
      btVector3 c = hull.vertices[e->getNextEdgeOfFace()->getTargetVertex()];
      btVector3 n = (b - a).cross(c - b);
      // Corners on one line give a cross product near zero, which has no direction to normalise;
      // such a face adds no plane.
      if (n.length2() < btScalar(1e-20)) continue;
      n.normalize();
      // A flat hull has both faces; otherwise face the normal away from the inside.
      if (n.dot(centre - a) > btScalar(1e-6)) n = -n;
      g.planes.emplace_back(n.x(), n.y(), n.z(), n.dot(a));
    }
  }

  // Returns the Bullet shape for contacts and fills g for rays and bounds. g is cleared first,
  // because a collider that changes shape passes in the geometry of its old one.
  static std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s, Geometry& g) {
    g = Geometry{};
    switch (s.type) {
      case ColliderShapeType::Box: {
        // Size (2, 1, 1) with scale (-3, 1, 1) gives half extents (3, 0.5, 0.5); a mirrored box is
        // the same box.
        btVector3 h = ToBt(Abs(Vector3::Scale(s.size, s.scale)) * 0.5f);
        BoxGeometry(g, h);
        return std::make_unique<btBoxShape>(h);
      }
      case ColliderShapeType::Sphere: {
        Vector3 a = Abs(s.scale);
        g.sphere = true;
        // The shape stays a sphere under uneven scale and takes the largest axis: radius 0.5 with
        // scale (1, -4, 2) becomes 2.
        g.radius = std::fabs(s.radius) * std::max({a.x, a.y, a.z});
        return std::make_unique<btSphereShape>(g.radius);
      }
      case ColliderShapeType::ConvexMesh: {
        std::vector<float> coords;
        coords.reserve(s.points.size() * 3);
        for (Vector3 p : s.points) {
          // The scale goes into the points, so neither the Bullet shape nor the ray geometry needs
          // to know about it afterwards.
          Vector3 q = Vector3::Scale(p, s.scale);
          coords.insert(coords.end(), {q.x, q.y, q.z});
        }
        btConvexHullComputer exact;
        // The first hull is unshrunk and serves only rays and bounds. The stride is in bytes,
        // three floats to a point.
        exact.compute(coords.data(), 3 * sizeof(float), static_cast<int>(s.points.size()), 0, 0);
        HullGeometry(g, exact);
        // Bullet grows a hull by its margin; shrinking it first keeps the surface where it was.
        btConvexHullComputer hull;
        // The last argument limits the shrink to a quarter of the hull's inner radius, and the
        // result is the amount really used. With an inner radius of 0.08 the hull shrinks by 0.02
        // and not 0.04, and 0.02 then becomes the margin.
        btScalar shrunk = hull.compute(coords.data(), 3 * sizeof(float), static_cast<int>(s.points.size()),
                                       HULL_MARGIN, 0.25f);
        // Shrinking can fail or leave nothing of a flat or tiny hull. The full hull with a zero
        // margin is used then.
        if (shrunk < 0 || hull.vertices.size() == 0) {
          shrunk = 0;
          hull.compute(coords.data(), 3 * sizeof(float), static_cast<int>(s.points.size()), 0, 0);
        }
        auto shape = std::make_unique<btConvexHullShape>();
        // False puts off the recalculation of the local bounds, which would otherwise run for
        // every point; recalcLocalAabb does it once after the margin is set.
        for (int i = 0; i < hull.vertices.size(); ++i) shape->addPoint(hull.vertices[i], false);
        shape->setMargin(std::max<btScalar>(shrunk, 0));
        shape->recalcLocalAabb();
        return shape;
      }
    }
    return nullptr;
  }

  // ---- placing holders in the world

  btTransform ColliderFrame(const ColliderRec& c) const {
    // The frame of the collider, without the shape's centre. Code that needs the shape itself
    // multiplies by ChildOffset.
    btTransform local = ToBt(c.s.position, c.s.rotation);
    if (!c.s.body) return local;
    return bodies[c.s.body.index].rb->getWorldTransform() * local;
  }

  // Builds the collider's own collision object when it is static or a trigger.
  void PlaceOwn(uint32_t index) {
    ColliderRec& c = colliders[index];
    c.ownCompound = std::make_unique<btCompoundShape>();
    c.ownCompound->addChildShape(ChildOffset(c), c.shape.get());
    c.ownObject = std::make_unique<btCollisionObject>();
    c.ownObject->setCollisionShape(c.ownCompound.get());
    c.ownObject->setWorldTransform(ColliderFrame(c));
    c.ownObject->setFriction(DEFAULT_FRICTION);
    c.ownObject->setUserPointer(this);
    c.ownObject->setUserIndex(HOLDER_COLLIDER);
    c.ownObject->setUserIndex2(static_cast<int>(index));
    // A trigger still gets contact points, which GatherEvents reads, but the solver does not push
    // anything apart because of them.
    if (c.s.isTrigger)
      c.ownObject->setCollisionFlags(c.ownObject->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    world.addCollisionObject(c.ownObject.get(), -1, -1);
    aabbsDirty = true;
  }
  // Does nothing for a collider held in a body's compound. The object leaves the world before it
  // is freed, and goes before the compound it points to.
  void UnplaceOwn(ColliderRec& c) {
    if (!c.ownObject) return;
    world.removeCollisionObject(c.ownObject.get());
    c.ownObject.reset();
    c.ownCompound.reset();
  }
  // True for a collider that is its own collision object; a solid collider with a body is a child
  // of the body's compound instead.
  bool OwnsObject(const ColliderRec& c) const { return !c.s.body || c.s.isTrigger; }

  // Writes all of the body's settings to Bullet again, whichever of them changed. It does not take
  // the body out of the world; a change that affects pairs needs RebuildBody.
  void ApplyBodyProperties(BodyRec& b) {
    btRigidBody& rb = *b.rb;
    // Both kind flags are cleared first, since a body that was kinematic would otherwise stay so
    // after becoming dynamic.
    int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    btVector3 inertia(0, 0, 0);
    if (b.s.isKinematic) {
      rb.setMassProps(0, inertia);
      // Zero mass makes Bullet flag the body static as well, which would keep it out of the
      // moving bodies' bookkeeping.
      rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
      rb.setCollisionFlags(flags);
      if (b.compound->getNumChildShapes() > 0) {
        // The inertia comes from the compound's present children, so RebuildBody has to install
        // the new compound before calling this.
        b.compound->calculateLocalInertia(b.s.mass, inertia);
      } else {
        // Two fifths of mass times radius squared: a mass of 10 gives 0.4 x 10 x 0.25 = 1. Without
        // it a body that has no solid collider would have zero inertia and torque could not turn
        // it.
        float i = 0.4f * b.s.mass * FALLBACK_INERTIA_RADIUS * FALLBACK_INERTIA_RADIUS;
        inertia.setValue(i, i, i);
      }
      rb.setMassProps(b.s.mass, inertia);
      // Forced, because the ordinary setter does not leave DISABLE_DEACTIVATION. As a side effect
      // a sleeping body is awake afterwards.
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
    // The threshold is a kinetic energy per unit of mass, v x v / 2, and Bullet wants a speed:
    // 0.005 becomes 0.1. The same number limits linear and angular speed.
    btScalar sleepSpeed = std::sqrt(2.0f * b.s.sleepThreshold);
    rb.setSleepingThresholds(sleepSpeed, sleepSpeed);
    int rbFlags = rb.getFlags() & ~(BT_DISABLE_WORLD_GRAVITY | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY |
                                    BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD | BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT);
    // Bullet gives world gravity to a body when it is added and when gravity changes; this flag
    // keeps it from overwriting the zero set below.
    if (!b.s.useGravity) rbFlags |= BT_DISABLE_WORLD_GRAVITY;
    rb.setFlags(rbFlags);
    // Has to follow setMassProps, because Bullet stores gravity as a force worked out from the
    // mass.
    rb.setGravity(b.s.useGravity ? world.getGravity() : btVector3(0, 0, 0));
    rb.updateInertiaTensor();
    MaskVelocities(b);
  }

  // Removes motion on frozen axes and limits the spin. A kinematic body is left alone, as Bullet
  // derives its velocity from its poses.
  void MaskVelocities(BodyRec& b) {
    btRigidBody& rb = *b.rb;
    if (b.s.isKinematic) return;
    rb.setLinearVelocity(rb.getLinearVelocity() * b.linearFactor);
    btVector3 w = rb.getAngularVelocity() * b.angularFactor;
    btScalar len = w.length();
    // Scales the vector and so keeps the axis: a spin of (6, 0, 8) has length 10 and with a limit
    // of 7 becomes (4.2, 0, 5.6).
    if (len > b.s.maxAngularVelocity && len > 0) w *= b.s.maxAngularVelocity / len;
    rb.setAngularVelocity(w);
  }

  // Rebuilds a body's compound and mass from its colliders; the body leaves the world meanwhile
  // so that Bullet drops every cached pair and manifold that points at old child shapes.
  void TakeOut(BodyRec& b) {
    // inWorld makes both calls repeatable: Rebuild takes a body out and RebuildBody does so again
    // without harm.
    if (!b.inWorld) return;
    world.removeRigidBody(b.rb.get());
    b.inWorld = false;
  }
  void PutIn(BodyRec& b) {
    if (b.inWorld) return;
    world.addRigidBody(b.rb.get(), -1, -1);
    b.inWorld = true;
  }

  void RebuildBody(uint32_t index) {
    BodyRec& b = bodies[index];
    // The body has to be out before its shape changes, and its layer bits complete before PutIn,
    // since the pair filter may read them as soon as the body is added.
    TakeOut(b);
    auto compound = std::make_unique<btCompoundShape>();
    b.layerBits = 0;
    for (uint32_t ci : b.colliders) {
      ColliderRec& c = colliders[ci];
      // Triggers have their own collision object, and disabled colliders are in nothing, so
      // neither adds mass distribution or layers to the body.
      if (!c.s.enabled || c.s.isTrigger) continue;
      // The centre offset is turned by the collider's rotation: a centre of (1, 0, 0) on a
      // collider turned 90 degrees about z ends up at (0, 1, 0) from the collider's position.
      compound->addChildShape(ToBt(c.s.position, c.s.rotation) * ChildOffset(c), c.shape.get());
      b.layerBits |= LayerBit(c.s.layer);
    }
    // The rigid body is switched to the new compound before the move below frees the old one.
    b.rb->setCollisionShape(compound.get());
    b.compound = std::move(compound);
    ApplyBodyProperties(b);
    PutIn(b);
    // A sleeping body has to wake, or it would go on resting on a shape or support it no longer
    // has.
    b.rb->activate(true);
    aabbsDirty = true;
  }

  void SyncTriggers(BodyRec& b) {
    // Solid colliders move with the body as children of its compound; triggers are separate
    // objects and must be moved by hand after every change of the body's pose.
    for (uint32_t ci : b.colliders) {
      ColliderRec& c = colliders[ci];
      if (c.ownObject) c.ownObject->setWorldTransform(ColliderFrame(c));
    }
    aabbsDirty = true;
  }

  // Takes a collider out of whatever holds it, runs `change`, then puts it back. Nothing that
  // Bullet holds may point at the collider's shape while `change` runs.
  template <typename F>
  void Rebuild(uint32_t index, F&& change) {
    ColliderRec& c = colliders[index];
    // Copied before `change`, which may assign another body. Moving a collider from body A to body
    // B rebuilds A without it and then B with it.
    BodyId oldBody = c.s.body;
    UnplaceOwn(c);
    if (oldBody) TakeOut(bodies[oldBody.index]);
    change(c);
    ColliderRec& after = colliders[index];
    if (oldBody) RebuildBody(oldBody.index);
    if (after.s.body && after.s.body != oldBody) RebuildBody(after.s.body.index);
    // A disabled collider ends up nowhere: RebuildBody skips it and this condition keeps it from
    // getting its own object.
    if (after.s.enabled && OwnsObject(after)) PlaceOwn(index);
    aabbsDirty = true;
  }

  void ForgetPairsOf(ColliderId id) {
    // Pairs dropped here produce no Exit event. For a removed collider this is required, because
    // GatherEvents would otherwise look up a slot that may by then hold another collider.
    for (auto it = previousPairs.begin(); it != previousPairs.end();) {
      if (it->first.first == id || it->first.second == id)
        it = previousPairs.erase(it);
      else
        ++it;
    }
  }

  // ---- stepping

  void Step(float dt) {
    for (auto& b : bodies) {
      if (!b.alive || b.s.isKinematic) continue;
      btRigidBody& rb = *b.rb;
      if (!rb.isActive()) continue;
      // With a step of 0.02 and a drag of 2 the velocity is multiplied by 0.96. The lower bound of
      // 0 makes very high drag stop the body instead of reversing it.
      rb.setLinearVelocity(rb.getLinearVelocity() * std::max(0.0f, 1.0f - dt * b.s.drag));
      rb.setAngularVelocity(rb.getAngularVelocity() * std::max(0.0f, 1.0f - dt * b.s.angularDrag));
    }
    // Zero sub-steps makes Bullet advance by exactly dt in one step, without its internal clock
    // and fixed step size.
    world.stepSimulation(dt, 0);
    for (auto& b : bodies) {
      if (!b.alive) continue;
      // The solver may have spun a body past its limit, so the limits are applied again before
      // anyone reads the velocities.
      MaskVelocities(b);
      SyncTriggers(b);
    }
    aabbsDirty = true;
    // The manifolds read here come from Bullet's collision pass, which runs before it moves the
    // bodies, so events describe the poses at the start of the step.
    GatherEvents();
  }

  ColliderId ColliderOf(const btCollisionObject* o, int childIndex) const {
    // An object that is not ours gives an empty id, and so does a child index outside the
    // compound; GatherEvents skips such points.
    if (o->getUserPointer() != this) return {};
    auto holder = static_cast<uint32_t>(o->getUserIndex2());
    if (o->getUserIndex() == HOLDER_COLLIDER) return ColliderHandle(holder);
    const btCompoundShape& compound = *bodies[holder].compound;
    if (childIndex < 0 || childIndex >= compound.getNumChildShapes()) return {};
    return ColliderHandle(static_cast<uint32_t>(compound.getChildShape(childIndex)->getUserIndex()));
  }

  void GatherEvents() {
    // Keyed by collider pair, because one manifold belongs to two collision objects and can hold
    // points of several child pairs.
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
        // Solids touch as soon as the gap is below contactOffset, triggers only when they overlap.
        // With an offset of 0.01 a gap of 0.005 counts for two solids but not for a trigger.
        float limit = trigger ? 0.0f : settings.contactOffset;
        float distance = pt.getDistance();
        if (!(distance < limit)) continue;
        // Normal on B points towards A; keep it so for the ordered pair.
        Vector3 normal = FromBt(pt.m_normalWorldOnB);
        bool swap;
        if (trigger) {
          bool ta = colliders[ca.index].s.isTrigger, tb = colliders[cb.index].s.isTrigger;
          // A single trigger is put first; two triggers or two solids are ordered by handle. The
          // same pair thus has the same key in every step, whichever way Bullet reports it.
          swap = (ta && tb) ? cb < ca : !ta;
        } else {
          swap = cb < ca;
        }
        if (swap) {
          std::swap(ca, cb);
          // After the swap the normal would point at the second collider; turning it keeps it
          // pointing from the second to the first.
          normal = -normal;
        }
        auto [it, inserted] = current.try_emplace(PairKey{ca, cb});
        PairContact& pc = it->second;
        pc.isTrigger = trigger;
        // The impulse adds up over all points, while point, normal and separation come from the
        // deepest one alone.
        pc.impulse += pt.getAppliedImpulse();
        if (inserted || distance < pc.separation) {
          pc.separation = distance;
          pc.point = FromBt(pt.getPositionWorldOnB());
          pc.normal = normal;
        }
      }
    }
    // The list is replaced in every step, so what StepEvents returned holds the new events after
    // the next Simulate.
    events.clear();
    // Bodies and user data are read from the settings as they are now, also for Exit. Both
    // colliders must still be in the table, which ForgetPairsOf sees to.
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
    // All Enter events come first, then Stay, then Exit, each group in key order.
    for (const auto& [key, pc] : current)
      if (!continues(key, pc.isTrigger)) events.push_back(make(ContactPhase::Enter, key, pc));
    for (const auto& [key, pc] : current)
      if (continues(key, pc.isTrigger)) events.push_back(make(ContactPhase::Stay, key, pc));
    for (const auto& [key, trigger] : previousPairs) {
      if (auto it = current.find(key); it != current.end() && it->second.isTrigger == trigger) continue;
      // An ended pair has no contact any more, so its event carries the default separation and
      // impulse.
      PairContact none;
      none.isTrigger = trigger;
      events.push_back(make(ContactPhase::Exit, key, none));
    }
    previousPairs.clear();
    for (const auto& [key, pc] : current) previousPairs.emplace(key, pc.isTrigger);
  }

  // ---- queries

  void EnsureAabbs() {
    if (!aabbsDirty) return;
    world.updateAabbs();
    aabbsDirty = false;
  }

  // Entry distance of a ray (local frame, unit direction) into a shape, or a negative value.
  // A ray that starts inside a shape does not hit it.
  static btScalar RayEntry(const Geometry& g, const btVector3& o, const btVector3& d, btScalar length,
                           btVector3& normal) {
    if (g.sphere) {
      // Solves for the point at distance radius from the centre. With radius 1, origin (-3, 0, 0)
      // and direction (1, 0, 0): b = -3, c = 8, disc = 1, so t = 3 - 1 = 2.
      btScalar b = d.dot(o);
      btScalar c = o.length2() - g.radius * g.radius;
      // A negative c means the origin is inside the sphere.
      if (c < 0) return -1;
      btScalar disc = b * b - c;
      if (disc < 0) return -1;
      btScalar t = -b - std::sqrt(disc);
      if (t < 0 || t > length) return -1;
      normal = (o + d * t).normalized();
      return t;
    }
    // Clips the ray against each plane and keeps the part still inside all of them. For a box of
    // half extent 0.5, an origin at x = -2 and direction +x, the near plane gives enter = 1.5 and
    // the far one exit = 2.5.
    btScalar enter = -BT_LARGE_FLOAT, exit = length;
    for (const btVector4& p : g.planes) {
      btVector3 n(p.x(), p.y(), p.z());
      btScalar denom = n.dot(d);
      btScalar dist = n.dot(o) - p.w();
      // The ray runs parallel to this plane: it misses if it is outside, and otherwise the plane
      // sets no limit.
      if (std::fabs(denom) < btScalar(1e-12)) {
        if (dist > 0) return -1;
        continue;
      }
      btScalar t = -dist / denom;
      // A ray running against the normal enters through the plane, and the latest entry counts;
      // running along the normal it leaves, and the earliest exit counts.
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
    // A negative entry means that the ray started past every entering plane, so inside the shape
    // or beyond it.
    return enter >= 0 && enter <= length ? enter : -1;
  }

  // Bullet hands over each object whose bounds the ray may cross; the visitor then tests the
  // children exactly and collects all hits, unsorted.
  struct RayVisitor : btBroadphaseRayCallback {
    Impl* impl;
    uint32_t mask;
    bool hitTriggers;
    btVector3 from, dir;
    btScalar length;
    std::vector<std::pair<btScalar, RaycastHit>> hits;

    RayVisitor(Impl* i, uint32_t m, bool triggers, btVector3 f, btVector3 d, btScalar len)
        : impl(i), mask(m), hitTriggers(triggers), from(f), dir(d), length(len) {
      for (int k = 0; k < 3; ++k) {
        // A zero component gets a very large inverse instead of a division by zero. Bullet uses
        // these values and the signs to test bounds quickly.
        m_rayDirectionInverse[k] = d[k] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d[k];
        m_signs[k] = m_rayDirectionInverse[k] < 0;
      }
      m_lambda_max = len;
    }

    bool process(const btBroadphaseProxy* proxy) override {
      auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (object->getUserPointer() != impl) return true;
      HolderInfo h = impl->Info(object);
      // A quick test on the whole object. A body's bits are the union of its solids' layers, so
      // the mask is checked once more for each child below.
      if ((h.trigger && !hitTriggers) || !(h.layerBits & mask)) return true;
      auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
      for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        auto index = static_cast<uint32_t>(compound->getChildShape(i)->getUserIndex());
        const ColliderRec& c = impl->colliders[index];
        if ((c.s.isTrigger && !hitTriggers) || !(LayerBit(c.s.layer) & mask)) continue;
        btTransform frame = object->getWorldTransform() * compound->getChildTransform(i);
        btTransform inv = frame.inverse();
        btVector3 localNormal;
        // The ray is taken into the shape's frame instead of moving the geometry. The transform
        // has no scale, so the distance found is valid in world space too.
        btScalar t = RayEntry(c.geometry, inv * from, inv.getBasis() * dir, length, localNormal);
        if (t < 0) continue;
        RaycastHit hit;
        hit.collider = impl->ColliderHandle(index);
        hit.body = c.s.body;
        hit.colliderUserData = c.s.userData;
        if (c.s.body) hit.bodyUserData = impl->bodies[c.s.body.index].s.userData;
        hit.point = FromBt(from + dir * t);
        // Only the rotation applies to a direction; the position part of the frame must stay out.
        hit.normal = FromBt((frame.getBasis() * localNormal).normalized());
        hit.distance = t;
        hits.emplace_back(t, hit);
      }
      return true;
    }
  };

  std::vector<RaycastHit> Cast(const Ray& ray, float maxDistance, uint32_t mask, QueryTriggers triggers, bool all) {
    CheckFinite(ray.origin, "ray origin");
    CheckFinite(ray.direction, "ray direction");
    // Infinity is accepted and cut to a finite reach below; NaN is not, as it would slip through
    // the comparisons.
    if (std::isnan(maxDistance)) throw PhysicsError("ray length is not a number");
    Vector3 dir = ray.direction.normalized();
    // A ray without direction or length is no error and hits nothing.
    if (dir.sqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) return {};
    EnsureAabbs();
    // An endless ray stops just past the far corner of everything in the world.
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    float reach = 0.0f;
    for (int i = 0; i < 8; ++i) {
      Vector3 corner{(i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(), (i & 4) ? hi.z() : lo.z()};
      reach = std::max(reach, Vector3::Distance(corner, ray.origin));
    }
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
    // Cut only after sorting, so the one hit that remains is the nearest.
    if (!all && !visitor.hits.empty()) visitor.hits.resize(1);
    out.reserve(visitor.hits.size());
    for (auto& entry : visitor.hits) out.push_back(entry.second);
    return out;
  }

  std::optional<Penetration> Penetrate(const ColliderRec& a, const btTransform& frameA, const ColliderRec& b,
                                       const btTransform& frameB) {
    // Temporary objects that are not added to the world, so the test can use poses the colliders
    // do not have and disturbs nothing.
    btCollisionObject oa, ob;
    // The bare shape is used and not a compound, so the child pair hook is not involved and the
    // layer table does not affect the result.
    oa.setCollisionShape(a.shape.get());
    oa.setWorldTransform(frameA * ChildOffset(a));
    ob.setCollisionShape(b.shape.get());
    ob.setWorldTransform(frameB * ChildOffset(b));
    // Keeps the deepest of the reported points. Depth starts at 0 and goes negative, so points
    // that are apart do not replace it.
    struct Deepest : btCollisionWorld::ContactResultCallback {
      const btCollisionObject* first = nullptr;
      btScalar depth = 0;
      btVector3 direction{0, 0, 0};
      btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                               const btCollisionObjectWrapper*, int, int) override {
        // Bullet also reports points a little apart; only overlap counts.
        if (cp.getDistance() < depth) {
          depth = cp.getDistance();
          // Bullet may test the two objects in either order. Its normal points from the second to
          // the first, so it is turned when they were swapped; the result is the direction that
          // moves a out of b.
          direction = w0->getCollisionObject() == first ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        }
        return 0;
      }
    } cb;
    cb.first = &oa;
    world.contactPairTest(&oa, &ob, cb);
    if (!(cb.depth < -PENETRATION_SLOP)) return std::nullopt;
    // Bullet's distance is negative in overlap; the caller gets a positive depth.
    return Penetration{FromBt(cb.direction.normalized()), -cb.depth};
  }
};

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

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
  // Both layers are checked before the table is indexed.
  CheckLayer(layerA, "SetLayerCollision");
  CheckLayer(layerB, "SetLayerCollision");
  uint32_t* m = m_impl->layerMatrix;
  // Setting the present value again returns early, since the work below rebuilds and wakes every
  // body.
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
    if (c.alive && c.ownObject) {
      // Static colliders and triggers are not covered by RebuildBody, so their own objects are
      // removed and added again here.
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
uint32_t PhysicsWorld::LayerCollisionMask(int layer) const {
  CheckLayer(layer, "LayerCollisionMask");
  return m_impl->layerMatrix[layer];
}

void PhysicsWorld::Simulate(float dt) {
  // Zero is refused too, and so is NaN, because the comparison is negated.
  if (!(dt > 0.0f) || !std::isfinite(dt)) throw PhysicsError("Simulate: step must be a positive finite time");
  m_impl->Step(dt);
}
const std::vector<ContactEvent>& PhysicsWorld::StepEvents() const { return m_impl->events; }

// ---- bodies

namespace {
void ValidateBody(const BodySettings& s) {
  CheckFinite(s.position, "body position");
  CheckFinite(s.rotation, "body rotation");
  // The mass must be positive even for a kinematic body: ApplyBodyProperties gives Bullet zero and
  // the stored mass comes into force when the body turns dynamic.
  if (!(s.mass > 0.0f) || !std::isfinite(s.mass)) throw PhysicsError("body mass must be positive and finite");
  CheckNonNegative(s.drag, "body drag");
  CheckNonNegative(s.angularDrag, "body angular drag");
  CheckNonNegative(s.maxAngularVelocity, "body max angular velocity");
  CheckNonNegative(s.sleepThreshold, "body sleep threshold");
}
}  // namespace

BodyId PhysicsWorld::CreateBody(const BodySettings& settings) {
  // Checked before a slot is taken, so a throw leaves the table unchanged.
  ValidateBody(settings);
  auto& impl = *m_impl;
  uint32_t index;
  if (!impl.freeBodies.empty()) {
    index = impl.freeBodies.back();
    impl.freeBodies.pop_back();
  } else {
    index = static_cast<uint32_t>(impl.bodies.size());
    impl.bodies.emplace_back();
  }
  auto& b = impl.bodies[index];
  b.alive = true;
  // Raised before the handle is made: the first body of a slot has generation 1, and the next one
  // in the same slot 2.
  ++b.generation;
  b.s = settings;
  b.colliders.clear();
  // Empty at first; RebuildBody replaces it as soon as a collider is attached.
  b.compound = std::make_unique<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo info(settings.mass, nullptr, b.compound.get());
  info.m_startWorldTransform = ToBt(settings.position, settings.rotation);
  info.m_friction = DEFAULT_FRICTION;
  b.rb = std::make_unique<btRigidBody>(info);
  b.rb->setUserPointer(&impl);
  b.rb->setUserIndex(HOLDER_BODY);
  b.rb->setUserIndex2(static_cast<int>(index));
  // The body's kind and gravity flag must be settled before PutIn, since Bullet sorts the body by
  // them when it is added.
  impl.ApplyBodyProperties(b);
  impl.PutIn(b);
  impl.aabbsDirty = true;
  ++impl.bodyCount;
  return impl.BodyHandle(index);
}

// The colliders survive: each is detached and stays in the world, without a body, at the place
// where it was.
void PhysicsWorld::RemoveBody(BodyId id) {
  auto& impl = *m_impl;
  auto& b = impl.Body(id);
  btTransform frame = b.rb->getWorldTransform();
  // A copy, because the callback below erases from the body's own list.
  std::vector<uint32_t> attached = b.colliders;
  for (uint32_t ci : attached) {
    impl.Rebuild(ci, [&](Impl::ColliderRec& c) {
      // The local pose becomes a world pose: a body at (10, 0, 0) without rotation and a collider
      // at (1, 0, 0) give (11, 0, 0).
      btTransform world = frame * ToBt(c.s.position, c.s.rotation);
      c.s.position = FromBt(world.getOrigin());
      c.s.rotation = FromBt(world.getRotation());
      c.s.body = {};
      auto& list = impl.bodies[id.index].colliders;
      // Taken off the list inside the callback, so that the rebuild which follows makes the body's
      // compound without this collider.
      list.erase(std::remove(list.begin(), list.end(), ci), list.end());
    });
  }
  auto& body = impl.bodies[id.index];
  impl.TakeOut(body);
  // The rigid body points to the compound, so it goes first.
  body.rb.reset();
  body.compound.reset();
  body.alive = false;
  impl.freeBodies.push_back(id.index);
  --impl.bodyCount;
}

bool PhysicsWorld::IsAlive(BodyId body) const { return m_impl->Alive(body); }
size_t PhysicsWorld::BodyCount() const { return m_impl->bodyCount; }

Vector3 PhysicsWorld::GetPosition(BodyId body) const {
  // Read from the rigid body, since the pose in the settings is only the starting one.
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
  // The world inertia depends on the rotation and would otherwise stay that of the old pose.
  b.rb->updateInertiaTensor();
  b.rb->activate(true);
  m_impl->SyncTriggers(b);
}
void PhysicsWorld::SetPosition(BodyId body, Vector3 position) { SetPose(body, position, GetRotation(body)); }
void PhysicsWorld::SetRotation(BodyId body, Quaternion rotation) { SetPose(body, GetPosition(body), rotation); }

void PhysicsWorld::MovePose(BodyId body, Vector3 position, Quaternion rotation) {
  CheckFinite(position, "MovePose position");
  CheckFinite(rotation, "MovePose rotation");
  auto& b = m_impl->Body(body);
  if (!b.s.isKinematic) {
    // A body moved by forces has no pose to sweep from and is simply placed.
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
  b.rb->setAngularVelocity(ToBt(angularVelocity));
  // Applies both the frozen axes and the speed limit, so the value read back can be smaller than
  // the one passed in.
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
    // Bullet divides a force by the mass, so multiplying first makes the effect independent of it:
    // 3 with a mass of 4 is passed on as 12. Forces act in the next step, impulses at once.
    case ForceMode::Acceleration: rb.applyCentralForce(f * b.s.mass); break;
    case ForceMode::Impulse: rb.applyCentralImpulse(f); break;
    // Written straight to the velocity, which bypasses the linear factor that Bullet applies to
    // forces and impulses itself.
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
      btVector3 inv = rb.getInvInertiaDiagLocal();
      // A zero inverse inertia stands for an axis that cannot be turned; it becomes 0 here instead
      // of a division by zero.
      btVector3 inertia(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0, inv.z() > 0 ? 1 / inv.z() : 0);
      // The inertia is diagonal only in the body's own frame, so the torque is turned into that
      // frame, scaled, and turned back.
      btVector3 local = basis.transpose() * t;
      rb.applyTorque(basis * (local * inertia));
      break;
    }
    case ForceMode::Impulse: rb.applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: rb.setAngularVelocity(rb.getAngularVelocity() + t * b.angularFactor); break;
  }
  // Impulse and VelocityChange alter the spin immediately and could exceed the limit before the
  // next step.
  m_impl->MaskVelocities(b);
  rb.activate(true);
}

// Comes from the settings, so a kinematic body reports its stored mass and not the zero that
// Bullet has.
float PhysicsWorld::GetMass(BodyId body) const { return m_impl->Body(body).s.mass; }
void PhysicsWorld::SetMass(BodyId body, float mass) {
  if (!(mass > 0.0f) || !std::isfinite(mass)) throw PhysicsError("SetMass: mass must be positive and finite");
  m_impl->Body(body).s.mass = mass;
  // The inertia depends on the mass; the rebuild works it out again and wakes the body.
  m_impl->RebuildBody(body.index);
}
float PhysicsWorld::GetDrag(BodyId body) const { return m_impl->Body(body).s.drag; }
void PhysicsWorld::SetDrag(BodyId body, float drag) {
  CheckNonNegative(drag, "SetDrag: drag");
  // Nothing to pass to Bullet, since Step reads the drag from the settings each time.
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
  // A body already spinning faster is slowed now and not only after the next step.
  m_impl->MaskVelocities(b);
}
BodyConstraints PhysicsWorld::GetConstraints(BodyId body) const { return m_impl->Body(body).s.constraints; }
void PhysicsWorld::SetConstraints(BodyId body, BodyConstraints constraints) {
  auto& b = m_impl->Body(body);
  b.s.constraints = constraints;
  m_impl->ApplyBodyProperties(b);
  b.rb->activate(true);
}
bool PhysicsWorld::GetUseGravity(BodyId body) const { return m_impl->Body(body).s.useGravity; }
void PhysicsWorld::SetUseGravity(BodyId body, bool useGravity) {
  auto& b = m_impl->Body(body);
  b.s.useGravity = useGravity;
  m_impl->ApplyBodyProperties(b);
  b.rb->activate(true);
}
bool PhysicsWorld::IsKinematic(BodyId body) const { return m_impl->Body(body).s.isKinematic; }
void PhysicsWorld::SetKinematic(BodyId body, bool isKinematic) {
  auto& b = m_impl->Body(body);
  if (b.s.isKinematic == isKinematic) return;
  b.s.isKinematic = isKinematic;
  if (isKinematic) {
    // The old motion must not remain as the velocity of a body that from now on is moved only by
    // poses.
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
  m_impl->ApplyBodyProperties(b);
}
bool PhysicsWorld::IsSleeping(BodyId body) const {
  return m_impl->Body(body).rb->getActivationState() == ISLAND_SLEEPING;
}
void PhysicsWorld::WakeUp(BodyId body) { m_impl->Body(body).rb->activate(true); }
uint64_t PhysicsWorld::GetBodyUserData(BodyId body) const { return m_impl->Body(body).s.userData; }
void PhysicsWorld::SetBodyUserData(BodyId body, uint64_t userData) { m_impl->Body(body).s.userData = userData; }
std::vector<ColliderId> PhysicsWorld::GetBodyColliders(BodyId body) const {
  std::vector<ColliderId> out;
  // In order of attachment, with disabled colliders and triggers included.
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
  // Called for its throw on a dead handle. An empty handle means a static collider.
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
  // Stored normalised, so that SetColliderPose can compare against it exactly.
  c.s.rotation = settings.rotation.normalized();
  c.shape = Impl::MakeShape(settings.shape, c.geometry);
  // The pair hook, the ray visitor and ColliderOf find the record through these two values, so
  // they must be set before the shape enters a compound.
  c.shape->setUserPointer(&impl);
  c.shape->setUserIndex(static_cast<int>(index));
  ++impl.colliderCount;
  if (settings.body) {
    impl.bodies[settings.body.index].colliders.push_back(index);
    impl.RebuildBody(settings.body.index);
  }
  // Covers static colliders and triggers. RebuildBody has passed over a trigger, even one with a
  // body.
  if (c.s.enabled && impl.OwnsObject(c)) impl.PlaceOwn(index);
  return impl.ColliderHandle(index);
}

void PhysicsWorld::RemoveCollider(ColliderId id) {
  auto& impl = *m_impl;
  // Called only to throw on a dead handle before anything changes.
  impl.Collider(id);
  impl.Rebuild(id.index, [&](Impl::ColliderRec& c) {
    if (c.s.body) {
      auto& list = impl.bodies[c.s.body.index].colliders;
      list.erase(std::remove(list.begin(), list.end(), id.index), list.end());
    }
    c.s.enabled = false;  // keeps Rebuild from placing it again
  });
  auto& c = impl.colliders[id.index];
  // Freed only now, when Rebuild has taken it out of every compound.
  c.shape.reset();
  c.alive = false;
  c.s = ColliderSettings{};
  impl.freeColliders.push_back(id.index);
  impl.ForgetPairsOf(id);
  --impl.colliderCount;
}

bool PhysicsWorld::IsAlive(ColliderId collider) const { return m_impl->Alive(collider); }
size_t PhysicsWorld::ColliderCount() const { return m_impl->colliderCount; }

const ColliderSettings& PhysicsWorld::GetColliderSettings(ColliderId collider) const {
  return m_impl->Collider(collider).s;
}

void PhysicsWorld::SetColliderShape(ColliderId collider, const ColliderShape& shape) {
  Impl::ValidateShape(shape);
  auto& impl = *m_impl;
  impl.Collider(collider);
  impl.Rebuild(collider.index, [&](Impl::ColliderRec& c) {
    c.s.shape = shape;
    c.shape = Impl::MakeShape(shape, c.geometry);
    // The new shape starts without these marks and would not be recognised by the ray visitor or
    // the pair hook.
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
  // An exact comparison, so even the smallest change counts, whereas SetPose allows for float
  // noise.
  if (c.s.position.x == position.x && c.s.position.y == position.y && c.s.position.z == position.z &&
      c.s.rotation.x == r.x && c.s.rotation.y == r.y && c.s.rotation.z == r.z && c.s.rotation.w == r.w)
    return;
  if (c.ownObject) {
    // Its own object: just move it.
    c.s.position = position;
    c.s.rotation = r;
    c.ownObject->setWorldTransform(impl.ColliderFrame(c));
    impl.aabbsDirty = true;
    return;
  }
  // A solid on a body is a child of the compound, and moving it changes the body's inertia, so the
  // body is rebuilt.
  impl.Rebuild(collider.index, [&](Impl::ColliderRec& rec) {
    rec.s.position = position;
    rec.s.rotation = r;
  });
}

void PhysicsWorld::SetColliderLayer(ColliderId collider, int layer) {
  CheckLayer(layer, "SetColliderLayer");
  auto& impl = *m_impl;
  if (impl.Collider(collider).s.layer == layer) return;
  impl.Rebuild(collider.index, [&](Impl::ColliderRec& c) { c.s.layer = layer; });
}

void PhysicsWorld::SetColliderTrigger(ColliderId collider, bool isTrigger) {
  auto& impl = *m_impl;
  if (impl.Collider(collider).s.isTrigger == isTrigger) return;
  // The collider changes holder here: out of the body's compound into its own object, or back.
  impl.Rebuild(collider.index, [&](Impl::ColliderRec& c) { c.s.isTrigger = isTrigger; });
}

void PhysicsWorld::SetColliderEnabled(ColliderId collider, bool enabled) {
  auto& impl = *m_impl;
  if (impl.Collider(collider).s.enabled == enabled) return;
  impl.Rebuild(collider.index, [&](Impl::ColliderRec& c) { c.s.enabled = enabled; });
  // Disabling ends the contacts without Exit events; enabled again while touching, the pair begins
  // with a new Enter.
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
  if (body) impl.Body(body);
  impl.Rebuild(collider.index, [&](Impl::ColliderRec& c) {
    if (c.s.body) {
      // The collider must leave the old list before it is added to the new one, or attaching it to
      // the same body again would list it twice.
      auto& list = impl.bodies[c.s.body.index].colliders;
      list.erase(std::remove(list.begin(), list.end(), collider.index), list.end());
    }
    // With an empty body the collider becomes static and the given pose is one in world space;
    // otherwise it is relative to the body.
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
Bounds PhysicsWorld::GetColliderBounds(ColliderId collider) const {
  const auto& c = m_impl->Collider(collider);
  btTransform frame = m_impl->ColliderFrame(c) * m_impl->ChildOffset(c);
  btVector3 lo, hi;
  if (c.geometry.sphere) {
    btVector3 r(c.geometry.radius, c.geometry.radius, c.geometry.radius);
    lo = frame.getOrigin() - r;
    hi = frame.getOrigin() + r;
  } else {
    // The value for a shape without corners: an empty box at its origin.
    lo = hi = frame.getOrigin();
    for (size_t i = 0; i < c.geometry.vertices.size(); ++i) {
      btVector3 p = frame * c.geometry.vertices[i];
      // The first corner replaces that starting value; otherwise the origin would count as a point
      // of the shape, and a hull lying away from it would get bounds that are too large.
      if (i == 0) lo = hi = p;
      lo.setMin(p);
      hi.setMax(p);
    }
  }
  Bounds b;
  b.SetMinMax(FromBt(lo), FromBt(hi));
  return b;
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
  // A collider does not overlap itself. The handles are looked up first, so a dead one throws even
  // here.
  if (a == b) return std::nullopt;
  return m_impl->Penetrate(ca, m_impl->ColliderFrame(ca), cb, m_impl->ColliderFrame(cb));
}

std::optional<Penetration> PhysicsWorld::ComputePenetration(ColliderId a, Vector3 positionA, Quaternion rotationA,
                                                            ColliderId b, Vector3 positionB,
                                                            Quaternion rotationB) const {
  CheckFinite(positionA, "ComputePenetration position");
  CheckFinite(positionB, "ComputePenetration position");
  CheckFinite(rotationA, "ComputePenetration rotation");
  CheckFinite(rotationB, "ComputePenetration rotation");
  const auto& ca = m_impl->Collider(a);
  const auto& cb = m_impl->Collider(b);
  // The poses given stand for the collider frames, in world space also for a collider on a body;
  // Penetrate adds the scaled centre itself.
  return m_impl->Penetrate(ca, ToBt(positionA, rotationA), cb, ToBt(positionB, rotationB));
}

}  // namespace Engine
