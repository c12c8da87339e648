/*
 * Moves a fixed population of bubbles step by step, with a compute kernel on the GPU or a native
 * kernel on the CPU, and queues their draws. The constructor picks the kernel and fills the
 * buffers from one seeded generator. Both kernels leave their records in m_meshPropertiesBuffer,
 * which the draws and ReadParticles use, so nothing after Step needs to know which one ran.
 * Callers set the emitter and colliders before Step, then ask SlotsThatGrew which colliders were
 * hit in it. Release frees the record and argument buffers, after which stepping and drawing do
 * nothing.
 */
#include "game/stream/bubble_simulation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>
#include <sstream>
#include <stdexcept>

#include "engine/base/log.h"
#include "engine/gpu/compute.h"
#include "engine/gpu/context.h"
#include "engine/gpu/graphics.h"
#include "engine/gpu/mesh.h"
#include "engine/gpu/pass_timer.h"
#include "engine/gpu/shader.h"
#include "game/stream/native_bubble_kernel.h"

namespace Stream {

namespace {

// Bytes of the largest collider array in a uniform block (1000 matrices).
constexpr int COLLIDER_BLOCK_BYTES = MAX_COLLIDERS * 64;

// Setup's random numbers: PCG32, so a seed gives the same stream on every platform.
class SetupRandom {
 public:
  // One output is thrown away so that the first number used comes from a state the multiplier has
  // already mixed, not from the bare seed plus a constant.
  explicit SetupRandom(uint32_t seed) : m_state(seed + 0x853c49e6748fea9bULL) { Next(); }
  uint32_t Next() {
    uint64_t old = m_state;
    m_state = old * 6364136223846793005ULL + 1442695040888963407ULL;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // Rotates right by 0 to 31 bits. The mask matters when rot is 0: the left shift would be 32,
    // which is undefined for a 32-bit value, and becomes 0 instead.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
  }
  /// Uniform in [0, 1].
  float Value() { return static_cast<float>(Next() >> 8) / 16777215.0f; }
  // Draws points in the square from -1 to 1 until one falls in the circle, which keeps the spread
  // even over its area. Each try uses two numbers, so how many a call consumes depends on the
  // seed.
  Engine::Vector2 InsideUnitCircle() {
    for (;;) {
      Engine::Vector2 p{Value() * 2.0f - 1.0f, Value() * 2.0f - 1.0f};
      if (p.sqrMagnitude() <= 1.0f) return p;
    }
  }

 private:
  uint64_t m_state;
};

std::string Format(Engine::Vector3 v) {
  std::ostringstream s;
  s.setf(std::ios::fixed);
  s.precision(2);
  s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return s.str();
}

}  // namespace

// The match is exact and case-sensitive: "GPU" or an empty text throws.
ComputeMode ParseComputeMode(const std::string& text) {
  if (text == "auto") return ComputeMode::Auto;
  if (text == "gpu") return ComputeMode::Gpu;
  if (text == "native") return ComputeMode::Native;
  throw std::invalid_argument("compute mode: expected gpu, native or auto, got \"" + text + "\"");
}

// Turns the requested mode into one that can run; the result is never Auto. An explicit Gpu
// without compute shaders throws rather than quietly falling back, while Auto falls back to
// Native.
ComputeMode ResolveComputeMode(ComputeMode mode, const Engine::GpuContext& context) {
  if (mode == ComputeMode::Gpu && !context.Limits().compute) {
    throw std::invalid_argument(std::string("compute mode gpu: the GPU runs the OpenGL ES ") +
                                Engine::GpuContext::PathName(context.Path()) +
                                " path, which has no compute shaders; use native or auto");
  }
  if (mode != ComputeMode::Auto) return mode;
  return context.IsSoftwareRasterizer() || !context.Limits().compute ? ComputeMode::Native : ComputeMode::Gpu;
}

ColliderSlot ColliderSlot::Box(Engine::Vector3 position, Engine::Quaternion rotation, Engine::Vector3 localScale,
                               Engine::Vector3 lossyScale, Engine::Vector3 centre, Engine::Vector3 size,
                               float curvature) {
  // The collider's centre is in its local space, so it is scaled, then rotated, then moved to get
  // its world position.
  const Engine::Vector3 c = position + rotation * Engine::Vector3::Scale(lossyScale, centre);
  ColliderSlot slot;
  slot.type = COLLIDER_TYPE_BOX;
  // Read from right to left: the box centre goes to the origin, then the rotation is undone. No
  // scale goes in, so distances in collider space are still world distances and the size is
  // carried by params alone.
  slot.transform = Engine::Matrix4x4::Rotate(rotation.Inverse()) * Engine::Matrix4x4::Translate(-c);
  // Half extents less the curvature, which itself goes in w. With a local scale of 1, a size of 2
  // and a curvature of 0.1, an axis gets 0.9.
  slot.params = {localScale.x * size.x / 2.0f - curvature, localScale.y * size.y / 2.0f - curvature,
                 localScale.z * size.z / 2.0f - curvature, curvature};
  return slot;
}

ColliderSlot ColliderSlot::Sphere(Engine::Vector3 position, Engine::Quaternion rotation, Engine::Vector3 lossyScale,
                                  Engine::Vector3 centre, float radius) {
  const Engine::Vector3 c = position + rotation * Engine::Vector3::Scale(lossyScale, centre);
  ColliderSlot slot;
  slot.type = COLLIDER_TYPE_SPHERE;
  // A sphere looks the same from all sides, so the rotation matters just for where an off-centre
  // sphere ends up, and the matrix is a plain move.
  slot.transform = Engine::Matrix4x4::Translate(-c);
  slot.params = {radius * lossyScale.x, 0.0f, 0.0f, 0.0f};
  return slot;
}

Engine::InstanceLayout BubbleSimulation::InstanceLayout() {
  using Engine::AttributeFormat;
  // Byte offsets into MeshProperties, so they must change together with its fields. Two attributes
  // reuse bytes of the matrix: the position is its last four floats, at 48, and the scale is its
  // first float, at 0.
  return {{"instanceMatrix", 0, AttributeFormat::Matrix4},   {"instancePosition", 48, AttributeFormat::Float4},
          {"instanceScale", 0, AttributeFormat::Float},      {"instanceTimes", 64, AttributeFormat::Float4},
          {"instanceState", 80, AttributeFormat::Int},       {"instanceRandom", 84, AttributeFormat::Float3},
          {"instanceVelocity", 96, AttributeFormat::Float4}};
}

namespace {
// One triangle around the unit disc (its edges touch the circle) rather than a quad of two:
// a bubble is a few texels wide, so a rasterizer's cost is its vertices and triangles.
const std::array<Engine::Vector3, 3> BILLBOARD_CORNERS{{{0.0f, 2.0f, 0.0f}, {1.7320508f, -1.0f, 0.0f}, {-1.7320508f, -1.0f, 0.0f}}};
}  // namespace

std::shared_ptr<Engine::Mesh> BubbleSimulation::CreateBillboardMesh() {
  auto mesh = std::make_shared<Engine::Mesh>("Bubble billboard");
  mesh->SetVertices(std::vector<Engine::Vector3>(3, Engine::Vector3::zero()));
  // The corners travel in the normals while all positions are zero, so the mesh itself has no
  // extent; the shader has to place and size each bubble from its record.
  mesh->SetNormals({BILLBOARD_CORNERS.begin(), BILLBOARD_CORNERS.end()});
  mesh->SetColors(std::vector<Engine::Color>(3, Engine::Color::white()));
  mesh->SetUVs(0, std::vector<Engine::Vector4>(3, {1, 0, 0, 0.1f}));
  mesh->SetUVs(1, std::vector<Engine::Vector4>(3, {0, 1, 0, 0.1f}));
  mesh->SetUVs(2, std::vector<Engine::Vector4>(3, {0, 0, 1, 0.1f}));
  mesh->SetTriangles({0, 1, 2});
  mesh->RecalculateBounds();
  return mesh;
}

// The whole population as one ordinary mesh, for drawing without instancing. Vertices 3i to 3i + 2
// belong to record i, so 1000 bubbles give 3000 vertices, each with its own index. The mesh gets
// no bounds here; RenderParticles sets them on the draw entry.
std::shared_ptr<Engine::Mesh> BubbleSimulation::CreateBillboardTriangles(int population) {
  const auto count = static_cast<size_t>(population) * BILLBOARD_CORNERS.size();
  std::vector<Engine::Vector3> corners;
  corners.reserve(count);
  for (int i = 0; i < population; ++i) corners.insert(corners.end(), BILLBOARD_CORNERS.begin(), BILLBOARD_CORNERS.end());
  std::vector<uint32_t> indices(count);
  std::iota(indices.begin(), indices.end(), 0u);
  auto mesh = std::make_shared<Engine::Mesh>("Bubble billboard triangles");
  mesh->SetVertices(std::vector<Engine::Vector3>(count, Engine::Vector3::zero()));
  mesh->SetNormals(std::move(corners));
  mesh->SetTriangles(indices);
  return mesh;
}

BubbleSimulation::BubbleSimulation(const Engine::GpuContext& context, const BubbleSetup& setup)
    : m_population(setup.population),
      m_numSeedPoints(setup.numSeedPoints),
      m_position(setup.position),
      m_emitterPosition(setup.emitterPosition),
      m_colliderCounts(MAX_COLLIDERS, 0),
      m_previousColliderCounts(MAX_COLLIDERS, 0),
      m_mesh(setup.mesh) {
  // Both counts are checked before they size buffers and vectors: cast to size_t, a negative one
  // would become a huge length.
  if (setup.population < 1) throw std::invalid_argument("Bubbles: population must be at least 1, got " + std::to_string(setup.population));
  if (setup.numSeedPoints < 1) {
    throw std::invalid_argument("Bubbles: the number of seed points must be at least 1, got " +
                                std::to_string(setup.numSeedPoints));
  }
  m_parameters.topOfLiquidRadius = setup.topOfLiquidRadius;
  m_parameters.maxBubbleSpeed = setup.maxBubbleSpeed;
  m_bounds = Engine::Bounds(m_position, Engine::Vector3::one() * (m_parameters.renderBoundsRange + 1.0f));

  const ComputeMode mode = ResolveComputeMode(setup.compute, context);
  // Logged just when Auto chose the native kernel; a caller who asked for it by name needs no
  // notice.
  if (mode == ComputeMode::Native && setup.compute == ComputeMode::Auto) {
    Engine::Log::Info("stream: the native twin (", context.Limits().compute ? "a CPU rasterizer" : "no compute on the OpenGL ES 3.0 path", ")");
  }
  if (mode == ComputeMode::Gpu) {
    std::vector<std::string> defines;
    // The matrices take 1000 * 64 = 64000 bytes. A uniform block limit of 65536 holds them; 16384,
    // the least that OpenGL ES 3.0 guarantees, does not, and the colliders then go into storage
    // blocks.
    if (setup.collidersInStorageBlocks || context.Limits().maxUniformBlockSize < COLLIDER_BLOCK_BYTES) {
      defines.emplace_back("COLLIDERS_IN_STORAGE");
    }
    // A texel is 16 bytes. The larger of the two counts is measured at the size of a bubble
    // record, and in 64 bits, so that a big population can't overflow the product before it is
    // compared with the limit.
    const int64_t texels = static_cast<int64_t>(std::max(m_population, m_numSeedPoints)) * MeshProperties::Size() / 16;
    m_texelReads = setup.texelReads && context.Limits().textureBuffers && texels <= context.Limits().maxTextureBufferSize;
    if (m_texelReads) defines.emplace_back("TEXEL_READS");
    // The defines choose between variants of the kernel source, so they must be complete before
    // this load. In native mode m_computeShader stays null, and the code below tells the modes
    // apart by that.
    m_computeShader = Engine::ComputeShader::Load(setup.kernelPath, defines);
    m_kernel = m_computeShader->FindKernel("CSMain");
  }

  // Indirect draw arguments in their fixed order: index count, instance count, first index, base
  // vertex, and a last word left at 0. Without a mesh the index count stays 0 and the draw has
  // nothing to show.
  uint32_t args[5] = {0, static_cast<uint32_t>(m_population), 0, 0, 0};
  if (m_mesh) {
    args[0] = m_mesh->GetIndexCount(0);
    args[2] = m_mesh->GetIndexStart(0);
    args[3] = m_mesh->GetBaseVertex(0);
  }
  m_argsBuffer = std::make_shared<Engine::GpuBuffer>(1, 20, Engine::GpuBufferType::IndirectArguments);
  m_argsBuffer->SetData(args, sizeof args);

  // One generator feeds the disc, the volume and then the bubble records. Adding, removing or
  // reordering a draw changes all the numbers after it, and with them the look a given seed
  // produces.
  SetupRandom random(setup.randomSeed);
  m_seedIndexBuffer = std::make_shared<Engine::GpuBuffer>(1, 4);
  std::vector<SeedPoint> disc(static_cast<size_t>(m_numSeedPoints)), volume(static_cast<size_t>(m_numSeedPoints));
  // Disc points lie flat at height 0, scaled here to the radius of the liquid's top.
  for (SeedPoint& s : disc) {
    Engine::Vector2 p = random.InsideUnitCircle();
    s.position = {setup.topOfLiquidRadius * p.x, 0.0f, setup.topOfLiquidRadius * p.y, 0.0f};
  }
  m_seedPointsBufferBottomOfGlass = std::make_shared<Engine::GpuBuffer>(m_numSeedPoints, SeedPoint::Size());
  m_seedPointsBufferBottomOfGlass->SetData(disc);
  // Volume points keep x and z within the unit circle, unscaled, and take their height from the
  // distribution curve at a random place.
  for (SeedPoint& s : volume) {
    Engine::Vector2 p = random.InsideUnitCircle();
    s.position = {p.x, setup.pouringBubbleDistribution.Evaluate(random.Value()), p.y, 0.0f};
  }
  m_seedPointsBufferVolumeOfLiquid = std::make_shared<Engine::GpuBuffer>(m_numSeedPoints, SeedPoint::Size());
  m_seedPointsBufferVolumeOfLiquid->SetData(volume);
  m_colliderCountsBuffer = std::make_shared<Engine::GpuBuffer>(MAX_COLLIDERS, 4);

  // All bubbles begin waiting with their clocks at 0, and differ by their random delay, growth
  // time of up to 0.1 and three spare random values. Since the delays are spread over 0 to 1, the
  // bubbles start one after another instead of in a burst.
  std::vector<MeshProperties> records(static_cast<size_t>(m_population));
  for (MeshProperties& r : records) {
    r.mat = Engine::Matrix4x4::identity();
    r.scaleTime = 0.1f * random.Value();
    r.spawnDelay = random.Value();
    r.randomValue = random.Value();
    r.randomValue2 = random.Value();
    r.randomValue3 = random.Value();
    r.spawnClock = r.timer = 0.0f;
    r.state = STATE_WAITING;
    r.velocity = {0.0f, setup.maxBubbleSpeed, 0.0f, 0.0f};
  }
  m_meshPropertiesBuffer = std::make_shared<Engine::GpuBuffer>(m_population, MeshProperties::Size());
  m_meshPropertiesBuffer->SetData(records);
  m_meshPropertiesBuffer->SetInstanceLayout(InstanceLayout());

  // What is bound here stays bound: Step sends just the values that may change. The seed point
  // count and index are set nowhere else, whereas the 1 for _SeedPointsToUse is replaced by
  // StepValues' 0, the disc, before the first dispatch.
  if (m_computeShader) {
    m_computeShader->SetFloat("_WaterSurfaceRadius", setup.topOfLiquidRadius);
    m_computeShader->SetInt("_SeedPointIndex", 0);
    m_computeShader->SetInt("_NumSeedPoints", m_numSeedPoints);
    m_computeShader->SetInt("_SeedPointsToUse", 1);
    m_computeShader->SetBuffer(m_kernel, "_Properties", m_meshPropertiesBuffer);
    m_computeShader->SetBuffer(m_kernel, "_SeedPoints", m_seedPointsBufferBottomOfGlass);
    m_computeShader->SetBuffer(m_kernel, "_SeedPointsVolume", m_seedPointsBufferVolumeOfLiquid);
    m_computeShader->SetBuffer(m_kernel, "_SeedIndexCount", m_seedIndexBuffer);
    m_computeShader->SetBuffer(m_kernel, "_ColliderCollisionCounts", m_colliderCountsBuffer);
    if (m_texelReads) {
      m_computeShader->SetBuffer(m_kernel, "_PropertiesTexels", m_meshPropertiesBuffer);
      m_computeShader->SetBuffer(m_kernel, "_SeedPointsTexels", m_seedPointsBufferBottomOfGlass);
      m_computeShader->SetBuffer(m_kernel, "_SeedPointsVolumeTexels", m_seedPointsBufferVolumeOfLiquid);
    }
  } else {
    // The native kernel starts from the same records and seed points that went into the GPU
    // buffers, so both modes set out from the same state for a given seed.
    m_native = std::make_unique<NativeBubbleKernel>(records, disc, volume, setup.workerThreads);
  }
  Engine::Shader::SetGlobalBuffer("_Properties", m_meshPropertiesBuffer);
  Engine::Shader::SetGlobalMatrix("_GlobalTransformation", Engine::Matrix4x4::identity());

  Engine::Log::Info("InitializeBuffers");
  Engine::Log::Info("_WaterSurfaceRadius ", setup.topOfLiquidRadius);
  Engine::Log::Info("_NumSeedPoints ", m_numSeedPoints);
  Engine::Log::Info("_EmissionPos ", Format(m_emitterPosition));

  m_billboardMesh = CreateBillboardMesh();
  const int64_t recordTexels = static_cast<int64_t>(m_population) * MeshProperties::Size() / 16;
  // The single mesh is built just when texture buffers exist and can hold all the records. From
  // here on, a non-null m_billboardTriangles is the sign that this way of drawing is available.
  if (context.Limits().textureBuffers && recordTexels <= context.Limits().maxTextureBufferSize) {
    m_billboardTriangles = CreateBillboardTriangles(m_population);
  }
  m_billboardArgsBuffer = std::make_shared<Engine::GpuBuffer>(1, 20, Engine::GpuBufferType::IndirectArguments);
  const uint32_t billboardArgs[5] = {m_billboardMesh->GetIndexCount(0), static_cast<uint32_t>(m_population), 0, 0, 0};
  m_billboardArgsBuffer->SetData(billboardArgs, sizeof billboardArgs);
}

// Defined here, where NativeBubbleKernel is a complete type, as deleting it through its unique_ptr
// requires.
BubbleSimulation::~BubbleSimulation() = default;

void BubbleSimulation::SetEmitter(Engine::Vector3 position, Engine::Quaternion rotation) {
  m_emitterPosition = position;
  m_emitterRotation = rotation;
}

// Replaces the whole set: slots past the end of the list are emptied, so a collider that is gone
// from the list stops acting. Entries beyond MAX_COLLIDERS are ignored.
void BubbleSimulation::SetColliders(std::span<const ColliderSlot> colliders) {
  const size_t used = std::min(colliders.size(), static_cast<size_t>(MAX_COLLIDERS));
  for (size_t i = 0; i < used; ++i) SetCollider(static_cast<int>(i), colliders[i]);
  for (size_t i = used; i < static_cast<size_t>(MAX_COLLIDERS); ++i) ClearSlot(static_cast<int>(i));
}

void BubbleSimulation::SetCollider(int slot, const ColliderSlot& collider) {
  if (slot < 0 || slot >= MAX_COLLIDERS) return;
  const auto s = static_cast<size_t>(slot);
  // Just spheres and boxes are accepted. Another type, such as the cylinder, leaves the slot
  // empty, although its matrix and parameters are still stored.
  const bool known = collider.type == COLLIDER_TYPE_SPHERE || collider.type == COLLIDER_TYPE_BOX;
  m_slots.transforms[s] = collider.transform;
  m_slots.params[s] = collider.params;
  m_slots.types[s * 4] = known ? collider.type : COLLIDER_TYPE_NONE;
}

void BubbleSimulation::ClearSlot(int slot) {
  if (slot < 0 || slot >= MAX_COLLIDERS) return;
  // Emptying the type is enough, since a slot's old matrix and parameters count for nothing
  // without one. The type is the first of the slot's four ints, hence the factor of 4.
  m_slots.types[static_cast<size_t>(slot) * 4] = COLLIDER_TYPE_NONE;
}

// Gathers one step's values for either kernel, so that both run on the same numbers. It also
// updates m_spawnRate.
KernelParameters BubbleSimulation::StepValues(float timeStep) {
  const BubbleParameters& p = m_parameters;
  // A fizziness of 100 gives a rate of 0.1. Times SPAWN_RATE_PER_SECOND that is 5 per second, so a
  // bubble with a spawnDelay of 0.5 starts after 0.1 seconds.
  m_spawnRate = p.fizziness * 0.001f;
  KernelParameters k;
  k.seedPointsToUse = 0;
  k.seedPointIndex = 0;
  k.numSeedPoints = m_numSeedPoints;
  k.timeStep = timeStep;
  k.spawnRate = m_spawnRate;
  k.maxBubbleSpeed = p.maxBubbleSpeed;
  k.minBubbleSize = p.minBubbleSize;
  k.maxBubbleSize = p.maxBubbleSize;
  k.waterSurfaceRadius = p.topOfLiquidRadius;
  k.maxParticleDuration = p.maxBubbleDuration;
  k.gravity = p.gravity;
  // New bubbles leave along the emitter's own up axis at full speed, so tilting the emitter tilts
  // the stream.
  k.initialVelocity = {m_emitterRotation * Engine::Vector3::up() * p.maxBubbleSpeed, 0.0f};
  k.reflectSpread = p.reflectSpread;
  k.tangentVelocityComponent = p.tangentVelocityComponent;
  k.emissionPos = {m_emitterPosition, 0.0f};
  k.reflectionSpeedDecrease = p.reflectionSpeedDecrease;
  k.reflectionMinimumSpeed = p.reflectionMinimumSpeed;
  k.testValue = p.testValue;
  k.emissionRot = Engine::Matrix4x4::Rotate(m_emitterRotation);
  // The box that bubbles live in is centred on m_position, not on the emitter: moving the emitter
  // far enough puts its bubbles outside, where they die.
  k.liveBoundsMin = {m_position - p.liveExtents, 0.0f};
  k.liveBoundsMax = {m_position + p.liveExtents, 0.0f};
  return k;
}

std::optional<BubbleHit> BubbleSimulation::NearestBubbleHit(Engine::Vector3 origin, Engine::Vector3 direction,
                                                            float nearPlane, float farPlane) const {
  // Just the native kernel can answer. In GPU mode the result is nullopt even when a bubble lies
  // on the ray, so callers can't take it as proof of a miss.
  if (!m_native || !m_meshPropertiesBuffer) return std::nullopt;
  return m_native->NearestHit(origin, direction, nearPlane, farPlane);
}

void BubbleSimulation::Step(float timeStep) {
  // Without a mesh the bubbles don't move at all, even if they would be drawn as billboards. After
  // Release this also returns, with the counters left as they were.
  if (!m_mesh || !m_meshPropertiesBuffer || !m_meshPropertiesBuffer->IsValid()) return;
  Engine::PassTimer::Scope timing("stream step");
  const KernelParameters k = StepValues(timeStep);
  m_bounds = Engine::Bounds(m_position, Engine::Vector3::one() * (m_parameters.renderBoundsRange + 1.0f));
  // Must come before either kernel updates the counters: SlotsThatGrew compares the two arrays,
  // and a copy taken afterwards would show no change.
  m_previousColliderCounts = m_colliderCounts;
  if (m_native) {
    {
      // The inner block ends the mapping's life as soon as the kernel has written the records,
      // before anything else uses the buffer.
      Engine::GpuBuffer::WriteMapping map =
          m_meshPropertiesBuffer->MapForWrite(m_meshPropertiesBuffer->sizeInBytes(), 0, true);
      m_native->Step(k, m_slots, reinterpret_cast<MeshProperties*>(map.data()), m_colliderCounts.data(),
                     m_nativeSeedIndex);
    }
    UploadCounts();
    // Nothing was dispatched, so a group count from the GPU path must not linger.
    m_lastDispatchGroups = 0;
    return;
  }
  Engine::ComputeShader& cs = *m_computeShader;
  cs.SetInt("_SeedPointsToUse", k.seedPointsToUse);
  cs.SetFloat("_TimeStep", k.timeStep);
  cs.SetFloat("_SpawnRate", k.spawnRate);
  cs.SetFloat("_MaxBubbleSpeed", k.maxBubbleSpeed);
  cs.SetFloat("_MinBubbleSize", k.minBubbleSize);
  cs.SetFloat("_MaxBubbleSize", k.maxBubbleSize);
  cs.SetFloat("_WaterSurfaceRadius", k.waterSurfaceRadius);
  cs.SetFloat("_MaxParticleDuration", k.maxParticleDuration);
  cs.SetFloat("_Gravity", k.gravity);
  cs.SetVector("_InitialVelocity", k.initialVelocity);
  cs.SetFloat("_ReflectSpread", k.reflectSpread);
  cs.SetFloat("_TangentVelocityComponent", k.tangentVelocityComponent);
  cs.SetVector("_EmissionPos", k.emissionPos);
  cs.SetFloat("_ReflectionSpeedDecrease", k.reflectionSpeedDecrease);
  cs.SetFloat("_ReflectionMinimumSpeed", k.reflectionMinimumSpeed);
  cs.SetFloat("_TestValue", k.testValue);
  cs.SetMatrix("_EmissionRot", k.emissionRot);
  cs.SetVector("_LiveBoundsMin", k.liveBoundsMin);
  cs.SetVector("_LiveBoundsMax", k.liveBoundsMax);
  cs.SetMatrixArray("_ColliderTransform", m_slots.transforms);
  cs.SetVectorArray("_ColliderParams", m_slots.params);
  cs.SetInts("_ColliderTypes", m_slots.types);
  const int active = m_slots.ActiveCount();
  const float bubbleRadius = MaxBubbleRadius(k);
  // The reach depends on the colliders and on the largest bubble allowed, so it is worked out
  // again each step. Entries from active on keep old values, which _ColliderCount stops the kernel
  // from visiting.
  for (int slot = 0; slot < active; ++slot) {
    const auto s = static_cast<size_t>(slot);
    m_colliderBounds[s] = ColliderReach(m_slots.Type(slot), m_slots.transforms[s], m_slots.params[s], bubbleRadius);
  }
  cs.SetVectorArray("_ColliderBounds", m_colliderBounds);
  cs.SetInt("_ColliderCount", active);
  // Needs the reach spheres from the loop above, as they decide which cells a slot is entered in.
  BuildColliderGrid(m_slots, m_colliderBounds, active, m_grid);
  cs.SetVector("_GridOrigin", {m_grid.origin, 0.0f});
  cs.SetVector("_GridInverseCell", {m_grid.inverseCellSize, 0.0f});
  // The fourth int carries the grid's enabled flag. At 0 the kernel ignores the cells and walks
  // every slot.
  const std::array<int32_t, 4> dims{m_grid.dims[0], m_grid.dims[1], m_grid.dims[2], m_grid.enabled ? 1 : 0};
  cs.SetInts("_GridDims", dims);
  // The packed words go over as their bits.
  cs.SetInts("_GridCells", std::span(reinterpret_cast<const int32_t*>(m_grid.cells.data()), m_grid.cells.size()));
  cs.SetInts("_GridEntries", std::span(reinterpret_cast<const int32_t*>(m_grid.entries.data()), m_grid.entries.size()));
  m_lastDispatchGroups = DispatchGroups(m_population);
  cs.Dispatch(m_kernel, m_lastDispatchGroups, 1, 1);
  // Brings the counters back to the CPU after the dispatch, since SlotsThatGrew works on
  // m_colliderCounts.
  m_colliderCountsBuffer->GetData(std::span<uint32_t>(m_colliderCounts));
}

// The native kernel counts in CPU memory. Copying its counters and seed index into the GPU buffers
// keeps those in step with it, as they would be after a dispatch.
void BubbleSimulation::UploadCounts() {
  m_colliderCountsBuffer->SetData(m_colliderCounts);
  m_seedIndexBuffer->SetData(&m_nativeSeedIndex, sizeof m_nativeSeedIndex);
}

// Covers the latest step alone: after two steps in a row, hits of the first are lost unless this
// was called in between. A count of 0 or less gives an empty list.
std::vector<int> BubbleSimulation::SlotsThatGrew(int colliderCount) const {
  std::vector<int> grown;
  const int n = std::min(colliderCount, MAX_COLLIDERS);
  // Counters only grow, and wrap at 2^32: any change is growth.
  for (int slot = 0; slot < n; ++slot)
    if (m_colliderCounts[static_cast<size_t>(slot)] != m_previousColliderCounts[static_cast<size_t>(slot)]) grown.push_back(slot);
  return grown;
}

// The native value is at hand, while in GPU mode each call reads the buffer back.
int32_t BubbleSimulation::seedIndex() const {
  if (m_native) return m_nativeSeedIndex;
  int32_t value = 0;
  m_seedIndexBuffer->GetData(&value, sizeof value);
  return value;
}

void BubbleSimulation::PrepareRecordDraw(Engine::Material& material) const {
  // The keyword makes the shader read records as texels, so it is switched on just when the
  // matching mesh exists.
  if (m_billboardTriangles) material.EnableKeyword(BILLBOARD_RECORD_TEXELS);
}

void BubbleSimulation::PublishGlobals(Engine::Color particleColor, Engine::Material* billboardMaterial,
                                      float radiusScale) const {
  if (billboardMaterial != nullptr) {
    billboardMaterial->SetFloat("_RadiusScale", radiusScale);
    PrepareRecordDraw(*billboardMaterial);
  }
  Engine::Shader::SetGlobalColor("_VQParticleColor", particleColor);
  // Globals are shared by all shaders, and the last simulation to publish wins. Publishing again
  // before drawing puts this one's records back in place.
  if (m_meshPropertiesBuffer) Engine::Shader::SetGlobalBuffer("_Properties", m_meshPropertiesBuffer);
  Engine::Shader::SetGlobalMatrix("_GlobalTransformation", Engine::Matrix4x4::identity());
}

void BubbleSimulation::AddDirectDraw(Engine::DrawList& list, const Engine::Material& material, int layer) const {
  if (!m_mesh || !m_argsBuffer || !m_meshPropertiesBuffer) return;
  // The mesh says nothing about where the kernel has put its instances, so the simulation's own
  // bounds go along with the draw.
  list.AddInstancedIndirect(*m_mesh, 0, material, *m_argsBuffer, 0, m_bounds, layer);
}

void BubbleSimulation::RenderParticles(Engine::DrawList& list, const Engine::Material& material) const {
  if (!m_billboardMesh || !m_billboardArgsBuffer || !m_meshPropertiesBuffer) return;
  // Both the mesh and the keyword are needed. A material that never went through PrepareRecordDraw
  // takes the instanced draw below, which feeds the records as vertex attributes.
  if (m_billboardTriangles && material.IsKeywordEnabled(BILLBOARD_RECORD_TEXELS)) {
    list.AddMesh(*m_billboardTriangles, 0, Engine::Matrix4x4::identity(), material, 0);
    // All vertices sit at the origin, so bounds taken from the mesh would be a single point. This
    // has to follow AddMesh directly, because it changes the last entry of the list.
    list.LastEntry().worldBounds = m_bounds;
    return;
  }
  list.AddInstancedIndirect(*m_billboardMesh, 0, material, *m_billboardArgsBuffer, 0, m_bounds, 0);
}

std::vector<MeshProperties> BubbleSimulation::ReadParticles() const {
  if (!m_meshPropertiesBuffer) return {};
  return m_meshPropertiesBuffer->GetData<MeshProperties>();
}

void BubbleSimulation::Release() {
  // The global is removed just when it still points to this simulation's buffer; another may have
  // published its own since. The test needs the pointer, so it comes before the reset below.
  if (m_meshPropertiesBuffer && Engine::GlobalShaderProperties().GetBuffer("_Properties") == m_meshPropertiesBuffer) {
    Engine::GlobalShaderProperties().Remove("_Properties");
  }
  // Released outright: the kernel's bindings and the globals may still hold the pointers.
  for (auto* buffer : {&m_meshPropertiesBuffer, &m_argsBuffer, &m_billboardArgsBuffer}) {
    // Resetting the pointers makes the null checks in Step and the draw methods return early, and
    // lets Release be called twice without harm.
    if (*buffer) (*buffer)->Release();
    buffer->reset();
  }
}

}  // namespace Stream
