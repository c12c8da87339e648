// The physics wrapper against plain Bullet on a board like the game's: wheels held in place that
// turn about z, each a hub and eight blades, standing before a row of pillars. Each benchmark
// times both sides in the same run and reports ours / Bullet as "ratio".

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/physics_world.h"

using namespace Engine;

namespace {

// Builds one board twice, as OurBoard through PhysicsWorld and as BulletBoard straight on Bullet,
// and gives both the same kind of work. Positions come from two shared functions, but shapes,
// limits and freezes are written out in each board and must be changed together. Each benchmark
// hands Compare two lambdas, which it runs in turn in each pass. The ray benchmarks leave the
// boards as built, while the step benchmark carries the wheels' spin on from pass to pass.
constexpr int WHEELS = 30;
constexpr int BLADES = 8;
constexpr float DT = 0.02f;

// Ten wheels to a row, 3 apart, with rows 4 apart: wheel 17 is column 7 of row 1, at (21, 4, 0).
Vector3 WheelPosition(int i) { return {static_cast<float>(i % 10) * 3.0f, static_cast<float>(i / 10) * 4.0f, 0.0f}; }
// Blade centres lie on a unit circle about the hub: blade 2 has the angle pi / 2 and so sits at
// (0, 1, 0).
Vector3 BladeOffset(int b) {
  float a = static_cast<float>(b) * 2.0f * Mathf::PI / BLADES;
  return {std::cos(a), std::sin(a), 0.0f};
}

struct OurBoard {
  PhysicsWorld world;
  std::vector<BodyId> wheels;
  OurBoard() {
    for (int i = 0; i < WHEELS; ++i) {
      BodySettings s;
      s.position = WheelPosition(i);
      s.useGravity = false;
      s.canSleep = false;
      s.maxAngularVelocity = 10;
      s.constraints = BodyConstraints::FreezePosition | BodyConstraints::FreezeRotationX | BodyConstraints::FreezeRotationY;
      BodyId w = world.CreateBody(s);
      ColliderSettings hub;
      hub.shape = ColliderShape::Sphere(0.4f);
      hub.body = w;
      hub.layer = 12;
      world.CreateCollider(hub);
      for (int b = 0; b < BLADES; ++b) {
        ColliderSettings blade;
        // Full side lengths; the Bullet board gives the same box as half extents, 0.1, 0.3 and
        // 0.25.
        blade.shape = ColliderShape::Box({0.2f, 0.6f, 0.5f});
        blade.body = w;
        blade.position = BladeOffset(b);
        blade.layer = 13;
        world.CreateCollider(blade);
      }
      wheels.push_back(w);
      ColliderSettings pillar;
      pillar.shape = ColliderShape::Box({1, 1, 1});
      // No body is set for the pillar, so this is a place in the world, unlike the blade's offset
      // from its wheel.
      pillar.position = WheelPosition(i) + Vector3(0, 0, 2);
      world.CreateCollider(pillar);
    }
  }
};

struct BulletBoard {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  // Takes pointers to the four members above, so it has to be declared after them; it is then also
  // destroyed before them.
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  // Declared after shapes so that the objects, which point to their shapes, are destroyed first.
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<btRigidBody*> wheels;

  // A compound doesn't own its children, so parents and children alike are kept in shapes. The raw
  // pointer stays good when the vector grows, as only the unique_ptrs move.
  btCompoundShape* Compound() {
    auto c = std::make_unique<btCompoundShape>();
    btCompoundShape* raw = c.get();
    shapes.push_back(std::move(c));
    return raw;
  }
  btCollisionShape* Keep(std::unique_ptr<btCollisionShape> s) {
    shapes.push_back(std::move(s));
    return shapes.back().get();
  }
  BulletBoard() {
    world.setGravity(btVector3(0, 0, 0));
    for (int i = 0; i < WHEELS; ++i) {
      Vector3 p = WheelPosition(i);
      btCompoundShape* wheel = Compound();
      wheel->addChildShape(btTransform::getIdentity(), Keep(std::make_unique<btSphereShape>(0.4f)));
      for (int b = 0; b < BLADES; ++b) {
        Vector3 o = BladeOffset(b);
        wheel->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(o.x, o.y, o.z)),
                             Keep(std::make_unique<btBoxShape>(btVector3(0.1f, 0.3f, 0.25f))));
      }
      btVector3 inertia;
      wheel->calculateLocalInertia(1, inertia);
      // Mass 1 makes the wheel dynamic. There is no motion state, so the start position goes in
      // through the info.
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, wheel, inertia);
      info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
      auto body = std::make_unique<btRigidBody>(info);
      // These two factors match the frozen position and the frozen x and y rotation of our wheels,
      // leaving only spin about z.
      body->setLinearFactor(btVector3(0, 0, 0));
      body->setAngularFactor(btVector3(0, 0, 1));
      // Matches canSleep = false: a wheel put to sleep would drop out of the step and make the
      // Bullet side cheaper.
      body->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(body.get());
      wheels.push_back(body.get());
      objects.push_back(std::move(body));

      btCompoundShape* pillar = Compound();
      pillar->addChildShape(btTransform::getIdentity(), Keep(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f))));
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(pillar);
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z + 2)));
      world.addCollisionObject(o.get());
      objects.push_back(std::move(o));
    }
    world.updateAabbs();
  }
  ~BulletBoard() {
    // The world holds plain pointers and outlives the objects vector, so each object is taken out
    // before it is freed.
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
};

using Clock = std::chrono::steady_clock;

// The reading t1 ends one side and starts the other. The benchmark's own time covers both sides,
// so only the ratio compares them. It divides the summed times: 3 ms of ours against 2 ms of
// Bullet gives 1.5.
template <typename A, typename B>
void Compare(benchmark::State& state, A&& ours, B&& bullet) {
  double oursSeconds = 0, bulletSeconds = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    ours();
    auto t1 = Clock::now();
    bullet();
    auto t2 = Clock::now();
    oursSeconds += std::chrono::duration<double>(t1 - t0).count();
    bulletSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = oursSeconds / bulletSeconds;
}

// One ray per wheel from the camera side along +z, as a drag pick does.
void BM_RaycastNearest(benchmark::State& state) {
  OurBoard ours;
  BulletBoard bullet;
  Compare(
      state,
      [&] {
        for (int i = 0; i < WHEELS; ++i) {
          Vector3 p = WheelPosition(i);
          // The mask lets through layer 13 alone, the blades; the Bullet ray below has no such
          // filter and also tests hubs and pillars.
          benchmark::DoNotOptimize(ours.world.Raycast(Ray(p + Vector3(0.9f, 0.1f, -10), {0, 0, 1}), 1000, 1u << 13));
        }
      },
      [&] {
        for (int i = 0; i < WHEELS; ++i) {
          Vector3 p = WheelPosition(i);
          // Bullet takes end points instead of a direction and length: from z - 10, a ray of 1000
          // ends at z + 990.
          btVector3 from(p.x + 0.9f, p.y + 0.1f, p.z - 10), to(p.x + 0.9f, p.y + 0.1f, p.z + 990);
          btCollisionWorld::ClosestRayResultCallback cb(from, to);
          bullet.world.rayTest(from, to, cb);
          benchmark::DoNotOptimize(cb.m_closestHitFraction);
        }
      });
}
BENCHMARK(BM_RaycastNearest);

// All hits along +z through a wheel and its pillar, as a drop does; ours also sorts them.
void BM_RaycastAll(benchmark::State& state) {
  OurBoard ours;
  BulletBoard bullet;
  Compare(
      state,
      [&] {
        for (int i = 0; i < WHEELS; ++i) {
          Vector3 p = WheelPosition(i);
          benchmark::DoNotOptimize(ours.world.RaycastAll(Ray(p + Vector3(0.9f, 0.1f, -1.5f), {0, 0, 1}), 100, ALL_LAYERS));
        }
      },
      [&] {
        for (int i = 0; i < WHEELS; ++i) {
          Vector3 p = WheelPosition(i);
          btVector3 from(p.x + 0.9f, p.y + 0.1f, p.z - 1.5f), to(p.x + 0.9f, p.y + 0.1f, p.z + 98.5f);
          btCollisionWorld::AllHitsRayResultCallback cb(from, to);
          bullet.world.rayTest(from, to, cb);
          benchmark::DoNotOptimize(cb.m_hitFractions.size());
        }
      });
}
BENCHMARK(BM_RaycastAll);

// One fixed step with every wheel pushed, including our drag, clamps and contact gathering.
void BM_SimulateBoard(benchmark::State& state) {
  OurBoard ours;
  BulletBoard bullet;
  Compare(
      state,
      [&] {
        // VelocityChange adds 0.5 to the spin whatever the inertia, which the Bullet side does by
        // hand.
        for (BodyId w : ours.wheels) ours.world.AddTorque(w, {0, 0, 0.5f}, ForceMode::VelocityChange);
        ours.world.Simulate(DT);
      },
      [&] {
        for (btRigidBody* w : bullet.wheels) {
          btVector3 v = w->getAngularVelocity() + btVector3(0, 0, 0.5f);
          // Stands in for maxAngularVelocity. Twenty pushes bring a resting wheel to 10; the next
          // makes 10.5, which is scaled by 10 / 10.5 back to 10.
          if (v.length() > 10) v *= 10 / v.length();
          w->setAngularVelocity(v);
        }
        // With 0 substeps Bullet advances once by exactly DT. Its default would step by its fixed
        // 1/60 s instead, and the two sides would simulate different times.
        bullet.world.stepSimulation(DT, 0);
      });
}
BENCHMARK(BM_SimulateBoard);

}  // namespace

BENCHMARK_MAIN();
