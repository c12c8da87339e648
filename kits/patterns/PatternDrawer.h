#pragma once
// Shows the position movements of its object as straight lines from start to end value.

#include <memory>

#include "engine/base/curve.h"
#include "engine/object/behaviour.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/prefab.h"

namespace TQGameplay {

class PatternDrawer : public Engine::Behaviour {
 public:
  std::shared_ptr<Engine::Prefab> m_lineRenderPrefab;
  std::shared_ptr<Engine::Material> m_lineMat;
  Engine::AnimationCurve m_lineCurve = Engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);

  void Start() override;

  static void Reflect(Engine::TypeBuilder<PatternDrawer>& t);
};

}  // namespace TQGameplay
