#pragma once
// Spawns wheels for "wheel" purchases, the wedges of the board, and merges dropped wheels.

#include <memory>
#include <string>

#include "core/MonoSingleton.h"
#include "core/audio/AudioClipReference.h"
#include "game/board/MillsData.h"
#include "game/board/MillsObjects.h"

class MillsManger : public TQCore::Utils::MonoSingleton<MillsManger> {
 public:
  std::shared_ptr<WaterMillData> m_mills;
  std::shared_ptr<Engine::Prefab> m_wedges;
  int millNo = 0;
  /// Played when two wheels merge.
  TQAudio::AudioClipReference m_mergeSound;
  /// Played where two wheels merged (a MergeBurst), optional.
  std::shared_ptr<Engine::Prefab> m_mergeBurst;

  /// How far above its pillar a bought wheel appears, and how long it takes to land.
  static constexpr float DROP_HEIGHT = 1.1f;
  static constexpr float DROP_SECONDS = 0.45f;

  void Init() override;
  void Start() override;
  void OnDestroy() override;

  void UpgradeMill(const std::string& upgradeValue);
  void GenerateMill();
  void SpawnWedge();
  MillsObjects* SpawnMills(Pillar* pillar, const std::shared_ptr<Engine::Prefab>& templ, std::shared_ptr<MillsData> data, int level,
                           bool merge);
  // Returns false and changes nothing unless both objects have the same level.
  bool DropOnMills(MillsObjects* dragged, MillsObjects* target);
  // Returns false and changes nothing when the pillar is occupied.
  bool DropOnGrid(Pillar* pillar, MillsObjects* dragged);

  static void Reflect(Engine::TypeBuilder<MillsManger>& t);

 private:
  Engine::GameObject* Place(const std::shared_ptr<Engine::Prefab>& templ, Pillar* pillar, bool keepTemplateRotation);
  void Burst(Pillar* pillar, MillsObjects* merged);
};
