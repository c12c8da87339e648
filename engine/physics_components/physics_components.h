#pragma once
// Rigid bodies and colliders as components, over the physics world.
//
// A Rigidbody owns one body; a Collider owns one shape, attached to the nearest enabled
// Rigidbody among its object and parents, or static when there is none. Each fixed step,
// after FixedUpdate, transforms that game code moved are copied to the physics (teleports),
// the world steps, and the bodies' poses are written back to their transforms. Queries copy
// moved transforms first, so a ray sees objects moved since the last step.

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/loop/application.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/physics/physics_world.h"

namespace Engine {

class Rigidbody;
class Collider;

struct Collision {
  Collider* collider = nullptr;  // the other collider
  Rigidbody* rigidbody = nullptr;
  Vector3 point;
  Vector3 normal;
  float impulse = 0.0f;
};

/// Components that want contact notifications implement this as well.
class CollisionListener {
 public:
  virtual ~CollisionListener() = default;
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider*) {}
  virtual void OnTriggerStay(Collider*) {}
  virtual void OnTriggerExit(Collider*) {}
};

struct RaycastHitInfo {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  Vector3 point;
  Vector3 normal;
  float distance = 0.0f;
  /// The rigid body's transform when the collider belongs to one, else the collider's.
  Transform* transform() const;
};

class Rigidbody : public Behaviour {
 public:
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  float maxAngularVelocity = 7.0f;
  bool useGravity = true;
  bool isKinematic = false;
  bool canSleep = true;
  BodyConstraints constraints = BodyConstraints::None;

  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 w);
  void AddForce(Vector3 f, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 t, ForceMode mode = ForceMode::Force);
  void SetMaxAngularVelocity(float w);
  void SetConstraints(BodyConstraints c);
  void SetKinematic(bool k);
  void WakeUp();
  bool IsSleeping() const;
  Vector3 position() const;
  Quaternion rotation() const;
  /// Moves a kinematic body through the next step (others are teleported).
  void MovePosition(Vector3 p);
  void MoveRotation(Quaternion q);
  BodyId bodyId() const { return m_body; }

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<Rigidbody>& t);

 private:
  friend class PhysicsSystem;
  BodyId m_body;
  uint64_t m_syncedVersion = 0;
};

class Collider : public Behaviour {
 public:
  bool isTrigger = false;
  Vector3 center;

  Rigidbody* attachedRigidbody() const { return m_rigidbody.get(); }
  Bounds bounds() const;
  ColliderId colliderId() const { return m_collider; }
  /// Overlap with another collider at the current poses; only true interpenetration counts.
  std::optional<Penetration> ComputePenetration(const Collider& other) const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  virtual ColliderShape Shape() const = 0;

 private:
  friend class PhysicsSystem;
  ColliderId m_collider;
  Ref<Rigidbody> m_rigidbody;
  uint64_t m_syncedVersion = 0;
  ColliderShape m_syncedShape;
  bool m_syncedTrigger = false;
  int m_syncedLayer = -1;
};

class BoxCollider : public Collider {
 public:
  Vector3 size{1, 1, 1};
  static void Reflect(TypeBuilder<BoxCollider>& t);

 protected:
  ColliderShape Shape() const override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  static void Reflect(TypeBuilder<SphereCollider>& t);

 protected:
  ColliderShape Shape() const override;
};

/// A convex hull of points (the mesh's vertices).
class MeshCollider : public Collider {
 public:
  std::vector<Vector3> points;
  static void Reflect(TypeBuilder<MeshCollider>& t);

 protected:
  ColliderShape Shape() const override;
};

class PhysicsSystem : public EngineSystem {
 public:
  static PhysicsSystem& Get();
  PhysicsWorld& world() { return *m_world; }

  void FixedStep(float dt) override;
  /// Copies transforms moved since the last step into the physics, and colliders' shapes,
  /// trigger flags and layers changed since then.
  void SyncTransforms();
  /// A fresh world, with nothing in it (tests).
  void Reset();

  Collider* FindCollider(uint64_t userData) const;
  Rigidbody* FindBody(uint64_t userData) const;

 private:
  friend class Rigidbody;
  friend class Collider;
  PhysicsSystem();
  void Register(Rigidbody* b);
  void Unregister(Rigidbody* b);
  void Register(Collider* c);
  void Unregister(Collider* c);
  void AttachToBody(Collider* c);
  void ReattachCollidersUnder(Transform* t);
  void SyncColliderSettings(Collider* c, bool moved);
  void Dispatch();

  std::unique_ptr<PhysicsWorld> m_world;
  std::unordered_map<uint64_t, Ref<Rigidbody>> m_bodies;
  std::unordered_map<uint64_t, Ref<Collider>> m_colliders;
};

/// Scene queries, with layer masks.
class Physics {
 public:
  static std::optional<RaycastHitInfo> Raycast(const Ray& ray, float maxDistance = Mathf::Infinity,
                                               int layerMask = static_cast<int>(DEFAULT_RAYCAST_LAYERS),
                                               QueryTriggers triggers = QueryTriggers::UseGlobal);
  /// Every hit along the ray, nearest first.
  static std::vector<RaycastHitInfo> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                                int layerMask = static_cast<int>(DEFAULT_RAYCAST_LAYERS),
                                                QueryTriggers triggers = QueryTriggers::UseGlobal);
  static void SetGravity(Vector3 g) { PhysicsSystem::Get().world().SetGravity(g); }
};

void RegisterPhysicsTypes(TypeRegistry& r);

}  // namespace Engine
