/*
 * One timer drives the dripping: Update moves this object to the lowest drip position, adds to
 * m_dripTimer by wetness, and lets a drop fall for each whole unit reached. The fraction left over
 * is the height of the forming drop. SpawnDrop gives each drop its own FallenDrop, which removes
 * it later. DripPositions and SetWetness supply the input, and with no live position Update
 * changes nothing.
 */
#include "game/cleaning/Drips.h"

#include <algorithm>
#include <cmath>

#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/object/type_registry.h"
#include "engine/object/world.h"
#include "engine/physics_components/physics_components.h"

void Drips::OnEnable() {
  // Taken once, because Update overwrites this scale; reading it again on a later enable would
  // take a half-grown drop as full size.
  if (!m_haveInitialScale && m_formingDrip) {
    m_formingDripInitialScale = m_formingDrip->localScale();
    m_haveInitialScale = true;
  }
}

void Drips::DripPositions(std::vector<DripPosition*> positions) {
  m_dripPositions.assign(positions.begin(), positions.end());
}

int Drips::BestPosition() const {
  int best = -1;
  float lowest = 0.0f;
  for (size_t i = 0; i < m_dripPositions.size(); ++i) {
    DripPosition* p = m_dripPositions[i].get();
    if (!p) continue;
    float y = p->transform()->position().y;
    if (best < 0 || y < lowest) {
      best = static_cast<int>(i);
      lowest = y;
    }
  }
  return best;
}

void FallenDrop::Update() {
  if (static_cast<float>(Engine::Time::time()) >= m_destroyAt) Engine::Destroy(gameObject());
}

void Drips::Update() {
  int best = BestPosition();
  // Without a drip position there is nowhere for a drop to form.
  if (best < 0) return;
  // Moving to another position halves the growing drop: 0.8 becomes 0.4.
  if (best != m_lastDripPosition) m_dripTimer *= 0.5f;
  transform()->SetPosition(m_dripPositions[static_cast<size_t>(best)]->transform()->position() + m_dripOffset);
  m_lastDripPosition = best;

  float rate = m_dripRate * m_wetness;
  // Past 0.2 a drop on a wet object gains at least 0.1 a second, so it fills within about 8
  // seconds.
  if (m_dripTimer > 0.2f && m_wetness > 0.0f) rate = std::max(rate, 0.1f);
  m_dripTimer += rate * Engine::Time::deltaTime();

  int dropped = 0;
  while (m_dripTimer >= 1.0f && dropped < MAX_DROPS_PER_FRAME) {
    m_dripTimer -= 1.0f;
    SpawnDrop();
    ++dropped;
  }
  // A timer of 6.3 drops four, leaving 2.3; this keeps 0.3.
  if (m_dripTimer >= 1.0f) m_dripTimer -= std::floor(m_dripTimer);

  if (m_formingDrip) {
    Engine::Vector3 s = m_formingDripInitialScale;
    m_formingDrip->SetLocalScale({s.x, m_dripTimer * s.y, s.z});
  }
}

void Drips::SpawnDrop() {
  // Counted even when there is no prefab to spawn.
  ++m_dropsFallen;
  if (!m_dripPrefab) return;
  Engine::GameObject* drop =
      Engine::Instantiate(*m_dripPrefab, transform()->position() + m_dripSpawnOffset, Engine::Quaternion::identity());
  if (!drop) return;
  if (auto* body = drop->GetComponent<Engine::Rigidbody>()) {
    float u = Engine::Random::Shared().value();
    body->AddForce({(u - 0.5f) * m_randomForce * m_wetness, 0.0f, 0.0f}, Engine::ForceMode::Impulse);
  }
  drop->AddComponent<FallenDrop>()->m_destroyAt = static_cast<float>(Engine::Time::time()) + DROP_LIFETIME;
}

void Drips::Reflect(Engine::TypeBuilder<Drips>& t) {
  t.Field("m_dripPrefab", &Drips::m_dripPrefab)
      .Field("m_formingDrip", &Drips::m_formingDrip)
      .Field("m_dripRate", &Drips::m_dripRate)
      .Field("m_randomForce", &Drips::m_randomForce)
      .Field("m_dripOffset", &Drips::m_dripOffset)
      .Field("m_dripSpawnOffset", &Drips::m_dripSpawnOffset);
}
