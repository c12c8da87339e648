#pragma once
// Rigid-body physics: bodies, colliders, layers, ray casts, penetration tests and contact
// notifications, addressed through small handles. Nothing here knows about game objects; the
// component layer keeps one body per rigid body and one collider per collider component and
// copies poses between them and the transforms.
//
// Conventions
// - Layers are indices 0..31; masks are bit sets of them (bit i = layer i).
// - A collider is static (world pose) or attached to a body (pose local to the body). Its shape
//   is given in the collider's own frame and then scaled by `scale`, as an object's lossy scale
//   would scale it: the centre is scaled too, a sphere takes the largest scale component.
// - A body's centre of mass is its origin; its inertia comes from the bounding box of its solid
//   colliders (a body without colliders has that of a sphere of diameter 1).
// - Freezing works on world axes.
// - Forces and torques (Force, Acceleration) are accumulated and applied in the next step;
//   Impulse and VelocityChange change the velocity at once. Every velocity written is masked by
//   the frozen axes and, for angular velocity, clamped to the body's maximum.
// - Every push (velocity, force, pose) wakes the body. Kinematic bodies ignore velocities and
//   forces; they move only by their pose.
// - Contacts and trigger overlaps are gathered after each step and reported as enter, stay and
//   exit. A pair whose collider is removed ends silently, without an exit.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/base/math.h"

namespace Engine {

inline constexpr int PHYSICS_LAYER_COUNT = 32;
inline constexpr uint32_t ALL_LAYERS = 0xFFFFFFFFu;
/// Every layer but layer 2, the layer ray casts skip by default.
inline constexpr uint32_t DEFAULT_RAYCAST_LAYERS = ~(1u << 2);

/// Handle of a body: an index plus a generation, so a removed body's handle stops being alive.
struct BodyId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 is never issued: a default handle is "none"
  explicit operator bool() const { return generation != 0; }
  friend bool operator==(BodyId, BodyId) = default;
};

struct ColliderId {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
  friend bool operator==(ColliderId, ColliderId) = default;
  friend bool operator<(ColliderId a, ColliderId b) {
    return a.index != b.index ? a.index < b.index : a.generation < b.generation;
  }
};

/// Per-axis freezing, combinable with |.
enum class BodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr BodyConstraints operator|(BodyConstraints a, BodyConstraints b) {
  return static_cast<BodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasFlag(BodyConstraints set, BodyConstraints flag) {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag);
}

enum class ForceMode {
  Force,           // mass-dependent, over the next step
  Acceleration,    // mass-independent, over the next step
  Impulse,         // mass-dependent, at once
  VelocityChange,  // mass- and inertia-independent, at once
};

/// Whether a query reports trigger colliders.
enum class QueryTriggers { UseGlobal, Ignore, Collide };

struct BodySettings {
  Vector3 position;
  Quaternion rotation;
  float mass = 1.0f;
  float drag = 0.0f;          // per second: v *= max(0, 1 - drag * dt) each step
  float angularDrag = 0.05f;  // the same on angular velocity
  float maxAngularVelocity = 7.0f;  // radians per second
  BodyConstraints constraints = BodyConstraints::None;
  bool useGravity = true;
  bool isKinematic = false;
  /// A body at rest for two seconds sleeps unless this is false.
  bool canSleep = true;
  /// Mass-normalised kinetic energy below which a body counts as at rest.
  float sleepThreshold = 0.005f;
  uint64_t userData = 0;
};

enum class ColliderShapeType { Box, Sphere, ConvexMesh };

struct ColliderShape {
  ColliderShapeType type = ColliderShapeType::Box;
  Vector3 center;
  Vector3 size{1, 1, 1};       // box
  float radius = 0.5f;         // sphere
  std::vector<Vector3> points;  // convex mesh: its hull is used
  Vector3 scale{1, 1, 1};

  static ColliderShape Box(Vector3 size, Vector3 center = {});
  static ColliderShape Sphere(float radius, Vector3 center = {});
  static ColliderShape ConvexMesh(std::vector<Vector3> points, Vector3 center = {});
  friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

struct ColliderSettings {
  ColliderShape shape;
  /// The body it belongs to; none makes a static collider.
  BodyId body;
  /// Local to the body when attached, world pose when static.
  Vector3 position;
  Quaternion rotation;
  int layer = 0;
  bool isTrigger = false;
  bool enabled = true;
  uint64_t userData = 0;
};

struct RaycastHit {
  ColliderId collider;
  BodyId body;  // none for a static collider
  uint64_t colliderUserData = 0;
  uint64_t bodyUserData = 0;
  Vector3 point;
  Vector3 normal;
  float distance = 0.0f;
};

struct Penetration {
  /// Moving the first collider by direction * distance separates the two.
  Vector3 direction;
  float distance = 0.0f;
};

enum class ContactPhase { Enter, Stay, Exit };

/// One collision or trigger pair in one step. For a trigger pair, `a` is the trigger (the lower
/// handle when both are). Point, normal and impulse are those of the deepest contact point
/// (zero on exit); the normal points from b towards a.
struct ContactEvent {
  ContactPhase phase = ContactPhase::Enter;
  bool isTrigger = false;
  ColliderId a, b;
  BodyId bodyA, bodyB;
  uint64_t userDataA = 0, userDataB = 0;
  Vector3 point;
  Vector3 normal;
  float separation = 0.0f;
  float impulse = 0.0f;
};

struct PhysicsSettings {
  Vector3 gravity{0.0f, -9.81f, 0.0f};
  bool queriesHitTriggers = true;
  /// A contact point counts as touching while closer than this (a little slack keeps resting
  /// contacts from flickering between enter and exit).
  float contactOffset = 0.01f;
};

/// Thrown for bad arguments: a handle that is not alive, a layer outside 0..31, a shape or a
/// body value that cannot be simulated. The message names what was wrong.
class PhysicsError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(const PhysicsSettings& settings = {});
  ~PhysicsWorld();
  PhysicsWorld(PhysicsWorld&&) noexcept;
  PhysicsWorld& operator=(PhysicsWorld&&) noexcept;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // World
  void SetGravity(Vector3 g);
  Vector3 Gravity() const;
  void SetQueriesHitTriggers(bool v);
  bool QueriesHitTriggers() const;
  void SetLayerCollision(int layerA, int layerB, bool collide);
  bool GetLayerCollision(int layerA, int layerB) const;
  /// The layers that `layer` collides with.
  uint32_t LayerCollisionMask(int layer) const;

  /// One fixed step of `dt` seconds; afterwards StepEvents() holds the step's contacts.
  void Simulate(float dt);
  /// Contacts and trigger overlaps of the last step: enters, then stays, then exits, each in
  /// collider order. Handles in it may have died since; test them with IsAlive.
  const std::vector<ContactEvent>& StepEvents() const;

  // Bodies
  BodyId CreateBody(const BodySettings& settings);
  /// Its colliders stay, as static colliders where they are now.
  void RemoveBody(BodyId body);
  bool IsAlive(BodyId body) const;
  size_t BodyCount() const;

  Vector3 GetPosition(BodyId body) const;
  Quaternion GetRotation(BodyId body) const;
  /// Teleports; does nothing when the pose is already the given one (so it does not wake).
  void SetPose(BodyId body, Vector3 position, Quaternion rotation);
  void SetPosition(BodyId body, Vector3 position);
  void SetRotation(BodyId body, Quaternion rotation);
  /// A kinematic body travels to the pose during the next step, so what it touches sees its
  /// velocity; a dynamic body is teleported.
  void MovePose(BodyId body, Vector3 position, Quaternion rotation);

  Vector3 GetVelocity(BodyId body) const;
  void SetVelocity(BodyId body, Vector3 velocity);
  /// Radians per second, world space.
  Vector3 GetAngularVelocity(BodyId body) const;
  void SetAngularVelocity(BodyId body, Vector3 angularVelocity);
  void AddForce(BodyId body, Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(BodyId body, Vector3 torque, ForceMode mode = ForceMode::Force);

  float GetMass(BodyId body) const;
  void SetMass(BodyId body, float mass);
  float GetDrag(BodyId body) const;
  void SetDrag(BodyId body, float drag);
  float GetAngularDrag(BodyId body) const;
  void SetAngularDrag(BodyId body, float angularDrag);
  float GetMaxAngularVelocity(BodyId body) const;
  void SetMaxAngularVelocity(BodyId body, float maxAngularVelocity);
  BodyConstraints GetConstraints(BodyId body) const;
  void SetConstraints(BodyId body, BodyConstraints constraints);
  bool GetUseGravity(BodyId body) const;
  void SetUseGravity(BodyId body, bool useGravity);
  bool IsKinematic(BodyId body) const;
  void SetKinematic(BodyId body, bool isKinematic);
  bool GetCanSleep(BodyId body) const;
  void SetCanSleep(BodyId body, bool canSleep);
  bool IsSleeping(BodyId body) const;
  void WakeUp(BodyId body);
  uint64_t GetBodyUserData(BodyId body) const;
  void SetBodyUserData(BodyId body, uint64_t userData);
  /// Attached colliders, in the order they were attached.
  std::vector<ColliderId> GetBodyColliders(BodyId body) const;

  // Colliders
  ColliderId CreateCollider(const ColliderSettings& settings);
  void RemoveCollider(ColliderId collider);
  bool IsAlive(ColliderId collider) const;
  size_t ColliderCount() const;

  /// Current settings; position and rotation are local to the body when attached.
  const ColliderSettings& GetColliderSettings(ColliderId collider) const;
  void SetColliderShape(ColliderId collider, const ColliderShape& shape);
  /// Local to the body when attached, world pose when static. No-op when unchanged.
  void SetColliderPose(ColliderId collider, Vector3 position, Quaternion rotation);
  void SetColliderLayer(ColliderId collider, int layer);
  void SetColliderTrigger(ColliderId collider, bool isTrigger);
  void SetColliderEnabled(ColliderId collider, bool enabled);
  void SetColliderUserData(ColliderId collider, uint64_t userData);
  /// Moves a collider onto `body` (none: makes it static) with the given local (or world) pose.
  void AttachCollider(ColliderId collider, BodyId body, Vector3 position, Quaternion rotation);
  /// World pose of the collider's frame (before its shape's centre is applied).
  Vector3 GetColliderWorldPosition(ColliderId collider) const;
  Quaternion GetColliderWorldRotation(ColliderId collider) const;
  /// World-space bounds of the collider's shape.
  Bounds GetColliderBounds(ColliderId collider) const;

  // Queries (they see poses set since the last step)
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = Mathf::Infinity,
                                    uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
                                    QueryTriggers triggers = QueryTriggers::UseGlobal) const;
  /// One hit per collider, nearest first.
  std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                     uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
                                     QueryTriggers triggers = QueryTriggers::UseGlobal) const;
  /// Overlap of two colliders at their current poses, ignoring layers, triggers and enabled
  /// flags; empty unless they truly interpenetrate (touching, within 1e-5, is no overlap).
  std::optional<Penetration> ComputePenetration(ColliderId a, ColliderId b) const;
  /// The same with the colliders' frames placed at the given world poses.
  std::optional<Penetration> ComputePenetration(ColliderId a, Vector3 positionA, Quaternion rotationA,
                                                ColliderId b, Vector3 positionB,
                                                Quaternion rotationB) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace Engine
