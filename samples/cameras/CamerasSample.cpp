/*
 * Lays out five shapes and three virtual cameras, then moves the one rendering camera between the
 * shots on key presses. A shot's id ties the parts together: Build gives it to a GameCamera, and
 * CamerasController hands the same id to the CameraManager, whose brain carries out the blend.
 * Build also leaves the controller in g_controller, which is how Figures finds it later.
 */
#include "samples/cameras/CamerasSample.h"

#include "camera/CameraManager.h"
#include "camera/CameraUtils.h"
#include "camera/GameCamera.h"
#include "engine/base/color.h"
#include "engine/input/input.h"
#include "samples/sample_scene.h"

namespace Millrace::Samples {

namespace {

using Engine::Vector3;
using TQGameplay::CameraManager;
using TQGameplay::GameCamera;

struct Shot {
  const char* id;
  Vector3 position;
  Engine::KeyCode key;
};
// The id "Front" is repeated as the initial value of CamerasController::requested and in Build's
// start camera test, so renaming it here means changing both.
const Shot SHOTS[] = {{"Front", {0, 1, -12}, Engine::KeyCode::Alpha1},
                      {"Top", {0, 14, -1}, Engine::KeyCode::Alpha2},
                      {"Side", {12, 2, 0}, Engine::KeyCode::Alpha3}};
constexpr float FRAME_PADDING = 1.0f;

class CamerasController : public Engine::Behaviour {
 public:
  std::vector<Engine::Ref<Engine::GameObject>> shapes;
  std::string requested = "Front";
  std::string status = "ready";
  int blendsFinished = 0;
  int framed = 0;

  void Update() override {
    for (const Shot& s : SHOTS)
      if (Engine::Input::GetKeyDown(s.key)) Activate(s.id);
    if (Engine::Input::GetKeyDown(Engine::KeyCode::F)) FrameAll();
  }

  void Activate(const std::string& id) {
    // Set before the blend ends, so FrameAll works on the shot being blended to and not on the one
    // being left.
    requested = id;
    status = "blending to " + id;
    // The id is captured by value because Update passes a temporary string, which is gone by the
    // time a later callback runs.
    CameraManager::Instance()->ActivateCamera(id, [this, id] {
      ++blendsFinished;
      status = "blend finished: " + id;
    });
  }

  // Each shot carries a lens (a camera that does not render) so that the framing helper
  // places the shot itself; the brain then blends the rendering camera there.
  void FrameAll() {
    TQGameplay::SwitchableCamera* live = CameraManager::Instance()->TryGetCamera(requested);
    if (!live) return;
    std::vector<Engine::GameObject*> objects;
    for (const auto& s : shapes)
      if (s) objects.push_back(s.get());
    if (TQGameplay::CameraUtils::PositionCamera(live->GetComponent<Engine::Camera>(), objects, Vector3::zero(), FRAME_PADDING))
      ++framed;
  }

  // Asks the brain which shot is live instead of trusting `requested`; a missing brain, virtual
  // camera or GameCamera gives an empty id.
  std::string LiveId() const {
    Engine::CameraBrain* brain = CameraManager::Instance()->Brain();
    Engine::VirtualCamera* v = brain ? brain->ActiveVirtualCamera() : nullptr;
    GameCamera* g = v ? v->GetComponent<GameCamera>() : nullptr;
    return g ? g->CameraId() : "";
  }
};

Engine::Ref<CamerasController> g_controller;

void Build() {
  Engine::GameObject* main = CreateCamera({0, 1, -12}, Vector3::zero(), {0.08f, 0.1f, 0.14f});
  auto* brain = main->AddComponent<Engine::CameraBrain>();
  brain->defaultBlendTime = 1.0f;

  Engine::GameObject* managerObject = Engine::GameObject::Create("CameraManager");
  // Inactive while the brain is set, so the manager already has it when it is activated.
  managerObject->SetActive(false);
  managerObject->AddComponent<CameraManager>()->SetBrain(brain);
  managerObject->SetActive(true);

  for (const Shot& s : SHOTS) {
    Engine::GameObject* go = Engine::GameObject::Create(std::string("Camera") + s.id);
    go->SetActive(false);
    // Looks along the negated position, so each shot faces the origin: Front at (0, 1, -12) looks
    // along (0, -1, 12) scaled to length 1. A shot placed at the origin would have no direction.
    go->transform()->SetPositionAndRotation(s.position, Engine::Quaternion::LookRotation(-s.position.normalized()));
    go->AddComponent<Engine::Camera>()->SetEnabled(false);
    auto* cam = go->AddComponent<GameCamera>();
    cam->SetCameraId(s.id);
    cam->SetStartCamera(std::string(s.id) == "Front");
    go->SetActive(true);
  }

  Engine::GameObject* go = Engine::GameObject::Create("Cameras");
  auto* c = go->AddComponent<CamerasController>();
  const Vector3 spots[] = {{-3, 0, 0}, {3, 0, 1}, {0, 2.5f, -1}, {0, -2, 2}, {5, 1, 4}};
  for (size_t i = 0; i < std::size(spots); ++i) {
    // Hue advances by 0.15 a shape, from 0 to 0.6 for the fifth, so no two shapes share a colour.
    // Odd indices (1 and 3) become spheres.
    Engine::Color colour = Engine::Colors::HSVToRGB(0.15f * static_cast<float>(i), 0.6f, 1.0f);
    c->shapes.emplace_back(CreateShape("Shape" + std::to_string(i), i % 2 ? Shape::Sphere : Shape::Cube, colour, spots[i]));
  }
  g_controller = c;
}

void Figures(nlohmann::json& f) {
  CamerasController* c = g_controller.get();
  if (!c) return;
  CameraManager* manager = CameraManager::Instance();
  f["live"] = c->LiveId();
  f["requested"] = c->requested;
  f["blending"] = manager && manager->Brain() && manager->Brain()->IsBlending();
  f["status"] = c->status;
  f["blendsFinished"] = c->blendsFinished;
  f["framed"] = c->framed;
}

}  // namespace

SampleInfo CamerasSample() {
  return {"cameras", "keys 1-3 blend between three virtual cameras and say when the blend is over; F frames every shape",
          Build, Figures};
}

}  // namespace Millrace::Samples
