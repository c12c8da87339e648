/*
 * Moves spheres along fixed paths and lets OnScreenIndicators report when each one enters or
 * leaves the view. Build makes the canvas, the indicator component with its marker prefab, and the
 * spheres, then registers each sphere with a pair of callbacks. Those callbacks write visibility,
 * counts and the last event into Wanderers, and Figures reads them back through g_wanderers.
 */
#include "samples/indicators/IndicatorsSample.h"

#include <cmath>

#include "engine/base/color.h"
#include "engine/base/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "samples/sample_scene.h"
#include "ui/OnScreenIndicators.h"

namespace Millrace::Samples {

namespace {

using Engine::Vector3;
using TQUserInterface::OnScreenIndicators;

constexpr int SPHERES = 5;

// A marker: a bar with a tip at its top end, so its turn shows where it points.
Engine::Json MarkerTemplate() {
  // With centred pivots the bar reaches from -20 to 20, and the tip, 12 high at 22, covers 16 to
  // 28. It overlaps the bar's end and sticks out past it, which makes the top recognisable after a
  // turn.
  Engine::Json tip = {{"name", "Tip"},
                      {"transform", {{"type", "RectTransform"}, {"sizeDelta", {26, 12}}, {"anchoredPosition", {0, 22}}}},
                      {"components", Engine::Json::array({{{"type", "Image"}, {"color", {1, 1, 1, 1}}}})}};
  return {{"type", "Prefab"},
          {"root", {{"name", "Marker"},
                    {"transform", {{"type", "RectTransform"}, {"sizeDelta", {12, 40}}}},
                    {"components", Engine::Json::array({{{"type", "Image"}, {"color", {1, 0.8, 0.2, 1}}}})},
                    {"children", Engine::Json::array({tip})}}}};
}

class Wanderers : public Engine::Behaviour {
 public:
  // Entry i of spheres and entry i of visible belong together, and the callbacks keep that index.
  // Removing or reordering entries would make them write to the wrong sphere's flag.
  std::vector<Engine::Ref<Engine::GameObject>> spheres;
  std::vector<bool> visible;
  Engine::Ref<OnScreenIndicators> indicators;
  int enters = 0, exits = 0;
  std::string lastEvent = "none";

  // Each sphere rides its own slow figure-of-eight, wide enough to leave the view.
  static Vector3 PathPoint(int i, float t) {
    // Speed, width and depth grow with the index, and the f terms shift the phases so the spheres
    // do not move in step. Sphere 0 has w = 0.35, swings 3.5 by 5 and lies at z = -4; sphere 4 has
    // w = 0.79, swings 7.5 by 10.6 and lies at z = 4. From the camera at z = -12 that is a depth
    // of 8 to 16, so the markers have distances to scale with.
    float f = static_cast<float>(i);
    float w = 0.35f + 0.11f * f;
    return {std::sin(t * w + f * 1.3f) * (3.5f + 1.0f * f), std::sin(t * w * 1.7f + f) * (5.0f + 1.4f * f), 2.0f * f - 4.0f};
  }

  void Update() override {
    float t = Engine::Time::time();
    // The position depends on time alone, so nothing accumulates from frame to frame and a
    // destroyed sphere can be skipped.
    for (size_t i = 0; i < spheres.size(); ++i)
      if (spheres[i]) spheres[i]->transform()->SetPosition(PathPoint(static_cast<int>(i), t));
  }
};

Engine::Ref<Wanderers> g_wanderers;

void Build() {
  CreateCamera({0, 0, -12}, Vector3::zero(), {0.06f, 0.08f, 0.12f});
  Engine::GameObject* canvasObject = Engine::GameObject::CreateWith<Engine::RectTransform>("IndicatorCanvas");
  canvasObject->AddComponent<Engine::Canvas>();
  Engine::GameObject* holder = Engine::GameObject::CreateWith<Engine::RectTransform>("Indicators", canvasObject->transform());
  // The holder is inactive while the component is added and filled in, so the indicators become
  // active with their prefab and settings already in place.
  holder->SetActive(false);
  auto* ind = holder->AddComponent<OnScreenIndicators>();
  ind->m_indicatorModel = Engine::Prefab::FromJson(MarkerTemplate(), "samples/indicators/marker");
  ind->m_rotate = true;
  ind->m_scaleWithDistance = true;
  ind->m_maxScale = 1.4f;
  ind->m_minScale = 0.7f;
  ind->m_framerateIndependent = true;
  holder->SetActive(true);

  Engine::GameObject* go = Engine::GameObject::Create("Wanderers");
  auto* w = go->AddComponent<Wanderers>();
  w->indicators = ind;
  for (int i = 0; i < SPHERES; ++i) {
    std::string name = "Sphere" + std::to_string(i);
    Engine::Color colour = Engine::Colors::HSVToRGB(0.18f * static_cast<float>(i), 0.65f, 1.0f);
    Engine::GameObject* s = CreateShape(name, Shape::Sphere, colour, Wanderers::PathPoint(i, 0.0f), 1.2f);
    w->spheres.emplace_back(s);
    w->visible.push_back(false);
    // The flag is pushed before AddTarget, so its slot exists whenever a callback fires. The
    // callbacks copy the index and name but keep a plain pointer to the Wanderers, which must
    // therefore outlive their use.
    size_t index = w->spheres.size() - 1;
    Wanderers* owner = w;
    int id = ind->AddTarget(
        s, false, 0,
        [owner, index, name] {
          owner->visible[index] = true;
          ++owner->enters;
          owner->lastEvent = name + " entered";
        },
        [owner, index, name] {
          owner->visible[index] = false;
          ++owner->exits;
          owner->lastEvent = name + " left";
        });
    // AddTarget returns an id, not a position in TargetData, hence the lookup. The name lets a
    // dump tell the markers apart, such as Marker3 for Sphere3.
    ind->TargetData()[static_cast<size_t>(ind->GetIndicatorIndex(id))].indicator->SetName("Marker" + std::to_string(i));
  }
  g_wanderers = w;
}

void Figures(nlohmann::json& f) {
  Wanderers* w = g_wanderers.get();
  if (!w || !w->indicators) return;
  f["enters"] = w->enters;
  f["exits"] = w->exits;
  f["lastEvent"] = w->lastEvent;
  nlohmann::json seen = nlohmann::json::array();
  for (size_t i = 0; i < w->visible.size(); ++i)
    if (w->visible[i]) seen.push_back("Sphere" + std::to_string(i));
  f["seen"] = seen;
  int shown = 0;
  // Counts markers that exist and are switched on; a target without a marker object is passed
  // over.
  for (const auto& d : w->indicators->TargetData())
    if (d.indicator && d.indicator->activeSelf()) ++shown;
  f["markersShown"] = shown;
}

}  // namespace

SampleInfo IndicatorsSample() {
  return {"indicators", "spheres wander in and out of view; edge markers point at those out of view; entries and exits are counted",
          Build, Figures};
}

}  // namespace Millrace::Samples
