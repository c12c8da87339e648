/*
 * Turns a balloon burst into a timed stretch of camera noise: after shakeDelay the configured
 * amplitude and frequency go onto the noise stage, and after a further timeInterval the amplitude
 * returns to zero. Start caches the stage that both delayed steps write to, so without a camera a
 * burst changes nothing.
 */
#include "game/board/CameraShake.h"

#include "core/ConfigParams.h"
#include "core/GameplayEvents.h"
#include "engine/object/type_registry.h"
#include "motion/CoroutineUtils.h"

using TQGameplay::CoroutineUtils;

namespace {
// Subscribing and unsubscribing both build their delegate here, so they name the same object and
// method.
GameplayEvents::BasicDelegate Handler(CameraShake* c) { return GameplayEvents::BasicDelegate::Bind<&CameraShake::Noise>(c); }
}  // namespace

void CameraShake::Awake() { GameplayEvents::BallonBurst += Handler(this); }
void CameraShake::OnDestroy() { GameplayEvents::BallonBurst -= Handler(this); }

void CameraShake::Start() {
  if (m_cam) noise = Engine::Ref<Engine::NoiseStage>(m_cam->noise());
}

void CameraShake::Noise() {
  ConfigParams* config = ConfigParams::Instance();
  if (!config) return;
  StartCoroutine(CoroutineUtils::Delay(config->shakeDelay, [this, config] {
    if (noise) {
      noise->m_AmplitudeGain = config->amptitude;
      noise->m_FrequencyGain = config->frequency;
    }
    StartCoroutine(CoroutineUtils::Delay(config->timeInterval, [this] {
      if (noise) noise->m_AmplitudeGain = 0.0f;
    }));
  }));
}

void CameraShake::Reflect(Engine::TypeBuilder<CameraShake>& t) {
  t.Field("m_cam", &CameraShake::m_cam);
}
