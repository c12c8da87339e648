#pragma once
// How a control answers a finger: it sinks while held and springs back with a little overshoot
// when let go; a press on it while it cannot be used shakes it from side to side with the
// refusal sound. It works on top of whatever animates the control, on its object's
// selectable.

#include "core/audio/AudioClipReference.h"
#include "engine/base/math.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"

namespace TQGameplay {

class PressFeedback : public Engine::Behaviour {
 public:
  static constexpr float SHAKE_SECONDS = 0.3f;

  void LateUpdate() override;
  /// How far it is pressed in, 0 (up) to about 1 (held), overshooting a little on release.
  float Depth() const { return m_depth; }
  bool Shaking() const { return m_shakeLeft > 0.0f; }

  static void Reflect(Engine::TypeBuilder<PressFeedback>& t);

 private:
  void Spring(bool held, float dt);
  void Apply();

  /// Scale while held.
  float m_pressedScale = 0.93f;
  /// Sideways reach of the refusal shake, in the canvas's units.
  float m_shakeDistance = 14.0f;
  TQAudio::AudioClipReference m_refuseSound;

  float m_depth = 0.0f, m_velocity = 0.0f;
  float m_shakeLeft = 0.0f;
  bool m_wasDown = false;
  // What this component last wrote, so that a value the animation set since is taken as the
  // new base and one it left alone is not scaled twice.
  bool m_wrote = false;
  Engine::Vector3 m_baseScale, m_writtenScale, m_basePosition, m_writtenPosition;
};

}  // namespace TQGameplay
