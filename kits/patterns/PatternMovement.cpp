/*
 * Plays a timed change on a transform. Play and PlayBackwards set up the timer, direction and
 * passes; Update then calls Advance each frame, which moves m_timer and lets Apply write the pose.
 * Once the timer reaches the end, Advance either uses up a loop or goes inactive and hands the
 * excess time to the callback. That callback may start another movement in the same frame, so
 * s_endingMovements and m_carriedFrame keep the new one from being advanced twice for that frame.
 */
#include "kits/patterns/PatternMovement.h"

#include <cmath>

#include "engine/base/time.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"

namespace TQGameplay {

using Engine::Vector3;

namespace {
// How many movements are inside their end callback: a movement started there carries the
// left-over time of this frame already.
int s_endingMovements = 0;
// Holds the count up for one scope, so it drops again even if the callback throws. A copy would
// lower the count without having raised it, hence no copying.
struct EndingMovement {
  EndingMovement() { ++s_endingMovements; }
  ~EndingMovement() { --s_endingMovements; }
  EndingMovement(const EndingMovement&) = delete;
  EndingMovement& operator=(const EndingMovement&) = delete;
};
}  // namespace

void PatternMovement::Awake() {
  m_timer = m_initialTime;
  m_internalReversed = m_reversed;
  m_currentLoops = m_loops;
}

// Both loop values are cleared because Awake copies m_loops into m_currentLoops: whichever of the
// two runs first, no loops remain.
void PatternMovement::JoinPattern() {
  m_playAtStart = false;
  m_loops = 0;
  m_currentLoops = 0;
  m_timeOffset = 0.0f;
  m_pingpong = false;
}

void PatternMovement::Start() {
  if (m_playAtStart) Play(nullptr, m_timeOffset, 1.0f);
}

Engine::Transform* PatternMovement::MovementTransform() const {
  return m_MovementTransform ? m_MovementTransform.get() : transform();
}

void PatternMovement::Start(Callback callback, float timeOffset, float speedMultiplier, bool backwards) {
  m_callback = std::move(callback);
  m_speedMultiplier = speedMultiplier;
  m_active = true;
  m_currentLoops = m_loops;
  // The phase start is added here and again in Advance's end time, so the offset alone decides how
  // much of the pass is left.
  m_timer = m_initialTime + timeOffset;
  // Backwards inverts the movement's own setting: a reversed movement played backwards runs from
  // initial to end.
  m_internalReversed = backwards ? !m_reversed : m_reversed;
  // -1 matches no frame, so a movement started outside an end callback is advanced by its next
  // Update.
  m_carriedFrame = s_endingMovements > 0 ? Engine::Time::frameCount() : -1;
}

void PatternMovement::Play(Callback callback, float timeOffset, float speedMultiplier) {
  Start(std::move(callback), timeOffset, speedMultiplier, false);
}

void PatternMovement::PlayBackwards(Callback callback, float timeOffset, float speedMultiplier) {
  Start(std::move(callback), timeOffset, speedMultiplier, true);
}

// The stored callback is not called, and the next start replaces it. Without `reset` the object
// keeps its present pose.
void PatternMovement::Stop(bool reset) {
  m_active = false;
  m_timer = m_initialTime;
  m_internalReversed = m_reversed;
  m_currentLoops = m_loops;
  if (!reset) return;
  Engine::Transform* t = MovementTransform();
  switch (m_type) {
    case TYPE::ROTATION: t->SetLocalRotation(Engine::Quaternion::Euler(m_initial)); break;
    case TYPE::SCALE: t->SetLocalScale(m_initial); break;
    case TYPE::POSITION: t->SetLocalPosition(m_initial); break;
    case TYPE::SPLINE:
      if (m_spline) t->SetLocalPosition(m_spline->GetPoint(0.0f));
      t->SetLocalRotation(Engine::Quaternion::identity());
      break;
    case TYPE::DELAY: break;
  }
}

// Reversal swaps the end points, not the curve: from 0 to 10 with a curve result of 0.25 gives
// 2.5, reversed 7.5. Curve results outside 0..1 are cut off, so an easing curve cannot overshoot
// here.
Vector3 PatternMovement::GetValue(float ratio) const {
  Vector3 from = m_internalReversed ? m_end : m_initial;
  Vector3 to = m_internalReversed ? m_initial : m_end;
  float f = Engine::Mathf::Clamp01(m_curve.Evaluate(ratio));
  return from + (to - from) * f;
}

void PatternMovement::Apply(float ratio) {
  Engine::Transform* t = MovementTransform();
  switch (m_type) {
    case TYPE::ROTATION: t->SetLocalRotation(Engine::Quaternion::Euler(GetValue(ratio))); break;
    case TYPE::SCALE: t->SetLocalScale(GetValue(ratio)); break;
    // Dividing by the parent's scale keeps that scale from stretching the path: a value of 6 under
    // a parent scaled by 2 is written as local 3.
    case TYPE::POSITION: {
      Vector3 v = GetValue(ratio);
      if (Engine::Transform* parent = t->parent()) {
        // A parent squashed flat on an axis has no inverse there; any value lands on the same
        // world position, so that component is left undivided.
        Vector3 s = parent->lossyScale();
        if (s.x != 0.0f) v.x /= s.x;
        if (s.y != 0.0f) v.y /= s.y;
        if (s.z != 0.0f) v.z /= s.z;
      }
      t->SetLocalPosition(v);
      break;
    }
    case TYPE::SPLINE: {
      if (!m_spline) break;
      // Unlike GetValue, reversal runs the curve itself from its far end, and the result is not
      // clamped: at ratio 0.25 the curve is read at 0.75.
      float d = m_curve.Evaluate(m_internalReversed ? 1.0f - ratio : ratio);
      t->SetLocalPosition(m_spline->GetPoint(d));
      // The position has to be set first, since SplineRotation reads it to find the look
      // direction.
      if (m_orientateToSplineDirection) SplineRotation(d);
      break;
    }
    case TYPE::DELAY: break;
  }
}

void PatternMovement::Update() {
  // Started by a movement that ended earlier in this frame: its left-over time is this frame's.
  if (m_carriedFrame == Engine::Time::frameCount()) return;
  if (m_active) Advance(Engine::Time::deltaTime());
}

void PatternMovement::Advance(float deltaTime) {
  if (!m_active) return;
  float end = m_duration + m_initialTime;
  // The timer is not moved in this case; with an offset of 0 or more it already stands at the end,
  // so each call finishes one pass.
  if (m_duration <= 0.0f) {
    // A pass of no length shows its end value and is over.
    Apply(1.0f);
  } else if (m_timer < end) {
    m_timer += deltaTime * m_speedMultiplier;
    float t = m_timer;
    // With a phase start the pass wraps: duration 4 and phase 1 run the timer from 1 to 5, so the
    // ratio goes from 0.25 to 1 and then from 0 to 0.25. Without one, the min below holds the last
    // step at the end value.
    if (t > m_duration && m_initialTime > 0.0f) t -= m_duration;
    Apply(std::min(t / m_duration, 1.0f));
  }
  if (m_timer >= end) {
    float excess = m_timer - end;
    // Loops count the repeats after the first pass, so 2 gives three passes. A negative count
    // moves away from 0 and keeps repeating.
    if (m_currentLoops != 0) {
      --m_currentLoops;
      // Keeping the excess avoids drift: a 1 s pass that ends at 1.25 starts the next at 0.25.
      m_timer = m_initialTime + excess;
      if (m_pingpong) m_internalReversed = !m_internalReversed;
    } else {
      // Cleared before the callback runs, because a Play made inside it sets the flag again and
      // must not be undone.
      m_active = false;
      // The callback may start this movement again (a chain of one), so it is moved out first.
      Callback done = std::move(m_callback);
      // A moved-from std::function has no specified content, so it is emptied explicitly.
      m_callback = nullptr;
      if (done) {
        EndingMovement ending;
        done(excess);
      }
    }
  }
}

void PatternMovement::GrabRotationInitial() { m_initial = MovementTransform()->localEulerAngles(); }
void PatternMovement::GrabRotationEnd() { m_end = MovementTransform()->localEulerAngles(); }
void PatternMovement::GrabScaleInitial() { m_initial = MovementTransform()->localScale(); }
void PatternMovement::GrabScaleEnd() { m_end = MovementTransform()->localScale(); }

// Shifts both ends alike, so the distance travelled stays the same; a running movement shows the
// shift at its next Apply.
void PatternMovement::ApplyOffset(Vector3 offset) {
  m_initial += offset;
  m_end += offset;
}

Vector3 PatternMovement::GetSplinePoint(float t) const { return m_spline ? m_spline->GetPoint(t) : Vector3::zero(); }

Vector3 PatternMovement::GetSplineDirection(float t) const {
  if (!m_spline) return Vector3::zero();
  Vector3 v = m_spline->GetVelocity(t);
  float len = v.magnitude();
  return len > 1e-5f ? v / len : Vector3::zero();
}

int PatternMovement::GetSplineCount() const { return m_spline ? m_spline->CurveCount() : 0; }

// The up vector comes from the transform's present axes, so each call builds on the rotation the
// last one left.
void PatternMovement::SplineRotation(float distanceAlongSpline) {
  Engine::Transform* t = MovementTransform();
  Vector3 up;
  switch (m_rotationDirectionVector) {
    case DirectionVector::UP: up = t->up(); break;
    case DirectionVector::DOWN: up = t->up() * -1.0f; break;
    case DirectionVector::FORWARD: up = t->forward(); break;
    case DirectionVector::BACKWARD: up = t->forward() * -1.0f; break;
    case DirectionVector::LEFT: up = t->right() * -1.0f; break;
    case DirectionVector::RIGHT: up = t->right(); break;
  }
  Vector3 target = t->localPosition() + GetSplineDirection(distanceAlongSpline);
  Vector3 look = target - t->position();
  // A zero vector has no direction to look in, so the rotation is then left as it is.
  if (look.sqrMagnitude() > 0.0f) t->SetRotation(Engine::Quaternion::LookRotation(look, up));
}

// Lists the scene-set values; the run state and the target given to SetMovementTarget are not
// among them.
void PatternMovement::Reflect(Engine::TypeBuilder<PatternMovement>& t) {
  t.Field("m_type", &PatternMovement::m_type).Field("m_initial", &PatternMovement::m_initial).Field("m_end", &PatternMovement::m_end);
  t.Field("m_pingpong", &PatternMovement::m_pingpong).Field("m_reversed", &PatternMovement::m_reversed);
  t.Field("m_duration", &PatternMovement::m_duration).Field("m_loops", &PatternMovement::m_loops);
  t.Field("m_curve", &PatternMovement::m_curve).Field("m_initialTime", &PatternMovement::m_initialTime);
  t.Field("m_timeOffset", &PatternMovement::m_timeOffset).Field("m_playAtStart", &PatternMovement::m_playAtStart);
  t.Field("m_spline", &PatternMovement::m_spline).Field("m_rotationDirectionVector", &PatternMovement::m_rotationDirectionVector);
  t.Field("m_orientateToSplineDirection", &PatternMovement::m_orientateToSplineDirection);
  t.Field("m_directionColour", &PatternMovement::m_directionColour);
}

}  // namespace TQGameplay
