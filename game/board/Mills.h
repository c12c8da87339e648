#pragma once
// A water-mill wheel: pushed by the water, it pays its level's money every full turn.

#include <memory>
#include <vector>

#include "core/audio/AudioClipReference.h"
#include "engine/physics_components/physics_components.h"
#include "engine/render/sprite_renderer.h"
#include "game/board/HitPoint.h"
#include "game/board/MillsData.h"
#include "game/board/MillsObjects.h"
#include "motion/AnimatorHelper.h"

class Mills : public MillsObjects {
 public:
  static constexpr const char* ANIM_MILL_SPAWN = "mill_spawn";
  static constexpr const char* ANIM_MILL_MERGE = "mill_merge";
  static constexpr const char* ANIM_COIN_FLY = "Coin_Fly";
  static constexpr const char* ANIM_NEW_STATE = "New State";

  Engine::Ref<AnimatorHelper> m_anim;
  std::vector<Engine::Ref<HitPoint>> m_hitPoint;
  Engine::Ref<Engine::GameObject> m_coinFx;
  Engine::Ref<Engine::SpriteRenderer> m_coinValue;
  Engine::Ref<AnimatorHelper> m_animCoin;
  Engine::Ref<Engine::Rigidbody> m_rBody;
  int m_dir = 1;
  float m_previousAngle = 0.0f;
  float m_angleGain = 0.0f;
  std::shared_ptr<MillsData> m_data;
  /// Played with every payout.
  TQAudio::AudioClipReference m_coinSound;
  /// The level's badge on the hub; kept upright like the coin.
  Engine::Ref<Engine::GameObject> m_badge;
  /// An arrow shown for a moment after a reverse, pointing the new way round.
  Engine::Ref<Engine::SpriteRenderer> m_turnArrow;

  static constexpr float TURN_ARROW_SECONDS = 0.9f;

  void Configure(std::shared_ptr<MillsData> data);
  void Config();
  void ChangeDir() { m_dir = -m_dir; }
  /// Shows the turning arrow for the current direction for a moment.
  void ShowDirection();
  void ApplyForce();
  void PlayAnimation(bool merge) override;
  void UpdateFx();
  void CalculateMoney();

  void Awake() override;
  void Update() override;

  /// Current rotation about z, in degrees.
  float CurrentAngle() const;

  static void Reflect(Engine::TypeBuilder<Mills>& t);

 private:
  Engine::RoutineHandle m_hideTurnArrow;
};
