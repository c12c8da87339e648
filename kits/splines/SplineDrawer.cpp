/*
 * Samples a spline into a line renderer's positions. Start obtains the renderer, from a prefab
 * copy or a newly created object, and fills it once; FixedUpdate repeats the fill while real-time
 * updating is on. Both go through Fill, which does nothing unless renderer and spline are both
 * present.
 */
#include "kits/splines/SplineDrawer.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"
#include "engine/render/render_types.h"

namespace TQGameplay {

void SplineDrawer::Start() {
  if (!m_spline) {
    Engine::Log::Error("Spline is null (", gameObject()->name(), ")");
    return;
  }
  if (m_lineRenderPrefab) {
    Engine::GameObject* copy = Engine::Instantiate(*m_lineRenderPrefab, transform());
    m_lr = copy ? copy->GetComponent<Engine::LineRenderer>() : nullptr;
    if (m_lr) Fill();
    return;
  }
  Engine::GameObject* line = Engine::GameObject::Create("LineRender", transform());
  m_lr = line->AddComponent<Engine::LineRenderer>();
  Fill();
  // Material and width curve go only to the line built here; a prefab copy keeps its own.
  if (m_lineMat) m_lr->material = m_lineMat;
  m_lr->widthCurve = m_lineCurve;
}

void SplineDrawer::FixedUpdate() {
  if (m_updateInRealtime && m_lr && m_spline) Fill();
}

void SplineDrawer::Fill() {
  if (!m_lr || !m_spline) return;
  std::vector<Engine::Vector3> points;
  // A negative or NaN accuracy fails this test, so the line gets an empty point list.
  if (m_accuracy >= 0.0f) {
    // An accuracy of 1 is raised to 2, giving 3 samples at 0, 0.5 and 1.
    float accuracy = std::clamp(m_accuracy, MIN_ACCURACY, MAX_ACCURACY);
    // Counted samples at i / accuracy, so the last one lands on 1 for a whole accuracy.
    int samples = static_cast<int>(std::floor(accuracy)) + 1;
    points.reserve(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i) points.push_back(m_spline->GetPoint(static_cast<float>(i) / accuracy));
  }
  m_lr->SetPositions(std::move(points));
}

void SplineDrawer::Reflect(Engine::TypeBuilder<SplineDrawer>& t) {
  t.Field("m_updateInRealtime", &SplineDrawer::m_updateInRealtime).Field("m_spline", &SplineDrawer::m_spline);
  t.Field("m_lineRenderPrefab", &SplineDrawer::m_lineRenderPrefab).Field("m_lineCurve", &SplineDrawer::m_lineCurve);
  t.Field("m_accuracy", &SplineDrawer::m_accuracy).Field("m_lineMat", &SplineDrawer::m_lineMat);
}

}  // namespace TQGameplay
