/*
 * Builds two cubes that each run through the same chain of movements, one looping and one going
 * back and forth. MakeChain lays a spline, puts the cube at its start, adds four PatternMovement
 * components and then the Pattern that runs them. The two global Chain values keep references to
 * the patterns so that Figures can report their progress.
 */
#include "samples/patterns/PatternsSample.h"

#include "engine/base/color.h"
#include "kits/patterns/Pattern.h"
#include "kits/splines/SplineDrawer.h"
#include "samples/sample_scene.h"

namespace Millrace::Samples {

namespace {

using Engine::Vector3;
using TQGameplay::Pattern;
using TQGameplay::PatternMovement;

struct Chain {
  Engine::Ref<Pattern> pattern;
};
Chain g_loop, g_pingPong;

TQGameplay::Spline* MakePath(const std::string& name, float y) {
  Engine::GameObject* go = Engine::GameObject::Create(name);
  auto* spline = go->AddComponent<TQGameplay::Spline>();
  // The points mirror each other around (0, y), giving an S-shaped path. The distribution is
  // calculated from the points, so it has to follow SetPoints.
  spline->SetPoints({{-3, y, 0}, {-2, y + 1.5f, 0}, {2, y - 1.5f, 0}, {3, y, 0}});
  spline->CalculateDistribution();
  auto* drawer = go->AddComponent<TQGameplay::SplineDrawer>();
  drawer->m_spline = spline;
  drawer->m_lineCurve = Engine::AnimationCurve::Constant(0.0f, 1.0f, 0.6f);
  return spline;
}

PatternMovement* AddMovement(Engine::GameObject* go, PatternMovement::TYPE type, float duration, Vector3 from, Vector3 to) {
  auto* m = go->AddComponent<PatternMovement>();
  m->SetPatternType(type);
  m->SetDuration(duration);
  m->SetInitial(from);
  m->SetEnd(to);
  m->m_curve = Engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
  return m;
}

Engine::Ref<Pattern> MakeChain(const std::string& name, float y, bool pingPong, Engine::Color colour) {
  TQGameplay::Spline* path = MakePath(name + "Path", y);
  Engine::GameObject* cube = CreateShape(name, Shape::Cube, colour, path->GetPoint(0.0f), 0.5f);
  // The movements are added in the order they are meant to play, ahead of the Pattern. One pass
  // lasts 1.0 + 0.8 + 2.0 + 0.5 = 4.3 s. The scale starts at 0.5, the size the cube is created
  // with, so that step begins without a jump.
  AddMovement(cube, PatternMovement::TYPE::ROTATION, 1.0f, {0, 0, 0}, {30, 45, 0});
  AddMovement(cube, PatternMovement::TYPE::SCALE, 0.8f, {0.5f, 0.5f, 0.5f}, {0.9f, 0.9f, 0.9f});
  // The ride takes its positions from the path and the delay moves nothing, so both get empty
  // start and end values.
  AddMovement(cube, PatternMovement::TYPE::SPLINE, 2.0f, {}, {})->m_spline = path;
  AddMovement(cube, PatternMovement::TYPE::DELAY, 0.5f, {}, {});
  auto* pattern = cube->AddComponent<Pattern>();
  pattern->m_pingpong = pingPong;
  return pattern;
}

void Build() {
  CreateCamera({0, 0, -14}, Vector3::zero(), {0.1f, 0.09f, 0.14f});
  // At heights of 2.2 and -2.2 the control points span 0.7 to 3.7 and -3.7 to -0.7, which keeps
  // the two paths apart.
  g_loop.pattern = MakeChain("LoopCube", 2.2f, false, Engine::Colors::HSVToRGB(0.08f, 0.7f, 1.0f));
  g_pingPong.pattern = MakeChain("PingPongCube", -2.2f, true, Engine::Colors::HSVToRGB(0.55f, 0.7f, 1.0f));
}

const char* PhaseName(PatternMovement::TYPE t) {
  for (const auto& [value, name] : Engine::EnumNames<PatternMovement::TYPE>::names)
    if (value == t) return name;
  return "?";
}

void Describe(nlohmann::json& f, const std::string& key, const Chain& c) {
  Pattern* p = c.pattern.get();
  if (!p) return;
  PatternMovement* m = p->currentMovement();
  // Without a current movement the phase reads "none" and the timer 0, so the keys stay present
  // while the pattern lives.
  f[key + "Phase"] = m ? PhaseName(m->GetPatternType()) : "none";
  f[key + "Step"] = p->current();
  f[key + "Backwards"] = p->backwards();
  f[key + "Timer"] = m ? m->timer() : 0.0f;
}

void Figures(nlohmann::json& f) {
  Describe(f, "loop", g_loop);
  Describe(f, "pingPong", g_pingPong);
}

}  // namespace

SampleInfo PatternsSample() {
  return {"patterns", "cubes chain rotate, scale, a ride along a spline and a delay; one loops, one ping-pongs", Build, Figures};
}

}  // namespace Millrace::Samples
