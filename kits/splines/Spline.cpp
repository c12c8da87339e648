/*
 * Evaluates a chain of cubic Bezier curves and keeps its point and mode lists consistent while
 * they are edited. A parameter for the whole spline passes through Distribute when distributed
 * evaluation applies, then GetPointIndex turns it into a curve and a local parameter for the cubic
 * formula. Edits of single points and modes go through EnforceMode, which may move the opposite
 * handle. Changes to the points bump a version that outdates the cached closest-point samples.
 * They leave the length shares as they were, so CalculateDistribution has to run after an edit for
 * distributed evaluation to match the new shape.
 */
#include "kits/splines/Spline.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"

namespace TQGameplay {

using Engine::Vector3;

namespace {
constexpr float ALIGN_MIN_LENGTH = 1e-5f;
constexpr float LENGTH_ACCURACY = 100.0f;
// Shares below this are rounding noise of a curve that does not move (equal points).
constexpr float MIN_SHARE = 1e-5f;
constexpr float MIN_LENGTH = 1e-5f;
}  // namespace

// ---- curve formulas ----

Vector3 Spline::GetPoint(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
  t = Engine::Mathf::Clamp01(t);
  float u = 1.0f - t;
  return p0 * (u * u) + p1 * (2.0f * u * t) + p2 * (t * t);
}

Vector3 Spline::GetFirstDerivative(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
  return (p1 - p0) * (2.0f * (1.0f - t)) + (p2 - p1) * (2.0f * t);
}

Vector3 Spline::GetPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
  t = Engine::Mathf::Clamp01(t);
  float u = 1.0f - t;
  return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

Vector3 Spline::GetFirstDerivative(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
  t = Engine::Mathf::Clamp01(t);
  float u = 1.0f - t;
  return (p1 - p0) * (3.0f * u * u) + (p2 - p1) * (6.0f * u * t) + (p3 - p2) * (3.0f * t * t);
}

float Spline::AccuracyToStepSize(float accuracy) {
  // The negated test also catches NaN. Accuracy 10 gives a step of 0.1; accuracy 2 would give 0.5
  // and is held at 0.2.
  if (!(accuracy > 0.0f)) return 0.2f;
  return std::clamp(1.0f / accuracy, 0.001f, 0.2f);
}

int Spline::StepCount(float accuracy) {
  float step = AccuracyToStepSize(accuracy);
  // The ceiling can be one off because 1 / step is rounded, so the loops settle on the smallest n
  // with n * step >= 1. A step of 0.1 gives 10, with samples from 0 to 0.9.
  int n = static_cast<int>(std::ceil(1.0f / step));
  while (n > 1 && static_cast<float>(n - 1) * step >= 1.0f) --n;
  while (static_cast<float>(n) * step < 1.0f) ++n;
  return n;
}

// ---- set-up and repair ----

void Spline::Awake() {
  // An empty list is filled first, so Repair does not warn about it; the shares come last because
  // they need the final points and curve count.
  InitSpline();
  Repair();
  CalculateDistribution();
}

void Spline::Reset() {
  Changed();
  m_points = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
  m_modes = {BezierControlPointMode::Free, BezierControlPointMode::Free};
}

void Spline::InitSpline() {
  if (m_points.empty()) Reset();
}

void Spline::SetPoints(std::vector<Vector3> points) {
  m_points = std::move(points);
  InitSpline();
  Repair(true);
}

void Spline::Repair(bool modesFollowPoints) {
  Changed();
  const std::string& who = gameObject() ? gameObject()->name() : std::string("spline");
  size_t count = m_points.size();
  if (count < 4) {
    Engine::Log::Warning("spline ", who, ": ", count, " points are not a curve (4 are needed); it starts again as one straight curve");
    Reset();
  } else if ((count - 1) % 3 != 0) {
    // Keeps whole curves only: 9 points give (9 - 1) / 3 * 3 + 1 = 7, so two are dropped.
    size_t keep = (count - 1) / 3 * 3 + 1;
    Engine::Log::Warning("spline ", who, ": ", count, " points are not 3n + 1; the last ", count - keep, " are dropped");
    m_points.resize(keep);
  }
  size_t anchors = static_cast<size_t>(CurveCount()) + 1;
  if (m_modes.size() != anchors) {
    if (!modesFollowPoints)
      Engine::Log::Warning("spline ", who, ": ", m_modes.size(), " control-point modes for ", anchors, " anchors; the list is made to fit");
    BezierControlPointMode fill = m_modes.empty() ? BezierControlPointMode::Free : m_modes.back();
    m_modes.resize(anchors, fill);
  }
  // On a loop the first and last anchor are one place stored twice, so the last copy follows the
  // first in position and mode.
  if (m_loop) {
    m_points.back() = m_points.front();
    m_modes.back() = m_modes.front();
  }
}

void Spline::CheckIndex(int index, const char* what) const {
  if (index < 0 || index >= ControlPointCount())
    throw std::out_of_range(std::string("Spline::") + what + ": point " + std::to_string(index) + " outside 0.." +
                            std::to_string(ControlPointCount() - 1));
}

// ---- evaluation ----

int Spline::GetPointIndex(float& t) const {
  int curves = CurveCount();
  if (std::isnan(t)) t = 0.0f;  // a NaN would otherwise become a curve index
  if (t >= 1.0f) {
    t = 1.0f;
    return ControlPointCount() - 4;
  }
  // With 7 points (2 curves) t = 0.75 gives x = 1.5, so k = 1, t becomes 0.5 and the result is 3.
  // The min guards against x rounding up to the curve count.
  float x = Engine::Mathf::Clamp01(t) * static_cast<float>(curves);
  int k = std::min(static_cast<int>(x), curves - 1);
  t = x - static_cast<float>(k);
  return 3 * k;
}

float Spline::Distribute(float t) const {
  size_t n = m_runningShares.size();
  if (n == 0) return t;
  // Finds the first curve whose running share reaches t. With shares 0.25 and 0.75, t = 0.5 falls
  // in curve 1 at (0.5 - 0.25) / 0.75 = 1/3, giving (1 + 1/3) / 2 = 0.667, which GetPointIndex
  // splits back into curve 1 and 1/3. The index is held at n - 1 because the last running share
  // can end just under 1.
  auto it = std::lower_bound(m_runningShares.begin(), m_runningShares.end(), t);
  size_t i = std::min(static_cast<size_t>(it - m_runningShares.begin()), n - 1);
  float before = i > 0 ? m_runningShares[i - 1] : 0.0f;
  float share = m_segmentDistribution[i];
  float within = share > 0.0f ? (t - before) / share : 0.0f;
  return (static_cast<float>(i) + within) / static_cast<float>(n);
}

Vector3 Spline::GetPointInternal(float t, bool distributedEvaluation) const {
  if (m_points.size() < 4) return m_points.empty() ? Vector3::zero() : m_points.front();
  // Shares that do not match the curve count, as after AddPointAtIndex, are ignored and t is used
  // raw, since Distribute would map it to the wrong curves.
  if (distributedEvaluation && t < 1.0f && m_runningShares.size() == static_cast<size_t>(CurveCount())) t = Distribute(t);
  int i = GetPointIndex(t);
  auto at = [&](int k) { return m_points[static_cast<size_t>(k)]; };
  return GetPoint(at(i), at(i + 1), at(i + 2), at(i + 3), t);
}

Vector3 Spline::GetPoint(float t) const {
  Vector3 p = GetPointInternal(t, m_distributedEvaluation);
  return m_isInWorldSpace ? p : transform()->TransformPoint(p);
}

Vector3 Spline::GetVelocityGlobal(float t) const {
  if (m_points.size() < 4) return Vector3::zero();
  int i = GetPointIndex(t);
  auto at = [&](int k) { return m_points[static_cast<size_t>(k)]; };
  return GetFirstDerivative(at(i), at(i + 1), at(i + 2), at(i + 3), t);
}

Vector3 Spline::GetVelocity(float t) const { return GetVelocityGlobal(t) - transform()->localPosition(); }

std::vector<Vector3> Spline::GetPoints(const std::vector<float>& ts) const {
  std::vector<Vector3> out;
  if (m_points.size() < 4) {
    out.assign(ts.size(), GetPoint(0.0f));
    return out;
  }
  out.reserve(ts.size());
  // The control points go to world space once; a cubic maps through the transform unchanged.
  std::vector<Vector3> world(m_points);
  if (!m_isInWorldSpace) {
    Engine::Matrix4x4 m = transform()->localToWorldMatrix();
    for (Vector3& p : world) p = m.MultiplyPoint3x4(p);
  }
  bool distributed = m_distributedEvaluation && m_runningShares.size() == static_cast<size_t>(CurveCount());
  for (float t : ts) {
    if (distributed && t < 1.0f) t = Distribute(t);
    int i = GetPointIndex(t);
    size_t b = static_cast<size_t>(i);
    out.push_back(GetPoint(world[b], world[b + 1], world[b + 2], world[b + 3], t));
  }
  return out;
}

// ---- length, distribution, nearest point ----

float Spline::GetLengthApproximately(float startNormalizedT, float endNormalizedT, float accuracy) const {
  float a = std::max(std::min(startNormalizedT, endNormalizedT), 0.0f);
  float b = std::min(std::max(startNormalizedT, endNormalizedT), 1.0f);
  if (!(b > a)) return 0.0f;
  // Whole steps, counted: a float parameter advanced by a step below its precision would
  // never reach b.
  int steps = StepCount(accuracy);
  float length = 0.0f;
  // Measures on the raw parameter, so CalculateDistribution can call this while it is rebuilding
  // the shares. Straight chords cut corners, so a curved stretch comes out slightly short.
  Vector3 previous = GetPointInternal(a, false);
  for (int i = 1; i <= steps; ++i) {
    float t = i == steps ? b : a + (b - a) * static_cast<float>(i) / static_cast<float>(steps);
    Vector3 p = GetPointInternal(t, false);
    length += Vector3::Distance(previous, p);
    previous = p;
  }
  return length;
}

void Spline::CalculateDistribution() {
  Changed();
  int n = CurveCount();
  m_segmentDistribution.assign(static_cast<size_t>(std::max(n, 0)), 0.0f);
  m_runningShares.assign(m_segmentDistribution.size(), 0.0f);
  if (n <= 0) return;
  // Curves of length 2 and 6 give shares 0.25 and 0.75 and running shares 0.25 and 1. The total
  // and each curve are sampled with separate steps, so the shares may add up to slightly more or
  // less than 1.
  float total = GetLengthApproximately(0.0f, 1.0f, LENGTH_ACCURACY);
  bool equal = !(total > MIN_LENGTH) || !std::isfinite(total);
  for (int k = 0; k < n && !equal; ++k) {
    float share = GetLengthApproximately(static_cast<float>(k) / static_cast<float>(n), static_cast<float>(k + 1) / static_cast<float>(n),
                                         LENGTH_ACCURACY) / total;
    // One bad share makes them all equal, because Distribute divides by the shares.
    if (!(share > MIN_SHARE) || !std::isfinite(share)) equal = true;
    m_segmentDistribution[static_cast<size_t>(k)] = share;
  }
  if (equal) std::fill(m_segmentDistribution.begin(), m_segmentDistribution.end(), 1.0f / static_cast<float>(n));
  float running = 0.0f;
  for (size_t k = 0; k < m_segmentDistribution.size(); ++k) m_runningShares[k] = running += m_segmentDistribution[k];
}

const std::vector<Vector3>& Spline::ClosestPointSamples(float accuracy) const {
  Engine::Matrix4x4 toWorld = m_isInWorldSpace ? Engine::Matrix4x4::identity() : transform()->localToWorldMatrix();
  int curves = CurveCount();
  bool distributed = m_distributedEvaluation && m_runningShares.size() == static_cast<size_t>(curves);
  SampleCache& c = m_samples;
  // The version covers points and shares; the transform and the distributed flag can change
  // without a call to Changed, so they are compared directly. The next call that resamples
  // overwrites the returned list, so a caller must not hold on to the reference.
  if (c.version == m_version && c.accuracy == accuracy && c.distributed == distributed &&
      std::equal(std::begin(c.toWorld.m), std::end(c.toWorld.m), std::begin(toWorld.m)))
    return c.points;
  // Bezier curves map through an affine transform point for point: the control points go to
  // world space once and every sample is a cubic there.
  std::vector<Vector3> world(m_points);
  for (Vector3& p : world) p = toWorld.MultiplyPoint3x4(p);
  float step = AccuracyToStepSize(accuracy);
  int samples = StepCount(accuracy);
  c.points.resize(static_cast<size_t>(samples));
  size_t segment = 0;  // the samples rise, so the share they fall in only moves forward
  for (int i = 0; i < samples; ++i) {
    float s = static_cast<float>(i) * step;
    int k;
    float u;
    if (distributed) {
      while (segment + 1 < m_runningShares.size() && m_runningShares[segment] < s) ++segment;
      float before = segment > 0 ? m_runningShares[segment - 1] : 0.0f;
      float share = m_segmentDistribution[segment];
      // This is Distribute without the final division by the curve count, since the curve and its
      // local parameter are taken straight from x.
      float x = static_cast<float>(segment) + (share > 0.0f ? (s - before) / share : 0.0f);
      k = std::min(static_cast<int>(x), curves - 1);
      u = x - static_cast<float>(k);
    } else {
      float x = s * static_cast<float>(curves);
      k = std::min(static_cast<int>(x), curves - 1);
      u = x - static_cast<float>(k);
    }
    size_t b = static_cast<size_t>(3 * k);
    c.points[static_cast<size_t>(i)] = GetPoint(world[b], world[b + 1], world[b + 2], world[b + 3], u);
  }
  c.version = m_version;
  c.accuracy = accuracy;
  c.distributed = distributed;
  c.toWorld = toWorld;
  return c.points;
}

Vector3 Spline::FindClosestPoint(Vector3 worldPos, float& normalizedT, float accuracy) const {
  normalizedT = 0.0f;
  if (m_points.size() < 4) return GetPoint(0.0f);
  const std::vector<Vector3>& samples = ClosestPointSamples(accuracy);
  size_t best = 0;
  float bestSq = Engine::Mathf::Infinity;
  for (size_t i = 0; i < samples.size(); ++i) {
    Vector3 d = samples[i] - worldPos;
    float sq = d.x * d.x + d.y * d.y + d.z * d.z;
    // Strictly less keeps the lowest parameter on a tie. The result is one of the samples, with no
    // refinement between them, so the accuracy limits how near it gets.
    if (sq < bestSq) {
      bestSq = sq;
      best = i;
    }
  }
  normalizedT = static_cast<float>(best) * AccuracyToStepSize(accuracy);
  return samples[best];
}

// ---- editing ----

Vector3 Spline::GetControlPoint(int index) const {
  CheckIndex(index, "GetControlPoint");
  return m_points[static_cast<size_t>(index)];
}

void Spline::SetControlPoint(int index, Vector3 point) {
  CheckIndex(index, "SetControlPoint");
  const Engine::Transform* t = transform();
  if (m_isInWorldSpace) point = t->InverseTransformPoint(point);
  else point = t->InverseTransformPoint(point + t->position()) - t->position();
  int count = ControlPointCount();
  auto& pts = m_points;
  auto p = [&](int k) -> Vector3& { return pts[static_cast<size_t>(k)]; };
  if (index % 3 == 0) {
    // Both handles move by the anchor's own shift, so the curve keeps its tangents there. The
    // shift has to be taken before the anchor is overwritten below.
    Vector3 delta = point - p(index);
    if (m_loop) {
      if (index == 0) {
        p(1) += delta;
        p(count - 2) += delta;
        p(count - 1) = point;
      } else if (index == count - 1) {
        p(0) = point;
        p(1) += delta;
        p(index - 1) += delta;
      } else {
        p(index - 1) += delta;
        p(index + 1) += delta;
      }
    } else {
      if (index > 0) p(index - 1) += delta;
      if (index + 1 < count) p(index + 1) += delta;
    }
  }
  p(index) = point;
  Changed();
  EnforceMode(index);
}

Spline::BezierControlPointMode Spline::GetControlPointMode(int index) const {
  CheckIndex(index, "GetControlPointMode");
  // An anchor shares its mode with the handles on both sides: indices 2, 3 and 4 all give entry 1.
  return m_modes[static_cast<size_t>((index + 1) / 3)];
}

void Spline::SetControlPointMode(int index, BezierControlPointMode mode) {
  CheckIndex(index, "SetControlPointMode");
  size_t a = static_cast<size_t>((index + 1) / 3);
  m_modes[a] = mode;
  if (m_loop) {
    if (a == 0) m_modes.back() = mode;
    else if (a == m_modes.size() - 1) m_modes.front() = mode;
  }
  EnforceMode(index);
}

void Spline::EnforceMode(int index) {
  CheckIndex(index, "EnforceMode");
  int a = (index + 1) / 3;
  BezierControlPointMode mode = m_modes[static_cast<size_t>(a)];
  int last = static_cast<int>(m_modes.size()) - 1;
  // Free handles are independent, and an end anchor of an open spline has only one handle, so
  // there is nothing to line up.
  if (mode == BezierControlPointMode::Free || (!m_loop && (a == 0 || a == last))) return;
  int count = ControlPointCount();
  int middle = 3 * a;
  // On a loop, points 0 and count - 1 coincide, so the step past the end lands on 1 and the step
  // before the start on count - 2.
  auto wrapUp = [&](int k) { return k >= count ? 1 : k; };
  auto wrapDown = [&](int k) { return k < 0 ? count - 2 : k; };
  int fixed, enforced;
  // The edited handle stays and the opposite one moves; for the anchor itself the incoming handle
  // stays. With index 4, anchor 3 is the middle, 4 is fixed and 2 is moved.
  if (index > middle) {
    fixed = wrapUp(middle + 1);
    enforced = wrapDown(middle - 1);
  } else {
    fixed = wrapDown(middle - 1);
    enforced = wrapUp(middle + 1);
  }
  auto p = [&](int k) -> Vector3& { return m_points[static_cast<size_t>(k)]; };
  Vector3 tangent = p(middle) - p(fixed);
  if (mode == BezierControlPointMode::Aligned) {
    float len = tangent.magnitude();
    // Aligned keeps the moved handle's own distance, while Mirrored takes the fixed handle's. A
    // fixed handle on top of its anchor has no direction, so the other one then collapses onto the
    // anchor too.
    Vector3 dir = len > ALIGN_MIN_LENGTH ? tangent / len : Vector3::zero();
    tangent = dir * Vector3::Distance(p(middle), p(enforced));
  }
  p(enforced) = p(middle) + tangent;
  Changed();
}

void Spline::AddPointAtIndex(int point) {
  if (point <= 0 || 3 * point > ControlPointCount()) return;
  size_t at = static_cast<size_t>(3 * point);
  Vector3 m = (m_points[at - 3] + m_points[at]) * 0.5f;
  // Inserting before the right anchor's incoming handle keeps the 3n + 1 pattern. With 4 points
  // and point = 1 the new ones become 2, 3 and 4, and old points 2 and 3 become 5 and 6.
  m_points.insert(m_points.begin() + static_cast<std::ptrdiff_t>(at - 1), {m - Vector3(1, 0, 0), m, m + Vector3(1, 0, 0)});
  m_modes.push_back(m_modes.back());
  Changed();
  EnforceMode(ControlPointCount() - 4);
  if (m_loop) {
    m_points.back() = m_points.front();
    m_modes.back() = m_modes.front();
    EnforceMode(0);
  }
}

void Spline::SetLoop(bool loop) {
  bool turnedOn = loop && !m_loop;
  // Set before SetControlPoint, whose loop branch puts the last anchor on the first and carries
  // the handles along. Turning the loop off moves nothing.
  m_loop = loop;
  if (turnedOn && !m_points.empty()) {
    m_modes.back() = m_modes.front();
    SetControlPoint(0, m_points.front());
  }
}

void Spline::Reflect(Engine::TypeBuilder<Spline>& t) {
  t.Field("m_points", &Spline::m_points).Field("m_modes", &Spline::m_modes).Field("m_loop", &Spline::m_loop);
  t.Field("m_distributedEvaluation", &Spline::m_distributedEvaluation).Field("m_isInWorldSpace", &Spline::m_isInWorldSpace);
  t.Field("m_showDirection", &Spline::m_showDirection).Field("m_directionColour", &Spline::m_directionColour);
  t.Field("m_stepsPerCurve", &Spline::m_stepsPerCurve).Field("m_directionScale", &Spline::m_directionScale);
  t.Field("m_renderWhenNotSelected", &Spline::m_renderWhenNotSelected);
}

}  // namespace TQGameplay
