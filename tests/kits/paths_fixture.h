/*
 * Brings up the engine for tests of splines and patterns, and takes it down in reverse. SetUp
 * registers the component types first, because LoadComponent names them by string in a template.
 * Objects made by the helpers live in the world until TearDown resets it, so tests hold plain
 * pointers and free nothing.
 */
#pragma once
// A running engine with the path components registered, a captured log, and helpers that
// build splines and pattern objects.

#include <string>

#include "engine/base/log.h"
#include "engine/object/sprite.h"
#include "engine/object/type_registry.h"
#include "engine/object/world.h"
#include "engine/render/render_types.h"
#include "engine/scene/prefab.h"
#include "kits/patterns/Pattern.h"
#include "kits/patterns/PatternTypes.h"
#include "kits/splines/SplineTypes.h"
#include "kits/splines/Spline.h"
#include "tests/support/engine_fixture.h"

namespace MillraceTest {

class PathsFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Engine::RegisterEngineObjectTypes(Engine::TypeRegistry::Get());
    Engine::RegisterRenderTypes(Engine::TypeRegistry::Get());
    TQGameplay::RegisterSplineTypes(Engine::TypeRegistry::Get());
    TQGameplay::RegisterPatternTypes(Engine::TypeRegistry::Get());
    Engine::Log::SetCapture(&m_log);
  }
  void TearDown() override {
    // The log writes into `m_log`, a member of this fixture, so capture must end before the
    // fixture goes.
    Engine::Log::SetCapture(nullptr);
    Engine::World::Get().Reset();
    EngineFixture::TearDown();
  }

  TQGameplay::Spline* MakeSpline(std::vector<Engine::Vector3> points, const std::string& name = "Spline") {
    auto* s = Engine::GameObject::Create(name)->AddComponent<TQGameplay::Spline>();
    s->SetPoints(std::move(points));
    // The distribution is worked out from the points, so it has to follow SetPoints.
    s->CalculateDistribution();
    return s;
  }
  /// A component read from a template, as a scene would load it: `fields` are its JSON fields.
  template <typename T>
  T* LoadComponent(const std::string& type, const nlohmann::json& fields) {
    nlohmann::json component = fields;
    component["type"] = type;
    nlohmann::json doc = {{"type", "Prefab"}, {"root", {{"name", "Loaded"}, {"components", {component}}}}};
    auto prefab = Engine::Prefab::FromJson(doc, "test/Loaded.json");
    Engine::GameObject* go = Engine::Instantiate(*prefab);
    // Null if nothing was instantiated or the root has no T.
    return go ? go->GetComponent<T>() : nullptr;
  }
  TQGameplay::Spline* LoadSpline(const nlohmann::json& fields) { return LoadComponent<TQGameplay::Spline>("Spline", fields); }
  /// Straight curves through the anchors, handles at a third and two thirds.
  static std::vector<Engine::Vector3> Straight(std::vector<Engine::Vector3> anchors) {
    // Needs at least one anchor. Each further anchor adds three points, so n anchors give 3(n - 1)
    // + 1: two anchors at 0 and 9 give 0, 3, 6, 9.
    std::vector<Engine::Vector3> pts{anchors[0]};
    for (size_t i = 1; i < anchors.size(); ++i) {
      Engine::Vector3 a = anchors[i - 1], b = anchors[i];
      pts.push_back(a + (b - a) / 3.0f);
      pts.push_back(a + (b - a) * (2.0f / 3.0f));
      pts.push_back(b);
    }
    return pts;
  }

  std::string m_log;
};

// Compares axis by axis, so the tolerance bounds each coordinate and not the distance.
inline void ExpectNear(Engine::Vector3 a, Engine::Vector3 b, float tolerance = 1e-4f, const std::string& what = "") {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

}  // namespace MillraceTest
