#pragma once
// The bubble stream without its component: the buffers, the particle records, the seed
// points, the collider slot table, one step per fixed update on the GPU kernel "CSMain" or
// on its native twin, the counter read-back, and the draws. The `Bubbles` component owns
// one, copies its fields into parameters() and the registered colliders into the slots,
// and calls Step from its fixed update.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/base/curve.h"
#include "engine/base/math.h"
#include "engine/gpu/buffer.h"
#include "game/stream/bubble_kernel.h"
#include "game/stream/mesh_properties.h"
#include "game/stream/native_bubble_kernel.h"

namespace Engine {
class ComputeShader;
class DrawList;
class GpuContext;
class Material;
class Mesh;
}  // namespace Engine

namespace Stream {

enum class ComputeMode { Auto, Gpu, Native };
/// "auto", "gpu" or "native"; throws std::invalid_argument naming anything else.
ComputeMode ParseComputeMode(const std::string& text);
/// Auto picks the native twin on a software rasterizer or without compute (the OpenGL ES 3.0
/// path), the GPU kernel elsewhere. Throws std::invalid_argument for Gpu without compute.
ComputeMode ResolveComputeMode(ComputeMode mode, const Engine::GpuContext& context);

/// Fixed for the simulation's life.
struct BubbleSetup {
  int population = 4096;
  int numSeedPoints = 256;
  float topOfLiquidRadius = 1.0f;
  Engine::AnimationCurve pouringBubbleDistribution = Engine::AnimationCurve::Linear(0, 0, 1, 1);
  float maxBubbleSpeed = 1.5f;  // the initial records' upward speed
  /// The direct draw's mesh; without one no step runs. The bubble shaders here take the
  /// billboard's shape: vertices whose normals are the corner offsets (CreateBillboardMesh).
  std::shared_ptr<Engine::Mesh> mesh;
  ComputeMode compute = ComputeMode::Auto;
  int workerThreads = 0;  // native twin: 0 = available cores, at most 4
  /// GPU kernel: read the collider arrays from storage blocks rather than uniform blocks
  /// (chosen by itself when the device's uniform blocks are too small).
  bool collidersInStorageBlocks = false;
  /// GPU kernel: read records and seed points through buffer textures where the device has
  /// them (much faster on CPU rasterizers); off reads them from the storage blocks.
  bool texelReads = true;
  uint32_t randomSeed = 1;
  Engine::Vector3 position;          // centre of the culling bounds
  Engine::Vector3 emitterPosition;
  std::string kernelPath = "Bubbles.comp";
};

/// Tuning read every step; the component's fields of the same names.
struct BubbleParameters {
  float renderBoundsRange = 10.0f;
  /// Half the size of the box around the stream's position that bubbles live in: one that
  /// leaves it (off the bottom or the sides of the view) dies and can start again.
  Engine::Vector3 liveExtents{1e4f, 1e4f, 1e4f};
  float topOfLiquidRadius = 1.0f;
  float minBubbleSize = 0.02f;
  float maxBubbleSize = 0.07f;
  float maxBubbleSpeed = 1.5f;
  float maxBubbleDuration = 2.0f;
  float gravity = 10.0f;
  float reflectSpread = 0.75f;
  float tangentVelocityComponent = 0.25f;
  float reflectionSpeedDecrease = 0.2f;
  float reflectionMinimumSpeed = 50.0f;
  float fizziness = 0.0f;
  float colliderCurvature = 0.2f;
  float testValue = 1.0f;
};

/// One collider slot as the kernel reads it.
struct ColliderSlot {
  int type = COLLIDER_TYPE_NONE;
  Engine::Matrix4x4 transform;  // world to collider frame
  Engine::Vector4 params;

  /// A box collider on a transform: centre c = position + rotation * (lossyScale * centre);
  /// transform = rotation(inverse(rotation)) * translation(-c); params = (localScale * size
  /// / 2 - k, k) with k the curvature.
  static ColliderSlot Box(Engine::Vector3 position, Engine::Quaternion rotation, Engine::Vector3 localScale,
                          Engine::Vector3 lossyScale, Engine::Vector3 centre, Engine::Vector3 size, float curvature);
  /// A sphere collider: transform = translation(-c); params = (radius * lossyScale.x, 0, 0, 0).
  static ColliderSlot Sphere(Engine::Vector3 position, Engine::Quaternion rotation, Engine::Vector3 lossyScale,
                             Engine::Vector3 centre, float radius);
};

class BubbleSimulation {
 public:
  /// Runs the setup: buffers, records, seed points, empty slots, billboard mesh. Needs a
  /// current GPU context; throws Engine::ShaderError when the kernel cannot be built and
  /// std::invalid_argument for a population or seed count below 1.
  BubbleSimulation(const Engine::GpuContext& context, const BubbleSetup& setup);
  ~BubbleSimulation();
  BubbleSimulation(const BubbleSimulation&) = delete;
  BubbleSimulation& operator=(const BubbleSimulation&) = delete;

  BubbleParameters& parameters() { return m_parameters; }
  const BubbleParameters& parameters() const { return m_parameters; }
  void SetPosition(Engine::Vector3 position) { m_position = position; }
  /// The spawn point: bubbles leave along rotation * up.
  void SetEmitter(Engine::Vector3 position, Engine::Quaternion rotation);

  // Collider slots. Slots outside 0..MAX_COLLIDERS-1 are ignored.
  /// Slots 0..n-1 from the list (the first MAX_COLLIDERS), the rest empty.
  void SetColliders(std::span<const ColliderSlot> colliders);
  void SetCollider(int slot, const ColliderSlot& collider);
  void ClearSlot(int slot);
  const ColliderSlotArrays& slots() const { return m_slots; }

  /// One fixed step of `timeStep` seconds: dispatch and counter read-back. Does nothing
  /// without a mesh or after Release().
  void Step(float timeStep);

  const std::vector<uint32_t>& colliderCounts() const { return m_colliderCounts; }
  const std::vector<uint32_t>& previousColliderCounts() const { return m_previousColliderCounts; }
  /// Slots below min(colliderCount, MAX_COLLIDERS) whose counter grew in the last step, in
  /// increasing order; each appears once however much it grew.
  std::vector<int> SlotsThatGrew(int colliderCount) const;
  /// The kernel's running seed index (spawns so far).
  int32_t seedIndex() const;

  /// Lets a material whose shader fetches records (BILLBOARD_RECORD_TEXELS, as the bubble
  /// shaders' Include/Bubbles.glsl does) draw through the single triangle draw of
  /// RenderParticles where buffer textures serve.
  void PrepareRecordDraw(Engine::Material& material) const;
  /// The per-frame globals: "_Properties", "_GlobalTransformation" (identity),
  /// "_VQParticleColor"; and "_RadiusScale" on the billboard material when given, prepared as
  /// PrepareRecordDraw does.
  void PublishGlobals(Engine::Color particleColor, Engine::Material* billboardMaterial, float radiusScale) const;
  /// The direct draw: the mesh's sub-mesh 0, instanced indirectly from the arguments buffer,
  /// inside bounds(), on `layer`.
  void AddDirectDraw(Engine::DrawList& list, const Engine::Material& material, int layer) const;
  /// The billboard draw into a fluid renderer's list, with `material`: where buffer textures
  /// serve and the material reads the records through one (PublishGlobals sets its keyword
  /// BILLBOARD_RECORD_TEXELS), one draw of three vertices per record, whose vertex stage
  /// fetches its record; else one triangle instanced per record. Software rasterizers run
  /// their whole vertex pipeline once per instance, so the single draw costs them a fraction.
  void RenderParticles(Engine::DrawList& list, const Engine::Material& material) const;

  /// The nearest bubble along a ray, from the native twin's particles (NativeBubbleKernel::
  /// NearestHit); nullopt when nothing is hit, and always when the stream runs on the GPU.
  std::optional<BubbleHit> NearestBubbleHit(Engine::Vector3 origin, Engine::Vector3 direction, float nearPlane,
                                            float farPlane) const;

  /// Blocking copy of every record.
  std::vector<MeshProperties> ReadParticles() const;

  /// Drops the particle and argument buffers (the component's disable); steps and draws stop.
  void Release();
  void ClearMesh() { m_billboardMesh.reset(); }

  int population() const { return m_population; }
  int TotalNumBubbles() const { return m_population; }
  static int DispatchGroups(int population) { return (population + THREAD_GROUP_SIZE - 1) / THREAD_GROUP_SIZE; }
  /// Groups of the last step's dispatch; 0 before the first, or when the twin ran.
  int lastDispatchGroups() const { return m_lastDispatchGroups; }
  bool usesNativeKernel() const { return m_native != nullptr; }
  /// The GPU kernel reads through buffer textures (see BubbleSetup::texelReads).
  bool usesTexelReads() const { return m_texelReads; }
  float spawnRate() const { return m_spawnRate; }
  const Engine::Bounds& bounds() const { return m_bounds; }

  const std::shared_ptr<Engine::GpuBuffer>& meshPropertiesBuffer() const { return m_meshPropertiesBuffer; }
  const std::shared_ptr<Engine::GpuBuffer>& argsBuffer() const { return m_argsBuffer; }
  const std::shared_ptr<Engine::GpuBuffer>& billboardArgsBuffer() const { return m_billboardArgsBuffer; }
  /// Whether a draw of `mesh` (instanced through `args`, or not: null) shows this stream's records:
  /// its bubbles, or their billboards (the water's and the spray's, instanced or as the one
  /// triangle list read from the records).
  bool DrawsRecords(const Engine::Mesh* mesh, const Engine::GpuBuffer* args) const {
    return (args != nullptr && (args == m_argsBuffer.get() || args == m_billboardArgsBuffer.get())) ||
           (m_billboardTriangles && mesh == m_billboardTriangles.get());
  }
  const std::shared_ptr<Engine::GpuBuffer>& colliderCountsBuffer() const { return m_colliderCountsBuffer; }
  const std::shared_ptr<Engine::GpuBuffer>& seedIndexBuffer() const { return m_seedIndexBuffer; }
  const std::shared_ptr<Engine::GpuBuffer>& seedPointsBufferBottomOfGlass() const { return m_seedPointsBufferBottomOfGlass; }
  const std::shared_ptr<Engine::GpuBuffer>& seedPointsBufferVolumeOfLiquid() const { return m_seedPointsBufferVolumeOfLiquid; }
  const std::shared_ptr<Engine::Mesh>& mesh() const { return m_mesh; }
  const std::shared_ptr<Engine::Mesh>& billboardMesh() const { return m_billboardMesh; }

  /// The record layout as per-instance vertex attributes: instanceMatrix, instancePosition
  /// (the matrix's translation), instanceScale, instanceTimes (scaleTime, spawnDelay,
  /// spawnClock, timer), instanceState, instanceRandom, instanceVelocity.
  static Engine::InstanceLayout InstanceLayout();
  /// Three vertices at the origin whose normals are the corner offsets of a triangle around the
  /// unit disc (the billboard mesh).
  static std::shared_ptr<Engine::Mesh> CreateBillboardMesh();
  /// The billboard mesh's three vertices repeated once per record, in order.
  static std::shared_ptr<Engine::Mesh> CreateBillboardTriangles(int population);
  static constexpr const char* BILLBOARD_RECORD_TEXELS = "BILLBOARD_RECORD_TEXELS";

 private:
  KernelParameters StepValues(float timeStep);
  void UploadCounts();

  int m_population;
  int m_numSeedPoints;
  BubbleParameters m_parameters;
  Engine::Vector3 m_position;
  Engine::Vector3 m_emitterPosition;
  Engine::Quaternion m_emitterRotation;
  float m_spawnRate = 0.333f;
  Engine::Bounds m_bounds;
  ColliderSlotArrays m_slots;
  std::vector<Engine::Vector4> m_colliderBounds = std::vector<Engine::Vector4>(MAX_COLLIDERS);
  ColliderGrid m_grid;
  std::vector<uint32_t> m_colliderCounts;
  std::vector<uint32_t> m_previousColliderCounts;
  int32_t m_nativeSeedIndex = 0;
  int m_lastDispatchGroups = 0;

  std::shared_ptr<Engine::Mesh> m_mesh;
  std::shared_ptr<Engine::Mesh> m_billboardMesh;
  std::shared_ptr<Engine::Mesh> m_billboardTriangles;  // empty where buffer textures do not serve
  std::shared_ptr<Engine::ComputeShader> m_computeShader;
  int m_kernel = -1;
  bool m_texelReads = false;
  std::unique_ptr<NativeBubbleKernel> m_native;
  std::shared_ptr<Engine::GpuBuffer> m_meshPropertiesBuffer;
  std::shared_ptr<Engine::GpuBuffer> m_seedPointsBufferBottomOfGlass;
  std::shared_ptr<Engine::GpuBuffer> m_seedPointsBufferVolumeOfLiquid;
  std::shared_ptr<Engine::GpuBuffer> m_seedIndexBuffer;
  std::shared_ptr<Engine::GpuBuffer> m_argsBuffer;
  std::shared_ptr<Engine::GpuBuffer> m_billboardArgsBuffer;
  std::shared_ptr<Engine::GpuBuffer> m_colliderCountsBuffer;
};

}  // namespace Stream
