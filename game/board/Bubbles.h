#pragma once
// The bubble stream: a fixed population simulated on the GPU (or its native twin on a CPU
// rasterizer) once per fixed step, colliding with the board's collider slots; every slot
// whose counter grew pushes its wheel. Drawn as instanced spheres and as fluid billboards.

#include <memory>

#include "engine/base/curve.h"
#include "engine/gpu/shader.h"
#include "engine/object/asset.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/render/fluid_renderer.h"
#include "game/stream/bubble_simulation.h"
#include "game/stream/stream_data.h"

class Bubbles : public Engine::Behaviour, public Engine::FluidParticleSystem {
 public:
  static constexpr int MAX_COLLIDERS = Stream::MAX_COLLIDERS;
  static constexpr int COLLIDER_TYPE_SPHERE = Stream::COLLIDER_TYPE_SPHERE;
  static constexpr int COLLIDER_TYPE_BOX = Stream::COLLIDER_TYPE_BOX;
  static constexpr int COLLIDER_TYPE_CYLINDER = Stream::COLLIDER_TYPE_CYLINDER;
  static constexpr float MAX_SPAWN_RATE = 0.2f;
  static constexpr float MIN_SPAWN_RATE = 0.001f;

  bool m_renderParticles = true;
  int population = 4096;
  int m_numSeedPoints = 256;
  float m_renderBoundsRange = 10.0f;
  /// Half the size of the box around the stream that bubbles live in (see BubbleParameters).
  Engine::Vector3 m_liveExtents{1e4f, 1e4f, 1e4f};
  float m_radiusScale = 1.7f;
  Engine::Color m_particleColor{0.35f, 0.65f, 1.0f, 1.0f};
  /// Materials of the direct draw and of the fluid billboard draw (material assets by path).
  /// One left empty is made, when the stream is set up, from the shader named below.
  std::shared_ptr<Engine::Material> m_particleMaterial;
  std::shared_ptr<Engine::Material> m_obiParticleMaterial;
  std::string m_particleShader = "Millrace/BubbleDirect";
  std::string m_obiParticleShader = "Millrace/BubbleBillboard";
  /// The spray and foam over the water, drawn with the scene on the default layer (its
  /// shader chooses the records it shows); made from the shader named below when left empty.
  std::shared_ptr<Engine::Material> m_sprayMaterial;
  std::string m_sprayShader = "Millrace/BubbleSpray";
  /// The compute program that holds "CSMain", by its file in the shader folder.
  std::string m_computeShader = "Bubbles.comp";
  /// One bubble's mesh for the direct draw; it also gives the indirect arguments. Left
  /// empty, the four-corner billboard whose normals the bubble shaders read as offsets.
  std::shared_ptr<Engine::Mesh> m_mesh;
  float m_topOfLiquidRadius = 1.0f;
  Engine::Ref<Engine::Transform> m_spawnPoint;
  float m_minBubbleSize = 0.02f;
  float m_maxBubbleSize = 0.07f;
  float m_maxBubbleSpeed = 1.5f;
  float m_maxBubbleDuration = 2.0f;
  float m_gravity = 10.0f;
  float m_reflectSpread = 0.75f;
  float m_tangentVelocityComponent = 0.25f;
  float m_reflectionSpeedDecrease = 0.2f;
  float m_reflectionMinimumSpeed = 50.0f;
  Engine::AnimationCurve m_pouringBubbleDistribution = Engine::AnimationCurve::Linear(0, 0, 1, 1);
  float m_fizziness = 0.0f;
  float m_colliderCurvature = 0.2f;
  float m_testValue = 1.0f;
  float m_spawnRate = 0.333f;

  /// How the step runs; the application sets it from --compute.
  static inline Stream::ComputeMode s_computeMode = Stream::ComputeMode::Auto;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  void Initialise();
  void RenderParticles(Engine::DrawList& list, const Engine::Material& material) override;
  void RenderParticles(Engine::DrawList& list) override;
  void ClearMesh();
  int TotalNumBubbles() const { return population; }
  Stream::BubbleSimulation* simulation() const { return m_sim.get(); }
  bool initialised() const { return m_initialised; }

  static void Reflect(Engine::TypeBuilder<Bubbles>& t);

 private:
  void RefreshColliderSlots();
  std::unique_ptr<Stream::BubbleSimulation> m_sim;
  int m_drawProvider = 0;
  bool m_initialised = false;
};

/// The "flow" levels' stream strength and speed, as an asset ({"type": "StreamHolderData", "stream": [...]}).
class StreamHolderDataAsset : public Engine::Asset {
 public:
  StreamHolderData data;
};

/// Ties the stream to the "flow" upgrade: every purchase makes it fizzier and faster.
class UpgradeStream : public Engine::Behaviour {
 public:
  std::shared_ptr<StreamHolderDataAsset> m_data;
  Engine::Ref<Bubbles> m_bubbles;
  float m_initialFuziness = 0.0f;
  float m_initialBubbleSpeed = 1.5f;
  int m_level = 0;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void UpgradeMill(const std::string& upgradeValue);

  static void Reflect(Engine::TypeBuilder<UpgradeStream>& t);
};

void RegisterStreamTypes(Engine::TypeRegistry& r);
