/*
 * Each frame turns the control's pointer state into a spring depth and a shake countdown, then
 * writes both to the transform as a scale and a sideways offset. LateUpdate runs Spring before
 * Apply, so the frame shows the new depth.
 */
#include "ui/PressFeedback.h"

#include <cmath>
#include <numbers>

#include "core/Tarquel.h"
#include "engine/base/time.h"
#include "engine/object/type_registry.h"
#include "engine/ui/selectable.h"

namespace TQGameplay {

void PressFeedback::LateUpdate() {
  auto* control = GetComponent<Engine::Selectable>();
  if (!control) return;
  // Real time: the feedback answers the finger while the game is paused too.
  const float dt = std::min(Engine::Time::unscaledDeltaTime(), 0.05f);
  const bool down = control->isPointerDown();
  const bool usable = control->IsInteractable();
  // Only the frame in which the press begins counts; holding on does not restart the shake.
  if (down && !m_wasDown && !usable) {
    m_shakeLeft = SHAKE_SECONDS;
    if (m_refuseSound.audioClip) Tarquel::PlayOneShotSFX(m_refuseSound, 1.0f);
  }
  m_wasDown = down;
  // Sliding the finger off the control lets it rise, and sliding back sinks it again.
  Spring(down && control->isPointerInside() && usable, dt);
  m_shakeLeft = std::max(0.0f, m_shakeLeft - dt);
  Apply();
}

void PressFeedback::Spring(bool held, float dt) {
  // A stiff, lightly damped spring: in within a few frames, and back with a small bounce.
  constexpr float STIFFNESS = 900.0f, DAMPING = 24.0f;
  const float target = held ? 1.0f : 0.0f;
  // Velocity is updated first and then moves the depth: from rest, held, with dt 0.01, velocity
  // becomes 9 and depth 0.09.
  m_velocity += (STIFFNESS * (target - m_depth) - DAMPING * m_velocity) * dt;
  m_depth += m_velocity * dt;
  if (!held && std::abs(m_depth) < 1e-3f && std::abs(m_velocity) < 1e-2f) m_depth = m_velocity = 0.0f;
}

void PressFeedback::Apply() {
  Engine::Transform* t = transform();
  if (!m_wrote || t->localScale() != m_writtenScale) m_baseScale = t->localScale();
  if (!m_wrote || t->localPosition() != m_writtenPosition) m_basePosition = t->localPosition();
  // With a pressed scale of 0.93, depth 0.5 gives 0.965; a negative depth on the rebound gives
  // slightly more than 1.
  const float k = 1.0f - (1.0f - m_pressedScale) * m_depth;
  m_writtenScale = {m_baseScale.x * k, m_baseScale.y * k, m_baseScale.z};
  float side = 0.0f;
  if (m_shakeLeft > 0.0f) {
    const float elapsed = SHAKE_SECONDS - m_shakeLeft;
    // The swing fades linearly: with 0.15 s left of 0.3, a reach of 14 is down to 7.
    side = m_shakeDistance * (m_shakeLeft / SHAKE_SECONDS) * std::sin(elapsed * 2.0f * std::numbers::pi_v<float> * 16.0f);
  }
  m_writtenPosition = m_basePosition + Engine::Vector3{side, 0.0f, 0.0f};
  t->SetLocalScale(m_writtenScale);
  t->SetLocalPosition(m_writtenPosition);
  m_wrote = true;
}

void PressFeedback::Reflect(Engine::TypeBuilder<PressFeedback>& t) {
  t.Field("m_pressedScale", &PressFeedback::m_pressedScale)
      .Field("m_shakeDistance", &PressFeedback::m_shakeDistance)
      .Field("m_refuseSound", &PressFeedback::m_refuseSound);
}

}  // namespace TQGameplay
