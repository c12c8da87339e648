/*
 * Builds one two-point line for each POSITION movement, once in Start, from the prefab if one is
 * set and otherwise from a new child object. Values changed on a movement later do not move its
 * line.
 */
#include "kits/patterns/PatternDrawer.h"

#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"
#include "engine/render/render_types.h"
#include "kits/patterns/PatternMovement.h"

namespace TQGameplay {

void PatternDrawer::Start() {
  for (PatternMovement* m : gameObject()->GetComponents<PatternMovement>()) {
    if (m->GetPatternType() != PatternMovement::TYPE::POSITION) continue;
    std::vector<Engine::Vector3> points{m->Initial(), m->End()};
    if (m_lineRenderPrefab) {
      Engine::GameObject* copy = Engine::Instantiate(*m_lineRenderPrefab, transform());
      // A copy keeps the prefab's own material and width; m_lineMat and m_lineCurve apply just to
      // lines built below.
      if (auto* lr = copy ? copy->GetComponent<Engine::LineRenderer>() : nullptr) lr->SetPositions(points);
      continue;
    }
    Engine::GameObject* line = Engine::GameObject::Create("LineRender", transform());
    auto* lr = line->AddComponent<Engine::LineRenderer>();
    lr->SetPositions(points);
    if (m_lineMat) lr->material = m_lineMat;
    lr->widthCurve = m_lineCurve;
  }
}

void PatternDrawer::Reflect(Engine::TypeBuilder<PatternDrawer>& t) {
  t.Field("m_lineRenderPrefab", &PatternDrawer::m_lineRenderPrefab).Field("m_lineCurve", &PatternDrawer::m_lineCurve);
  t.Field("m_lineMat", &PatternDrawer::m_lineMat);
}

}  // namespace TQGameplay
