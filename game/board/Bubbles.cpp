/*
 * Runs the bubble stream and ties its strength to the flow upgrade. Initialise builds the
 * simulation and hooks it into two drawing paths, a scene provider and the fluid renderer. Each
 * fixed step copies the tuning fields and collider slots into the simulation, advances it, and
 * then triggers the colliders whose counters grew. UpgradeStream changes the fizziness and speed
 * fields on Bubbles, and the next fixed step carries them over.
 */
#include "game/board/Bubbles.h"

#include "core/Layers.h"
#include "economy/UpgradeManager.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/gpu/context.h"
#include "engine/gpu/primitives.h"
#include "engine/object/type_registry.h"
#include "engine/physics_components/physics_components.h"
#include "engine/render/render_scene.h"
#include "engine/render/render_types.h"
#include "engine/scene/resources.h"
#include "game/board/ColliderList.h"

void Bubbles::Awake() { Initialise(); }

void Bubbles::Initialise() {
  // The flag is set only at the end, so after a missing GPU context or a failed construction a
  // later call tries again.
  if (m_initialised) return;
  Engine::GpuContext* ctx = Engine::GpuContext::Current();
  if (!ctx) {
    Engine::Log::Warning("bubbles on '", name(), "': no GPU context; the stream does not run");
    return;
  }
  Stream::BubbleSetup setup;
  // Population and seed count are handed over only here; changing those fields later does not
  // resize a running simulation.
  setup.population = population;
  setup.numSeedPoints = m_numSeedPoints;
  setup.topOfLiquidRadius = m_topOfLiquidRadius;
  setup.pouringBubbleDistribution = m_pouringBubbleDistribution;
  setup.maxBubbleSpeed = m_maxBubbleSpeed;
  if (!m_mesh) m_mesh = Stream::BubbleSimulation::CreateBillboardMesh();
  setup.mesh = m_mesh;
  setup.kernelPath = m_computeShader;
  setup.compute = s_computeMode;
  setup.position = transform()->position();
  // Without a spawn point the bubbles are emitted from this object's own position.
  setup.emitterPosition = m_spawnPoint ? m_spawnPoint->position() : transform()->position();
  try {
    m_sim = std::make_unique<Stream::BubbleSimulation>(*ctx, setup);
  } catch (const std::exception& e) {
    // The error ends the setup before any drawing hook is registered, leaving m_sim null; the
    // other methods test for that.
    Engine::Log::Error("bubbles on '", name(), "': ", e.what());
    return;
  }
  if (!m_particleMaterial)
    if (auto s = Engine::Shader::Find(m_particleShader)) m_particleMaterial = std::make_shared<Engine::Material>(s, "Bubbles");
  if (!m_obiParticleMaterial)
    if (auto s = Engine::Shader::Find(m_obiParticleShader)) m_obiParticleMaterial = std::make_shared<Engine::Material>(s, "BubblesFluid");
  if (!m_sprayMaterial)
    if (auto s = Engine::Shader::Find(m_sprayShader)) m_sprayMaterial = std::make_shared<Engine::Material>(s, "BubblesSpray");
  // The provider holds a Ref instead of a bare pointer and tests it on each call, together with
  // the enabled state and the simulation.
  Engine::Ref<Bubbles> self(this);
  m_drawProvider = Engine::RenderScene::AddProvider([self](Engine::DrawList& list) {
    if (!self || !self->isActiveAndEnabled() || !self->m_sim || !self->m_renderParticles) return;
    if (self->m_particleMaterial) self->m_sim->AddDirectDraw(list, *self->m_particleMaterial, Layers::BUBBLES_INDEX);
    if (self->m_sprayMaterial) self->m_sim->RenderParticles(list, *self->m_sprayMaterial);
  });
  Engine::FluidRenderer::Get().Register(this);
  m_initialised = true;
}

// Entry for the fluid renderer. m_renderParticles is not consulted here: it switches off only the
// draws made by the scene provider.
void Bubbles::RenderParticles(Engine::DrawList& list, const Engine::Material& material) {
  if (m_sim && isActiveAndEnabled()) m_sim->RenderParticles(list, material);
}

void Bubbles::RenderParticles(Engine::DrawList& list) {
  if (m_obiParticleMaterial) RenderParticles(list, *m_obiParticleMaterial);
}

// This setting belongs to the engine's clock, so it affects the whole program and not just the
// stream.
void Bubbles::Start() { Engine::Time::SetTargetFrameRate(60); }

// Rebuilds the slot list from ColliderList. The caller must have checked m_sim, which is used here
// without a test.
void Bubbles::RefreshColliderSlots() {
  std::vector<Stream::ColliderSlot> slots;
  if (ColliderList::Exist()) {
    for (const auto& ref : ColliderList::Instance()->Colliders()) {
      Stream::ColliderSlot slot;
      if (Engine::Collider* c = ref.get()) {
        Engine::Transform* t = c->transform();
        if (auto* box = dynamic_cast<Engine::BoxCollider*>(c))
          slot = Stream::ColliderSlot::Box(t->position(), t->rotation(), t->localScale(), t->lossyScale(), box->center, box->size,
                                           m_colliderCurvature);
        else if (auto* sphere = dynamic_cast<Engine::SphereCollider*>(c))
          slot = Stream::ColliderSlot::Sphere(t->position(), t->rotation(), t->lossyScale(), sphere->center, sphere->radius);
      }
      // A null or unsupported collider still takes a default slot, so slot numbers equal list
      // positions. With a box, a null and a sphere, the sphere stays at 2, the number
      // TriggerCollider later receives.
      slots.push_back(slot);
    }
  }
  // Without a ColliderList this passes an empty list, which replaces the slots of the previous
  // step.
  m_sim->SetColliders(slots);
}

void Bubbles::FixedUpdate() {
  if (!m_sim || !m_sim->mesh()) return;
  m_spawnRate = m_fizziness * 0.001f;
  // Copied on every step, so edits to these fields take effect without building the simulation
  // again.
  Stream::BubbleParameters& p = m_sim->parameters();
  p.renderBoundsRange = m_renderBoundsRange;
  p.liveExtents = m_liveExtents;
  p.topOfLiquidRadius = m_topOfLiquidRadius;
  p.minBubbleSize = m_minBubbleSize;
  p.maxBubbleSize = m_maxBubbleSize;
  p.maxBubbleSpeed = m_maxBubbleSpeed;
  p.maxBubbleDuration = m_maxBubbleDuration;
  p.gravity = m_gravity;
  p.reflectSpread = m_reflectSpread;
  p.tangentVelocityComponent = m_tangentVelocityComponent;
  p.reflectionSpeedDecrease = m_reflectionSpeedDecrease;
  p.reflectionMinimumSpeed = m_reflectionMinimumSpeed;
  p.fizziness = m_fizziness;
  p.colliderCurvature = m_colliderCurvature;
  p.testValue = m_testValue;
  if (m_spawnPoint) m_sim->SetEmitter(m_spawnPoint->position(), m_spawnPoint->rotation());
  RefreshColliderSlots();
  m_sim->SetPosition(transform()->position());
  // Emitter, colliders and position must be set before the step for it to use this step's values;
  // the counters are read after it.
  m_sim->Step(Engine::Time::fixedDeltaTime());
  int count = ColliderList::Exist() ? static_cast<int>(ColliderList::Instance()->Colliders().size()) : 0;
  for (int slot : m_sim->SlotsThatGrew(count)) ColliderList::Instance()->TriggerCollider(slot);
}

// Runs per frame, apart from the fixed steps, and hands the shaders their shared values. The fluid
// material may be null here.
void Bubbles::Update() {
  if (!m_sim) return;
  m_sim->PublishGlobals(m_particleColor, m_obiParticleMaterial.get(), m_radiusScale);
  if (m_sprayMaterial) m_sim->PrepareRecordDraw(*m_sprayMaterial);
}

// The simulation object itself is kept until OnDestroy, so m_sim does not become null on
// disabling.
void Bubbles::OnDisable() {
  if (m_sim) m_sim->Release();
}

void Bubbles::OnDestroy() {
  Engine::FluidRenderer::Get().Unregister(this);
  // Zero means no provider was added, as when setup failed.
  if (m_drawProvider) Engine::RenderScene::RemoveProvider(m_drawProvider);
  m_drawProvider = 0;
  m_sim.reset();
}

void Bubbles::ClearMesh() {
  if (m_sim) m_sim->ClearMesh();
}

void Bubbles::Reflect(Engine::TypeBuilder<Bubbles>& t) {
  // The limits are 262144 bubbles here and 65536 seed points on the next line, with at least one
  // of each.
  t.Field("m_renderParticles", &Bubbles::m_renderParticles).Field("population", &Bubbles::population).Within(1, 1 << 18);
  t.Field("m_numSeedPoints", &Bubbles::m_numSeedPoints).Within(1, 1 << 16).Field("m_renderBoundsRange", &Bubbles::m_renderBoundsRange);
  t.Field("m_liveExtents", &Bubbles::m_liveExtents);
  t.Field("m_radiusScale", &Bubbles::m_radiusScale).Field("m_particleColor", &Bubbles::m_particleColor);
  t.Field("m_particleMaterial", &Bubbles::m_particleMaterial).Field("m_obiParticleMaterial", &Bubbles::m_obiParticleMaterial);
  t.Field("m_particleShader", &Bubbles::m_particleShader).Field("m_obiParticleShader", &Bubbles::m_obiParticleShader);
  t.Field("m_computeShader", &Bubbles::m_computeShader);
  t.Field("m_sprayMaterial", &Bubbles::m_sprayMaterial).Field("m_sprayShader", &Bubbles::m_sprayShader);
  t.Field("m_topOfLiquidRadius", &Bubbles::m_topOfLiquidRadius).Field("m_spawnPoint", &Bubbles::m_spawnPoint);
  t.Field("m_minBubbleSize", &Bubbles::m_minBubbleSize).Field("m_maxBubbleSize", &Bubbles::m_maxBubbleSize);
  t.Field("m_maxBubbleSpeed", &Bubbles::m_maxBubbleSpeed).Field("m_maxBubbleDuration", &Bubbles::m_maxBubbleDuration);
  t.Field("m_gravity", &Bubbles::m_gravity).Field("m_reflectSpread", &Bubbles::m_reflectSpread);
  t.Field("m_tangentVelocityComponent", &Bubbles::m_tangentVelocityComponent);
  t.Field("m_reflectionSpeedDecrease", &Bubbles::m_reflectionSpeedDecrease);
  t.Field("m_reflectionMinimumSpeed", &Bubbles::m_reflectionMinimumSpeed);
  t.Field("m_pouringBubbleDistribution", &Bubbles::m_pouringBubbleDistribution).Field("m_fizziness", &Bubbles::m_fizziness);
  t.Field("m_colliderCurvature", &Bubbles::m_colliderCurvature).Field("m_testValue", &Bubbles::m_testValue);
}

// ---- flow upgrade ----

namespace {
// Builds the same binding for subscribing and unsubscribing, so that OnDestroy removes the handler
// Awake added.
Engine::Delegate<void(const std::string&)> FlowHandler(UpgradeStream* u) {
  return Engine::Delegate<void(const std::string&)>::Bind<&UpgradeStream::UpgradeMill>(u);
}
}  // namespace

void UpgradeStream::Awake() {
  // Every run of the scene starts the upgrades from level 0, whether or not the registry
  // existed before the scene.
  if (auto* upgrades = TQGameplay::UpgradeManager::Instance()) upgrades->ResetAll();
  // Subscribing after the reset keeps anything the reset might send from counting as a purchase.
  TQGameplay::UpgradeManager::UpgradeUpgraded += FlowHandler(this);
}

void UpgradeStream::Start() {
  if (!m_bubbles) return;
  // Replaces the values set on Bubbles itself; the stream begins with the ones configured here.
  m_bubbles->m_fizziness = m_initialFuziness;
  m_bubbles->m_maxBubbleSpeed = m_initialBubbleSpeed;
}

void UpgradeStream::OnDestroy() { TQGameplay::UpgradeManager::UpgradeUpgraded -= FlowHandler(this); }

void UpgradeStream::UpgradeMill(const std::string& upgradeValue) {
  // Other upgrades share this event and are ignored. Without a stream the level does not advance
  // either.
  if (upgradeValue != "flow" || !m_bubbles) return;
  // The level before the purchase is the index: with three entries, purchases one to three take
  // entries 0 to 2, and the fourth adds 5 to both values.
  if (m_data && m_level < static_cast<int>(m_data->data.stream.size())) {
    const StreamData& e = m_data->data.stream[static_cast<size_t>(m_level)];
    m_bubbles->m_fizziness = e.fizeness;
    m_bubbles->m_maxBubbleSpeed = e.BubbleSpeed;
  } else {
    m_bubbles->m_fizziness += 5.0f;
    m_bubbles->m_maxBubbleSpeed += 5.0f;
  }
  // Counts past the end of the table too, so later purchases keep adding.
  ++m_level;
}

void UpgradeStream::Reflect(Engine::TypeBuilder<UpgradeStream>& t) {
  t.Field("m_data", &UpgradeStream::m_data).Field("m_bubbles", &UpgradeStream::m_bubbles);
  t.Field("m_initialFuziness", &UpgradeStream::m_initialFuziness).Field("m_initialBubbleSpeed", &UpgradeStream::m_initialBubbleSpeed);
}

void RegisterStreamTypes(Engine::TypeRegistry& r) {
  r.Component<Bubbles>("Bubbles");
  r.Component<UpgradeStream>("UpgradeStream");
  Engine::Resources::RegisterJsonType("StreamHolderData", [](const Engine::Json& doc, const std::string& file) -> std::shared_ptr<Engine::Asset> {
    auto a = std::make_shared<StreamHolderDataAsset>();
    try {
      a->data = StreamHolderData::FromJson(doc);
    } catch (const std::invalid_argument& e) {
      // Adds the file name to the parser's message and turns it into an AssetError; exceptions of
      // other types pass through unchanged.
      throw Engine::AssetError(file + ": " + e.what());
    }
    return a;
  });
}
