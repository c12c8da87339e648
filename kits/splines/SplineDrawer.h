#pragma once
// Draws a spline with a line renderer: a copy of a template carrying one, or a "LineRender"
// object of its own with the given material and width curve. Refilled every fixed step when
// it updates in real time.

#include <memory>

#include "engine/base/curve.h"
#include "engine/object/behaviour.h"
#include "engine/object/object.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/prefab.h"
#include "kits/splines/Spline.h"

namespace TQGameplay {

class SplineDrawer : public Engine::Behaviour {
 public:
  static constexpr float MIN_ACCURACY = 2.0f;
  static constexpr float MAX_ACCURACY = 1000.0f;

  Engine::Ref<Spline> m_spline;
  bool m_updateInRealtime = false;
  std::shared_ptr<Engine::Prefab> m_lineRenderPrefab;
  std::shared_ptr<Engine::Material> m_lineMat;
  Engine::AnimationCurve m_lineCurve = Engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
  float m_accuracy = 100.0f;

  void Start() override;
  void FixedUpdate() override;
  Engine::LineRenderer* LineRender() const { return m_lr.get(); }
  /// Samples the spline into the line: accuracy + 1 points for a whole accuracy (kept within
  /// MIN_ACCURACY..MAX_ACCURACY), none for a negative one.
  void Fill();

  static void Reflect(Engine::TypeBuilder<SplineDrawer>& t);

 private:
  Engine::Ref<Engine::LineRenderer> m_lr;
};

}  // namespace TQGameplay
