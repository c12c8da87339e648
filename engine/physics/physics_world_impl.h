#pragma once
// The physics world's inside, shared by this folder's files only: the conversions between
// our value types and Bullet's, and the records the handles point at. Bodies and shapes are in
// physics_world_bodies.cpp, pair filtering and contact events in physics_world_contacts.cpp,
// rays and penetration in physics_world_queries.cpp, the world and its step in
// physics_world_step.cpp.

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/physics_world.h"

namespace Engine {

namespace PhysicsInternal {

// Every collision object of a world is a compound: a body holds its solid colliders, and a
// static collider or a trigger holds itself alone. The child index of a contact point or ray hit
// then always names the collider, and per-collider layers can be filtered per child pair.
inline constexpr int HOLDER_BODY = 1;
inline constexpr int HOLDER_COLLIDER = 2;

inline constexpr float DEFAULT_FRICTION = 0.6f;
// Shapes that merely touch come out a few ulps deep; that is not overlap.
inline constexpr btScalar PENETRATION_SLOP = 1e-5f;
inline constexpr btScalar HULL_MARGIN = 0.04f;
// A body without solid colliders gets the inertia of a solid sphere of this radius.
inline constexpr float FALLBACK_INERTIA_RADIUS = 0.5f;

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(Vector3 p, Quaternion q) { return btTransform(ToBt(q.normalized()), ToBt(p)); }

inline bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(Quaternion q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
         (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w) > 1e-12f;
}

inline uint32_t LayerBit(int layer) { return 1u << static_cast<uint32_t>(layer); }

inline void CheckLayer(int layer, const char* what) {
  if (layer < 0 || layer >= PHYSICS_LAYER_COUNT)
    throw PhysicsError(std::string(what) + ": layer " + std::to_string(layer) + " is outside 0..31");
}
inline void CheckFinite(Vector3 v, const char* what) {
  if (!Finite(v)) throw PhysicsError(std::string(what) + ": value is not finite");
}
inline void CheckFinite(Quaternion q, const char* what) {
  if (!Finite(q)) throw PhysicsError(std::string(what) + ": rotation is not finite or has zero length");
}
inline void CheckNonNegative(float v, const char* what) {
  if (!(v >= 0.0f) || !std::isfinite(v)) throw PhysicsError(std::string(what) + " must be finite and not negative");
}

inline Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

inline btVector3 FactorOf(BodyConstraints c, BodyConstraints fx, BodyConstraints fy, BodyConstraints fz) {
  return {HasFlag(c, fx) ? 0.0f : 1.0f, HasFlag(c, fy) ? 0.0f : 1.0f, HasFlag(c, fz) ? 0.0f : 1.0f};
}

// Equal up to float noise (a pose read back and written again must not count as a move).
inline bool SamePose(const btTransform& t, Vector3 p, Quaternion q) {
  Vector3 o = FromBt(t.getOrigin());
  for (int i = 0; i < 3; ++i)
    if (std::fabs(o[i] - p[i]) > 1e-6f * std::max(1.0f, std::fabs(p[i]))) return false;
  Quaternion r = FromBt(t.getRotation());
  float sign = Quaternion::Dot(r, q) < 0.0f ? -1.0f : 1.0f;
  return std::fabs(r.x - sign * q.x) <= 1e-6f && std::fabs(r.y - sign * q.y) <= 1e-6f &&
         std::fabs(r.z - sign * q.z) <= 1e-6f && std::fabs(r.w - sign * q.w) <= 1e-6f;
}

}  // namespace PhysicsInternal

using namespace PhysicsInternal;

struct PhysicsWorld::Impl {
  struct BodyRec {
    uint32_t generation = 0;
    bool alive = false;
    BodySettings s;  // pose fields are not kept current; the rigid body is the truth
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    std::vector<uint32_t> colliders;
    uint32_t layerBits = 0;  // layers of its solid colliders
    bool inWorld = false;
    btVector3 linearFactor{1, 1, 1};
    btVector3 angularFactor{1, 1, 1};
  };
  // Exact geometry in the shape's own frame, for rays and bounds: Bullet's convex ray cast stops
  // up to a centimetre short, and its bounds carry margins.
  struct Geometry {
    bool sphere = false;
    btScalar radius = 0;
    std::vector<btVector4> planes;     // outward normal and offset: n.x <= w inside
    std::vector<btVector3> vertices;  // corners, for bounds
  };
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
  struct PairKey {
    ColliderId first, second;
    friend bool operator<(const PairKey& a, const PairKey& b) {
      return a.first < b.first || (!(b.first < a.first) && a.second < b.second);
    }
  };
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
      return impl->NeedsPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                             static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
  };
  PhysicsSettings settings;
  uint32_t layerMatrix[PHYSICS_LAYER_COUNT];
  PairFilter filter;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<BodyRec> bodies;
  std::vector<uint32_t> freeBodies;
  std::vector<ColliderRec> colliders;
  std::vector<uint32_t> freeColliders;
  size_t bodyCount = 0, colliderCount = 0;

  bool aabbsDirty = true;
  std::map<PairKey, bool> previousPairs;  // value: is a trigger pair
  std::vector<ContactEvent> events;
  explicit Impl(const PhysicsSettings& s);
  ~Impl();
  static bool ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b);

  // ---- handles

  BodyRec& Body(BodyId id);
  ColliderRec& Collider(ColliderId id);
  bool Alive(BodyId id) const;
  bool Alive(ColliderId id) const;
  BodyId BodyHandle(uint32_t index) const { return {index, bodies[index].generation}; }
  ColliderId ColliderHandle(uint32_t index) const { return {index, colliders[index].generation}; }

  // ---- pair filtering

  struct HolderInfo {
    int body = -1;  // body index, -1 when static
    bool dynamic = false;
    bool trigger = false;
    uint32_t layerBits = 0;
  };
  HolderInfo Info(const btCollisionObject* o) const;
  bool LayersMeet(uint32_t bitsA, uint32_t bitsB) const;
  bool NeedsPair(const btCollisionObject* a, const btCollisionObject* b) const;

  // ---- shapes

  btTransform ChildOffset(const ColliderRec& c) const;
  static void ValidateShape(const ColliderShape& s);
  static void BoxGeometry(Geometry& g, btVector3 h);
  static void HullGeometry(Geometry& g, const btConvexHullComputer& hull);
  static std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s, Geometry& g);

  // ---- placing holders in the world

  btTransform ColliderFrame(const ColliderRec& c) const;

  // Builds the collider's own collision object when it is static or a trigger.
  void PlaceOwn(uint32_t index);
  void UnplaceOwn(ColliderRec& c);
  bool OwnsObject(const ColliderRec& c) const { return !c.s.body || c.s.isTrigger; }

  void ApplyBodyProperties(BodyRec& b);
  void MaskVelocities(BodyRec& b);

  // Rebuilds a body's compound and mass from its colliders; the body leaves the world meanwhile
  // so that Bullet drops every cached pair and manifold that points at old child shapes.
  void TakeOut(BodyRec& b);
  void PutIn(BodyRec& b);
  void RebuildBody(uint32_t index);
  void SyncTriggers(BodyRec& b);

  // Takes a collider out of whatever holds it, runs `change`, then puts it back. Nothing that
  // Bullet holds may point at the collider's shape while `change` runs.
  template <typename F>
  void Rebuild(uint32_t index, F&& change) {
    ColliderRec& c = colliders[index];
    BodyId oldBody = c.s.body;
    UnplaceOwn(c);
    if (oldBody) TakeOut(bodies[oldBody.index]);
    change(c);
    ColliderRec& after = colliders[index];
    if (oldBody) RebuildBody(oldBody.index);
    if (after.s.body && after.s.body != oldBody) RebuildBody(after.s.body.index);
    if (after.s.enabled && OwnsObject(after)) PlaceOwn(index);
    aabbsDirty = true;
  }

  void ForgetPairsOf(ColliderId id);

  // ---- stepping and contacts

  void Step(float dt);
  ColliderId ColliderOf(const btCollisionObject* o, int childIndex) const;
  void GatherEvents();

  // ---- queries

  void EnsureAabbs();

  // Entry distance of a ray (local frame, unit direction) into a shape, or a negative value.
  // A ray that starts inside a shape does not hit it.
  static btScalar RayEntry(const Geometry& g, const btVector3& o, const btVector3& d, btScalar length,
                           btVector3& normal);

  // Collects the hits of a ray among the holders the broadphase passes it.
  struct RayVisitor;
  std::vector<RaycastHit> Cast(const Ray& ray, float maxDistance, uint32_t mask, QueryTriggers triggers, bool all);

  std::optional<Penetration> Penetrate(const ColliderRec& a, const btTransform& frameA, const ColliderRec& b,
                                       const btTransform& frameB);
};

}  // namespace Engine
