#pragma once
// Drops at the wet object's lowest drip position: one grows there and falls when it is full,
// more often the wetter the object is.

#include <memory>
#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/scene/prefab.h"
#include "game/cleaning/DirtyObject.h"

/// Put on each fallen drop: it destroys its object once its time is up, whether or not the
/// drips that let it fall are still there.
class FallenDrop : public Engine::Behaviour {
 public:
  float m_destroyAt = 0.0f;
  void Update() override;
};

class Drips : public Engine::Behaviour {
 public:
  /// Drops that may fall in one frame; a longer backlog (after a stall) is dropped.
  static constexpr int MAX_DROPS_PER_FRAME = 4;
  /// Seconds a fallen drop lives.
  static constexpr float DROP_LIFETIME = 2.0f;

  std::shared_ptr<Engine::Prefab> m_dripPrefab;
  Engine::Ref<Engine::Transform> m_formingDrip;
  float m_dripRate = 1.0f;
  float m_randomForce = 1.0f;
  Engine::Vector3 m_dripOffset;
  Engine::Vector3 m_dripSpawnOffset;

  void OnEnable() override;
  void Update() override;

  void SetWetness(float wetness) { m_wetness = wetness; }
  void DripPositions(std::vector<DripPosition*> positions);

  float dripTimer() const { return m_dripTimer; }
  int lastDripPosition() const { return m_lastDripPosition; }
  /// Drops that have fallen since this object was made.
  int dropsFallen() const { return m_dropsFallen; }

  static void Reflect(Engine::TypeBuilder<Drips>& t);

 private:
  /// The lowest drip position (the first of equals), or -1 when none is left.
  int BestPosition() const;
  void SpawnDrop();

  float m_dripTimer = 0.0f;
  float m_wetness = 0.0f;
  Engine::Vector3 m_formingDripInitialScale = Engine::Vector3::one();
  bool m_haveInitialScale = false;
  std::vector<Engine::Ref<DripPosition>> m_dripPositions;
  int m_lastDripPosition = -1;
  int m_dropsFallen = 0;
};
