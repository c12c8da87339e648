#pragma once
// A balloon: fills while water touches it, bursts once for a fixed payment.

#include "core/audio/AudioClipReference.h"
#include "engine/anim_components/animator.h"
#include "engine/object/behaviour.h"
#include "game/board/HitInterface.h"

class Ballon : public Engine::Behaviour, public HitInterface {
 public:
  static constexpr const char* ANIM_BALOON_FILL = "Baloon_fill";
  static constexpr const char* ANIM_BALOON_BREAK = "baloon_break";
  static constexpr const char* ANIM_EMPTY = "Empty";

  Engine::Ref<Engine::Animator> m_anim;
  float m_increment = 0.0f;
  float m_raySize = 1.0f;
  float m_duration = 0.0f;
  bool m_finish = false;
  float m_lerpDuration = 0.0f;
  /// Played when it bursts.
  TQAudio::AudioClipReference m_burstSound;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void CallUpdate() override;

  static void Reflect(Engine::TypeBuilder<Ballon>& t);
};
