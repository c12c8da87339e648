#pragma once
// Helpers for bubble-stream tests: a simulation on either kernel with a stream falling from
// a fixed emitter.

#include <memory>
#include <string>

#include "engine/gpu/primitives.h"
#include "game/stream/bubble_simulation.h"
#include "tests/engine/gpu/gpu_fixture.h"

namespace MillraceTest {

constexpr float FIXED_STEP = 0.02f;

/// The emitter 1.5 units above the origin, pouring straight down.
inline Engine::Quaternion Downwards() { return Engine::Quaternion::AngleAxis(180.0f, Engine::Vector3::right()); }

inline Stream::BubbleSetup StreamSetup(Stream::ComputeMode mode, int population = 2048) {
  Stream::BubbleSetup s;
  s.population = population;
  s.numSeedPoints = 128;
  s.topOfLiquidRadius = 0.15f;
  s.compute = mode;
  s.mesh = Stream::BubbleSimulation::CreateBillboardMesh();
  s.emitterPosition = {0, 1.5f, 0};
  return s;
}

inline std::unique_ptr<Stream::BubbleSimulation> MakeStream(Engine::GpuContext& gpu, const Stream::BubbleSetup& setup,
                                                            Engine::Vector3 emitter = {0, 1.5f, 0},
                                                            Engine::Quaternion rotation = Downwards()) {
  auto sim = std::make_unique<Stream::BubbleSimulation>(gpu, setup);
  sim->parameters().fizziness = 150.0f;
  sim->parameters().maxBubbleSpeed = 1.0f;
  sim->SetEmitter(emitter, rotation);
  return sim;
}

/// A box of `size` centred at `centre`, unrotated.
inline Stream::ColliderSlot BoxAt(Engine::Vector3 centre, Engine::Vector3 size, float curvature = 0.05f) {
  return Stream::ColliderSlot::Box(centre, Engine::Quaternion::identity(), Engine::Vector3::one(),
                                   Engine::Vector3::one(), Engine::Vector3::zero(), size, curvature);
}

inline Stream::ColliderSlot SphereAt(Engine::Vector3 centre, float radius) {
  return Stream::ColliderSlot::Sphere(centre, Engine::Quaternion::identity(), Engine::Vector3::one(),
                                      Engine::Vector3::zero(), radius);
}

/// Test names for suites run on both kernels.
inline std::string KernelName(const ::testing::TestParamInfo<Stream::ComputeMode>& param) {
  return param.param == Stream::ComputeMode::Gpu ? "Gpu" : "Native";
}

inline void RunSteps(Stream::BubbleSimulation& sim, int steps) {
  for (int i = 0; i < steps; ++i) sim.Step(FIXED_STEP);
}

}  // namespace MillraceTest
