#pragma once
// A world on the 0.02 s fixed step with helpers to build bodies and to record contact events.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/physics_world.h"

namespace PhysicsTestSupport {

using namespace Engine;

inline constexpr float DT = 0.02f;

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsWorld world;
  std::vector<ContactEvent> recorded;
  std::vector<int> recordedStep;  // the step number of each recorded event
  int steps = 0;

  /// Steps for `seconds` (whole steps), keeping every step's events in `recorded`.
  void Simulate(float seconds) {
    int n = static_cast<int>(std::lround(seconds / DT));
    for (int i = 0; i < n; ++i) Step();
  }
  void Step() {
    world.Simulate(DT);
    recorded.insert(recorded.end(), world.StepEvents().begin(), world.StepEvents().end());
    recordedStep.insert(recordedStep.end(), world.StepEvents().size(), steps);
    ++steps;
  }

  ColliderId StaticBox(Vector3 position, Vector3 size, int layer = 0, bool trigger = false) {
    ColliderSettings c;
    c.shape = ColliderShape::Box(size);
    c.position = position;
    c.layer = layer;
    c.isTrigger = trigger;
    return world.CreateCollider(c);
  }
  /// A 20 x 1 x 20 slab whose top face is y = 0.
  ColliderId Ground(int layer = 0) { return StaticBox({0, -0.5f, 0}, {20, 1, 20}, layer); }

  BodyId Body(Vector3 position, BodySettings s = {}) {
    s.position = position;
    return world.CreateBody(s);
  }
  ColliderId Attach(BodyId body, ColliderShape shape, Vector3 local = {}, int layer = 0, bool trigger = false) {
    ColliderSettings c;
    c.shape = std::move(shape);
    c.body = body;
    c.position = local;
    c.layer = layer;
    c.isTrigger = trigger;
    return world.CreateCollider(c);
  }
  /// Removes a body with its colliders, as destroying its object does.
  void Destroy(BodyId body) {
    for (ColliderId c : world.GetBodyColliders(body)) world.RemoveCollider(c);
    world.RemoveBody(body);
  }
  BodyId BoxBody(Vector3 position, BodySettings s = {}, int layer = 0) {
    BodyId b = Body(position, s);
    Attach(b, ColliderShape::Box({1, 1, 1}), {}, layer);
    return b;
  }

  /// Phases of the recorded events of one pair, in order: "E", "S", "X".
  std::string PhasesOf(ColliderId x, ColliderId y) const {
    std::string out;
    for (const auto& e : recorded) {
      if (!((e.a == x && e.b == y) || (e.a == y && e.b == x))) continue;
      out += e.phase == ContactPhase::Enter ? "E" : e.phase == ContactPhase::Stay ? "S" : "X";
    }
    return out;
  }
};

/// How many times phase `c` occurs in a PhasesOf string.
inline int Count(const std::string& phases, char c) {
  int n = 0;
  for (char p : phases) n += p == c;
  return n;
}

}  // namespace PhysicsTestSupport
