#pragma once
// Dragging wheels with the pointer: pick on layer "Mills", carry lifted toward the camera,
// drop onto a free pillar or an equal wheel (merge), or glide back; the secondary button
// reverses a wheel.

#include "core/audio/AudioClipReference.h"
#include "engine/base/math.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/render/camera.h"
#include "game/board/MillsObjects.h"

class DragMills : public Engine::Behaviour {
 public:
  float zOffset = 1.0f;
  Engine::Vector3 m_offset;
  Engine::Ref<Engine::Transform> m_hitObject;
  Engine::Vector3 m_screenPos;
  Engine::Vector3 m_initialPos;
  Engine::Ref<Engine::Camera> m_camera;
  bool m_canDrag = false;
  Engine::Ref<MillsObjects> m_millsObjects;
  /// Played when a wheel is reversed.
  TQAudio::AudioClipReference m_reverseSound;
  /// Played when a drop is refused and the wheel glides back.
  TQAudio::AudioClipReference m_refuseSound;

  static constexpr float MOVE_BACK_SECONDS = 0.2f;

  void Start() override;
  void Update() override;
  void StartTouch();
  void EndTouch();
  void MoveBack();
  void ReverseMill();
  /// Glides the dragged object to its depth minus zOffset in 0.2 s.
  void ZTransform();

  static void Reflect(Engine::TypeBuilder<DragMills>& t);

 private:
  Engine::Camera* Cam();
  Engine::Vector3 PointerWorldAt(float depth);

  bool m_refused = false;  // the drop being handled sent the object back
};
