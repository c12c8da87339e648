#pragma once
// A chain of cubic Bezier curves: anchor, handle, handle, anchor, ... (3n + 1 points for n
// curves; curve k uses points 3k..3k+3), one control-point mode per anchor. Points are kept in
// the object's own coordinates unless the spline is in world space. With distributed
// evaluation, each curve gets a share of the parameter range by its length.
//
// A point list that is not 3n + 1 long (at least 4), or a mode list that is not n + 1 long,
// is repaired when it is set or loaded, with a warning naming the object; indices are checked.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/base/math.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"

namespace TQGameplay {

class Spline : public Engine::Behaviour {
 public:
  enum class BezierControlPointMode { Free = 0, Aligned = 1, Mirrored = 2 };

  void Awake() override;

  const std::vector<Engine::Vector3>& Points() const { return m_points; }
  /// Takes the list, repairing its length (and the modes) as on load.
  void SetPoints(std::vector<Engine::Vector3> points);
  const std::vector<BezierControlPointMode>& Modes() const { return m_modes; }
  int ControlPointCount() const { return static_cast<int>(m_points.size()); }
  int CurveCount() const { return (ControlPointCount() - 1) / 3; }

  bool Loop() const { return m_loop; }
  void SetLoop(bool loop);
  bool DistributedEvaluation() const { return m_distributedEvaluation; }
  void SetDistributedEvaluation(bool d) { m_distributedEvaluation = d; }
  bool IsInWorldSpace() const { return m_isInWorldSpace; }
  void SetIsInWorldSpace(bool w) { m_isInWorldSpace = w; }

  bool ShowDirection() const { return m_showDirection; }
  Engine::Color GetDirectionColour() const { return m_directionColour; }
  int GetDirectionStepSize() const { return m_stepsPerCurve; }
  float GetDirectionScale() const { return m_directionScale; }
  bool RenderWhenNotSelected() const { return m_renderWhenNotSelected; }
  const std::vector<float>& SegmentDistribution() const { return m_segmentDistribution; }

  /// World coordinates.
  Engine::Vector3 GetPoint(float t) const;
  /// Stored coordinates.
  Engine::Vector3 GetPointInternal(float t, bool distributedEvaluation) const;
  /// The derivative at the raw parameter t, minus the object's local position.
  Engine::Vector3 GetVelocity(float t) const;
  /// The derivative at the raw parameter t.
  Engine::Vector3 GetVelocityGlobal(float t) const;
  /// The first point index of the curve holding t; t becomes the parameter within it.
  int GetPointIndex(float& t) const;

  /// Throws std::out_of_range naming the index when it is not a point of the spline.
  Engine::Vector3 GetControlPoint(int index) const;
  void SetControlPoint(int index, Engine::Vector3 point);
  BezierControlPointMode GetControlPointMode(int index) const;
  void SetControlPointMode(int index, BezierControlPointMode mode);
  void EnforceMode(int index);
  /// A new anchor halfway between anchors point - 1 and point.
  void AddPointAtIndex(int point);

  void Reset();
  void InitSpline();
  /// Each curve's share of the length; equal shares when the length (or a share) is 0.
  void CalculateDistribution();

  float GetLengthApproximately(float startNormalizedT, float endNormalizedT, float accuracy) const;
  /// The sample nearest `worldPos` among s = 0, step, 2 step, ... below 1, and its s. The
  /// samples are kept between calls while the points, shares, accuracy and transform stay.
  Engine::Vector3 FindClosestPoint(Engine::Vector3 worldPos, float& normalizedT, float accuracy) const;
  /// World points at each parameter of `ts` (as GetPoint), sharing one transform.
  std::vector<Engine::Vector3> GetPoints(const std::vector<float>& ts) const;
  static float AccuracyToStepSize(float accuracy);
  /// How many steps of AccuracyToStepSize(accuracy) fit below 1 (s = 0, step, ... < 1).
  static int StepCount(float accuracy);

  static Engine::Vector3 GetPoint(Engine::Vector3 p0, Engine::Vector3 p1, Engine::Vector3 p2, float t);
  static Engine::Vector3 GetFirstDerivative(Engine::Vector3 p0, Engine::Vector3 p1, Engine::Vector3 p2, float t);
  static Engine::Vector3 GetPoint(Engine::Vector3 p0, Engine::Vector3 p1, Engine::Vector3 p2, Engine::Vector3 p3, float t);
  static Engine::Vector3 GetFirstDerivative(Engine::Vector3 p0, Engine::Vector3 p1, Engine::Vector3 p2, Engine::Vector3 p3,
                                            float t);

  static void Reflect(Engine::TypeBuilder<Spline>& t);

 private:
  /// Brings the lists to 3n + 1 points and n + 1 modes; what was wrong goes to the log (a
  /// mode list that only follows new points is fitted quietly).
  void Repair(bool modesFollowPoints = false);
  /// The distributed parameter for t < 1 (curve share mapping).
  float Distribute(float t) const;
  void CheckIndex(int index, const char* what) const;
  /// Anything that moves a point or a share calls this, so cached samples are made again.
  void Changed() { ++m_version; }
  /// World points at s = i * step for the closest-point search, reused while nothing changed.
  const std::vector<Engine::Vector3>& ClosestPointSamples(float accuracy) const;

  std::vector<Engine::Vector3> m_points;
  std::vector<BezierControlPointMode> m_modes;
  bool m_loop = false;
  bool m_distributedEvaluation = false;
  bool m_isInWorldSpace = false;
  bool m_showDirection = false;
  Engine::Color m_directionColour{0, 1, 0, 1};
  int m_stepsPerCurve = 10;
  float m_directionScale = 0.5f;
  bool m_renderWhenNotSelected = false;
  std::vector<float> m_segmentDistribution;
  std::vector<float> m_runningShares;  // s0, s0 + s1, ...: what Distribute searches
  uint64_t m_version = 0;
  struct SampleCache {
    std::vector<Engine::Vector3> points;
    uint64_t version = ~0ull;
    float accuracy = -1.0f;
    bool distributed = false;
    Engine::Matrix4x4 toWorld;
  };
  mutable SampleCache m_samples;
};

}  // namespace TQGameplay

namespace Engine {
template <> struct EnumNames<TQGameplay::Spline::BezierControlPointMode> {
  static constexpr bool available = true;
  using M = TQGameplay::Spline::BezierControlPointMode;
  static constexpr std::array<std::pair<M, const char*>, 3> names{{{M::Free, "Free"}, {M::Aligned, "Aligned"}, {M::Mirrored, "Mirrored"}}};
};
}  // namespace Engine
