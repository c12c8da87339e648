#pragma once
// Animates one property of an object (local rotation, scale or position, or its place on a
// spline) from an initial to an end value over a duration, shaped by an easing curve, with
// loops, ping-pong, reversal, a phase start and a speed factor. When it ends it reports the
// time left over, so a chain of movements does not drift.

#include <functional>

#include "engine/base/curve.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry_fwd.h"
#include "kits/splines/Spline.h"

namespace TQGameplay {

class PatternMovement : public Engine::Behaviour {
 public:
  enum class TYPE { DELAY = 0, ROTATION = 1, SCALE = 2, POSITION = 3, SPLINE = 4 };
  enum class DirectionVector { UP = 0, DOWN = 1, FORWARD = 2, BACKWARD = 3, LEFT = 4, RIGHT = 5 };
  using Callback = std::function<void(float leftOver)>;

  void Awake() override;
  void Start() override;
  /// Called by the pattern that chains this movement: it no longer plays, loops, offsets or
  /// ping-pongs on its own.
  void JoinPattern();
  void Update() override;
  /// One step of `deltaTime` seconds (times the speed), as every frame runs while active.
  void Advance(float deltaTime);

  void Play(Callback callback, float timeOffset, float speedMultiplier);
  void PlayBackwards(Callback callback, float timeOffset, float speedMultiplier);
  void Stop(bool reset);
  /// Inactive; the timer and the passes left stay (Play starts again from the phase start).
  void Pause() { m_active = false; }

  Engine::Vector3 GetValue(float ratio) const;
  void GrabRotationInitial();
  void GrabRotationEnd();
  void GrabScaleInitial();
  void GrabScaleEnd();
  void SetPositionInitial(Engine::Vector3 pos) { m_initial = pos; }
  void SetPositionEnd(Engine::Vector3 pos) { m_end = pos; }
  void ApplyOffset(Engine::Vector3 offset);

  Engine::Vector3 GetSplinePoint(float t) const;
  /// The spline's velocity at t, normalised; zero when it is not longer than 1e-5 (or there
  /// is no spline).
  Engine::Vector3 GetSplineDirection(float t) const;
  int GetSplineCount() const;
  void SplineRotation(float distanceAlongSpline);

  TYPE PatternType() const { return m_type; }
  TYPE GetPatternType() const { return m_type; }
  void SetPatternType(TYPE t) { m_type = t; }
  Engine::Vector3 Initial() const { return m_initial; }
  Engine::Vector3 GetStart() const { return m_initial; }
  void SetInitial(Engine::Vector3 v) { m_initial = v; }
  Engine::Vector3 End() const { return m_end; }
  Engine::Vector3 GetEnd() const { return m_end; }
  void SetEnd(Engine::Vector3 v) { m_end = v; }
  float Duration() const { return m_duration; }
  void SetDuration(float d) { m_duration = d; }
  int Loops() const { return m_loops; }
  void SetLoops(int loops) { m_loops = loops; }
  bool PlayAtStart() const { return m_playAtStart; }
  void SetPlayAtStart(bool p) { m_playAtStart = p; }
  DirectionVector RotationDirectionVector() const { return m_rotationDirectionVector; }
  void SetRotationDirectionVector(DirectionVector d) { m_rotationDirectionVector = d; }
  bool Orientate() const { return m_orientateToSplineDirection; }
  void SetOrientate(bool o) { m_orientateToSplineDirection = o; }
  void SetEditorValues(Engine::Color direction) { m_directionColour = direction; }
  Engine::Color GetSplineDirectionColour() const { return m_directionColour; }
  Engine::Transform* MovementTransform() const;
  void SetMovementTarget(Engine::Transform* trans) { m_MovementTransform = trans; }

  // Scene-set values.
  TYPE m_type = TYPE::DELAY;
  Engine::Vector3 m_initial{0, 0, 0};
  Engine::Vector3 m_end{1, 1, 1};
  bool m_pingpong = false;
  bool m_reversed = false;
  float m_duration = 1.0f;
  int m_loops = 0;
  Engine::AnimationCurve m_curve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  float m_initialTime = 0.0f;
  float m_timeOffset = 0.0f;
  bool m_playAtStart = false;
  Engine::Ref<Spline> m_spline;
  DirectionVector m_rotationDirectionVector = DirectionVector::UP;
  bool m_orientateToSplineDirection = false;
  Engine::Color m_directionColour{0, 1, 0, 1};

  // State, readable for tests and the samples.
  float timer() const { return m_timer; }
  bool active() const { return m_active; }
  bool internalReversed() const { return m_internalReversed; }
  int currentLoops() const { return m_currentLoops; }

  static void Reflect(Engine::TypeBuilder<PatternMovement>& t);

 private:
  void Start(Callback callback, float timeOffset, float speedMultiplier, bool backwards);
  void Apply(float ratio);

  float m_timer = 0.0f;
  bool m_active = false;
  bool m_internalReversed = false;
  int m_currentLoops = 0;
  /// The frame in which another movement's end started this one, or -1.
  int64_t m_carriedFrame = -1;
  Callback m_callback;
  float m_speedMultiplier = 1.0f;
  Engine::Ref<Engine::Transform> m_MovementTransform;
};

}  // namespace TQGameplay

namespace Engine {
template <> struct EnumNames<TQGameplay::PatternMovement::TYPE> {
  static constexpr bool available = true;
  using T = TQGameplay::PatternMovement::TYPE;
  static constexpr std::array<std::pair<T, const char*>, 5> names{
      {{T::DELAY, "DELAY"}, {T::ROTATION, "ROTATION"}, {T::SCALE, "SCALE"}, {T::POSITION, "POSITION"}, {T::SPLINE, "SPLINE"}}};
};
template <> struct EnumNames<TQGameplay::PatternMovement::DirectionVector> {
  static constexpr bool available = true;
  using D = TQGameplay::PatternMovement::DirectionVector;
  static constexpr std::array<std::pair<D, const char*>, 6> names{
      {{D::UP, "UP"}, {D::DOWN, "DOWN"}, {D::FORWARD, "FORWARD"}, {D::BACKWARD, "BACKWARD"}, {D::LEFT, "LEFT"}, {D::RIGHT, "RIGHT"}}};
};
}  // namespace Engine
