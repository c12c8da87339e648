#include "samples/debug_draw/DebugDrawSample.h"

#include <cmath>

#include "devtools/debugdraw/Billboard.h"
#include "devtools/debugdraw/ColliderRenderUtility.h"
#include "devtools/debugdraw/ColliderRenderer.h"
#include "devtools/debugdraw/NavMeshRenderer.h"
#include "engine/base/time.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/object/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/immediate_draw.h"
#include "samples/sample_scene.h"

// Two slabs of ground, grass (area 0) and mud (area 3), make the navigation mesh, drawn over
// them in the two areas' colours. Beside them stand shapes whose colliders are drawn in
// translucent green, a trigger box in translucent yellow, and a convex hull. The camera
// drifts towards and away from the scene; the billboard above it keeps its size on screen.

namespace Millrace::Samples {
namespace {

constexpr float HANDLE_SCALE = 0.5f;  // 40 pixels across

struct State {
  Engine::Ref<TQTools::NavMeshRenderer> nav;
  Engine::Ref<TQTools::Billboard> billboard;
  bool navBuilt = false;
};
State& S() {
  static State s;
  return s;
}

/// Moves the camera along its view line, between 12 and 24 units from the scene's centre.
class Dolly : public Engine::Behaviour {
 public:
  void Update() override {
    const float t = static_cast<float>(Engine::Time::time());
    const float distance = 18.0f - 6.0f * std::cos(t * 0.8f);
    const Engine::Vector3 along = Engine::Vector3{0, 0.6f, -0.8f}.normalized();
    transform()->SetPosition(along * distance);
    transform()->SetRotation(Engine::Quaternion::LookRotation(-along));
  }
};

Engine::GameObject* Slab(const std::string& name, Engine::Color color, Engine::Vector3 centre, int area) {
  Engine::GameObject* go = CreateShape(name, Shape::Cube, color, centre);
  go->transform()->SetLocalScale({5, 0.2f, 8});
  go->AddComponent<Engine::NavMeshStatic>()->area = area;
  return go;
}

void Build() {
  S() = State{};
  Engine::GameObject* cam = CreateCamera({0, 10, -14}, {0, 0, 0}, {0.1f, 0.11f, 0.14f, 1});
  cam->AddComponent<Dolly>();

  Slab("Grass", {0.3f, 0.45f, 0.25f, 1}, {-2.5f, -0.1f, 0}, 0);
  Slab("Mud", {0.4f, 0.3f, 0.2f, 1}, {2.5f, -0.1f, 0}, 3);
  S().navBuilt = Engine::NavMesh::BuildFromScene();
  auto* nav = Engine::GameObject::Create("NavMeshView")->AddComponent<TQTools::NavMeshRenderer>();
  S().nav = nav;

  Engine::GameObject* colliders = Engine::GameObject::Create("Colliders");
  Engine::GameObject* crate = CreateShape("Crate", Shape::Cube, {0.7f, 0.6f, 0.4f, 1}, {-3, 0.5f, -2});
  crate->transform()->SetParent(colliders->transform());
  crate->AddComponent<Engine::BoxCollider>()->size = {1.2f, 1.2f, 1.2f};
  Engine::GameObject* ball = CreateShape("Ball", Shape::Sphere, {0.6f, 0.6f, 0.8f, 1}, {3, 0.6f, -2}, 1.2f);
  ball->transform()->SetParent(colliders->transform());
  ball->AddComponent<Engine::SphereCollider>()->radius = 0.6f;
  Engine::GameObject* trigger = Engine::GameObject::Create("TriggerZone", colliders->transform());
  auto* zone = trigger->AddComponent<Engine::BoxCollider>();
  zone->isTrigger = true;
  zone->size = {2, 1, 1};
  zone->center = {0, 1, 0};
  Engine::GameObject* rock = Engine::GameObject::Create("Rock", colliders->transform());
  rock->transform()->SetPosition({0, 0, 3});
  rock->SetActive(false);  // the hull takes its points before it is enabled
  rock->AddComponent<Engine::MeshCollider>()->points = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {0, 1.5f, 0}};
  rock->SetActive(true);
  colliders->AddComponent<TQTools::ColliderRenderer>();

  Engine::GameObject* sign = CreateShape("Billboard", Shape::Cube, {0.95f, 0.85f, 0.3f, 1}, {0, 3, 0});
  auto* bb = sign->AddComponent<TQTools::Billboard>();
  bb->m_useHandleSize = true;
  bb->m_faceToCameraPlane = true;
  bb->m_handleSizeScale = HANDLE_SCALE;
  S().billboard = bb;
}

void Figures(nlohmann::json& f) {
  const State& s = S();
  int colliderDraws = 0, triggerDraws = 0, navDraws = 0;
  for (const auto& d : Engine::ImmediateDraw::ThisFrame()) {
    if (d.settings.queueOffset == TQTools::ColliderRenderUtility::QUEUE_OFFSET) {
      ++colliderDraws;
      const Engine::Color c = *d.settings.color;
      if (c.r == 1.0f && c.g == 1.0f && c.b == 0.0f) ++triggerDraws;
    } else {
      ++navDraws;
    }
  }
  f["colliderDraws"] = colliderDraws;
  f["triggerDraws"] = triggerDraws;
  f["navMeshBuilt"] = s.navBuilt;
  f["navDraws"] = navDraws;
  if (TQTools::NavMeshRenderer* nav = s.nav.get()) f["navAreas"] = nav->SubMeshIndexAreaMap();
  f["navTriangles"] = Engine::NavMesh::CalculateTriangulation().areas.size();
  Engine::Camera* cam = Engine::Camera::main();
  TQTools::Billboard* bb = s.billboard.get();
  if (!cam || !bb) return;
  const Engine::Vector3 at = bb->transform()->position();
  f["cameraDistance"] = (cam->transform()->position() - at).magnitude();
  const float scale = bb->transform()->localScale().x;
  f["billboardScale"] = scale;
  // The billboard's width on screen: its two side edges, projected.
  const Engine::Vector3 half = cam->transform()->right() * (scale * 0.5f);
  const Engine::Vector3 a = cam->WorldToScreenPoint(at - half), b = cam->WorldToScreenPoint(at + half);
  f["billboardPixels"] = std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

SampleInfo DebugDrawSample() {
  return {"debug-draw", "tinted colliders (triggers yellow), a two-area navigation mesh, a billboard of fixed screen size",
          Build, Figures};
}

}  // namespace Millrace::Samples
