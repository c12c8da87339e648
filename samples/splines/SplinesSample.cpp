/*
 * Shows a closed spline as a drawn line, with cubes placed along it and a sphere at the point
 * nearest the pointer. Build shapes the spline first, then attaches the drawer and the controller
 * that refer to it. Each change of shape must be followed by a new distribution, a refill of the
 * line and a new placing of the cubes, which AddCurve does in that order. Figures reports the
 * values that the controller keeps.
 */
#include "samples/splines/SplinesSample.h"

#include <cmath>

#include "engine/base/color.h"
#include "engine/input/input.h"
#include "engine/object/world.h"
#include "kits/splines/SplineDrawer.h"
#include "kits/splines/SplinePlacer.h"
#include "samples/sample_scene.h"

namespace Millrace::Samples {

namespace {

using Engine::Vector3;
using TQGameplay::Spline;

constexpr int CUBES = 12;
constexpr float RADIUS = 3.0f;
constexpr float CLOSEST_ACCURACY = 1000.0f;

/// Keeps the cubes spread along the spline and the sphere on the point nearest the pointer.
class SplinesController : public Engine::Behaviour {
 public:
  Engine::Ref<Spline> spline;
  Engine::Ref<TQGameplay::SplineDrawer> drawer;
  Engine::Ref<Engine::GameObject> nearest;
  std::vector<Engine::Ref<Engine::GameObject>> cubes;
  float nearestT = 0.0f;
  // Measured in Place and kept, so Figures need not measure the spline on every call.
  float length = 0.0f;

  // Runs after the drawer's first frame, which made the line.
  void Start() override {
    // A missing line only skips the colouring; the cubes are still placed.
    if (auto* line = drawer->LineRender())
      line->colorGradient = Engine::Gradient::Between({0.2f, 0.9f, 1.0f, 1}, {1.0f, 0.3f, 0.8f, 1});
    Place();
  }
  void Update() override {
    // Handled before the pointer, so the nearest point is already sought on the lengthened spline
    // in the same frame.
    if (Engine::Input::GetKeyDown(Engine::KeyCode::Space)) AddCurve();
    if (auto p = PointerOnPlane(Vector3::zero(), Vector3::back()))
      nearest->transform()->SetPosition(spline->FindClosestPoint(*p, nearestT, CLOSEST_ACCURACY));
  }

  void AddCurve() {
    // A new anchor in the middle of the last curve, then shares, line and cubes again.
    spline->AddPointAtIndex(spline->CurveCount());
    // Has to come before Place, which samples the spline and would otherwise spread the cubes by
    // the old distribution.
    spline->CalculateDistribution();
    drawer->Fill();
    Place();
  }

  void Place() {
    std::vector<Vector3> at = spline->GetPoints(TQGameplay::SplinePlacer::Parameters(static_cast<float>(CUBES)));
    // Stops at the shorter of the two lists, so the number of sampled points need not equal the
    // number of cubes; a cube without a point keeps its place.
    for (size_t i = 0; i < at.size() && i < cubes.size(); ++i) cubes[i]->transform()->SetPosition(at[i]);
    length = spline->GetLengthApproximately(0.0f, 1.0f, 100.0f);
  }
};

Engine::Ref<SplinesController> g_controller;

void Build() {
  CreateCamera({0, 0, -11}, Vector3::zero(), {0.08f, 0.1f, 0.16f});
  Engine::GameObject* go = Engine::GameObject::Create("Spline");
  auto* spline = go->AddComponent<Spline>();
  // A circle of four curves; handles at the usual 0.5523 of the radius make it round.
  const float h = 0.5523f * RADIUS;
  // Four curves share their end anchors, which makes 4 * 3 + 1 = 13 points. The first and last are
  // the same point, closing the circle.
  spline->SetPoints({{RADIUS, 0, 0}, {RADIUS, h, 0}, {h, RADIUS, 0}, {0, RADIUS, 0}, {-h, RADIUS, 0}, {-RADIUS, h, 0},
                     {-RADIUS, 0, 0}, {-RADIUS, -h, 0}, {-h, -RADIUS, 0}, {0, -RADIUS, 0}, {h, -RADIUS, 0}, {RADIUS, -h, 0},
                     {RADIUS, 0, 0}});
  // Steps of three touch just the anchors 0, 3, 6, 9 and 12; the points between them are handles.
  for (int a = 0; a < spline->ControlPointCount(); a += 3) spline->SetControlPointMode(a, Spline::BezierControlPointMode::Mirrored);
  spline->SetLoop(true);
  spline->SetDistributedEvaluation(true);
  // Comes after the points, modes and loop are set, since it works from the finished shape.
  spline->CalculateDistribution();

  auto* drawer = go->AddComponent<TQGameplay::SplineDrawer>();
  drawer->m_spline = spline;
  drawer->m_accuracy = 200.0f;
  drawer->m_lineCurve = Engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.4f);

  auto* controller = go->AddComponent<SplinesController>();
  controller->spline = spline;
  controller->drawer = drawer;
  for (int i = 0; i < CUBES; ++i) {
    // The cast avoids an integer division that would give every cube hue 0. Cube 3 gets 0.25 and
    // the last one 11/12, just short of wrapping round to the first hue.
    Engine::Color c = Engine::Colors::HSVToRGB(static_cast<float>(i) / CUBES, 0.6f, 0.95f);
    controller->cubes.emplace_back(CreateShape("Cube" + std::to_string(i), Shape::Cube, c, Vector3::zero(), 0.35f));
  }
  // Starts at parameter 0, which agrees with the initial nearestT.
  controller->nearest = CreateShape("Nearest", Shape::Sphere, {1.0f, 0.85f, 0.2f, 1}, spline->GetPoint(0.0f), 0.5f);
  g_controller = controller;
}

void Figures(nlohmann::json& f) {
  SplinesController* c = g_controller.get();
  if (!c || !c->spline) return;
  f["curves"] = c->spline->CurveCount();
  f["points"] = c->spline->ControlPointCount();
  f["length"] = c->length;
  f["nearestT"] = c->nearestT;
  // Reports 0 while the drawer has no line.
  f["linePoints"] = c->drawer->LineRender() ? c->drawer->LineRender()->positionCount() : 0;
  f["loop"] = c->spline->Loop();
}

}  // namespace

SampleInfo SplinesSample() {
  return {"splines", "a closed spline drawn as a line, cubes along it, the point nearest the pointer; space adds a curve",
          Build, Figures};
}

}  // namespace Millrace::Samples
