/*
 * Splits the screen into two touch areas: the left feeds a joystick that steers a ball, the right
 * a drag control that turns the camera. Build connects each area to its control and each control
 * to the behaviour that receives its offsets. The ball steers relative to the camera, so the two
 * halves meet in BallSteer, which reads the transform that CameraOrbit moves. Figures reads
 * controls and behaviours through one global record.
 */
#include "samples/touch/TouchSample.h"

#include <cmath>

#include "controls/JoystickWidget.h"
#include "controls/TQDragControl.h"
#include "controls/TQVirtualJoystick.h"
#include "engine/base/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "samples/sample_scene.h"

namespace Millrace::Samples {

namespace {

using Engine::Vector2;
using Engine::Vector3;
using TQGameplay::IVirtualControllable;

constexpr float BALL_SPEED = 4.0f;         // units a second at full deflection
constexpr float ORBIT_DEGREES = 360.0f;    // per screen width dragged
constexpr float ORBIT_DISTANCE = 14.0f;
constexpr float ARENA = 6.0f;              // the ball stays within this of the centre

// Holds the latest stick offset and moves the ball by it each frame until ControlStop sets it to
// zero.
class BallSteer : public Engine::Behaviour, public IVirtualControllable {
 public:
  Engine::Ref<Engine::Transform> camera;
  Vector2 input;
  void ControlChanged(Vector2 offset) override { input = offset; }
  void ControlStop() override { input = {}; }
  void ControlStart() override {}
  void Update() override {
    // The stick's up is away from the camera, along the ground.
    Vector3 forward = camera ? camera->forward() : Vector3::forward();
    // The camera looks down at the ground, so its forward has a vertical part. Dropping it and
    // normalizing again keeps the ball level and its speed independent of the pitch.
    forward.y = 0;
    forward = forward.normalized();
    // A quarter turn of forward on the ground: (0, 0, 1) gives right (1, 0, 0), and (1, 0, 0)
    // gives (0, 0, -1).
    Vector3 right{forward.z, 0, -forward.x};
    Vector3 p = transform()->position() + (right * input.x + forward * input.y) * (BALL_SPEED * Engine::Time::deltaTime());
    // Each axis is limited on its own, so the arena is a square: the ball slides along an edge and
    // can reach the corner (6, 6).
    p.x = std::clamp(p.x, -ARENA, ARENA);
    p.z = std::clamp(p.z, -ARENA, ARENA);
    transform()->SetPosition(p);
  }
};

// Turns drag offsets into angles that add up over time. Since ControlStop does nothing, the view
// stays where the finger left it.
class CameraOrbit : public Engine::Behaviour, public IVirtualControllable {
 public:
  float yaw = 0.0f, pitch = 25.0f;
  void ControlChanged(Vector2 offset) override {
    // Offsets add to the angle: a drag of a quarter of the screen width turns the camera by 0.25 *
    // 360 = 90 degrees. Yaw may grow past a full turn.
    yaw += offset.x * ORBIT_DEGREES;
    // The limits keep the camera above the ground and short of straight down, where BallSteer's
    // flattened forward would have no length. From 25, an offset of 0.1 asks for 25 - 36 = -11 and
    // is held at 5.
    pitch = std::clamp(pitch - offset.y * ORBIT_DEGREES, 5.0f, 80.0f);
  }
  void ControlStop() override {}
  void ControlStart() override {}
  void LateUpdate() override {
    // Backing off along the rotated view axis keeps the origin in the centre of the view. At pitch
    // 25 and yaw 0 the camera stands about 5.9 up and 12.7 back, replacing the position given in
    // Build.
    Engine::Quaternion q = Engine::Quaternion::Euler({pitch, yaw, 0});
    transform()->SetPositionAndRotation(q * Vector3(0, 0, -ORBIT_DISTANCE), q);
  }
};

struct Scene {
  Engine::Ref<TQGameplay::TQVirtualJoystick> joystick;
  Engine::Ref<TQGameplay::TQDragControl> drag;
  Engine::Ref<BallSteer> ball;
  Engine::Ref<CameraOrbit> orbit;
};
Scene g_scene;

// The cast is unchecked, so the object must have been created with a RectTransform.
Engine::RectTransform* Rect(Engine::GameObject* go) { return static_cast<Engine::RectTransform*>(go->transform()); }

TQGameplay::TouchArea* HalfScreenArea(Engine::GameObject* canvas, const char* name, float from, float to) {
  Engine::GameObject* go = Engine::GameObject::CreateWith<Engine::RectTransform>(name, canvas->transform());
  // Anchors are fractions of the canvas width, so with the zero size delta the area follows any
  // screen size.
  Rect(go)->SetAnchors({from, 0}, {to, 1});
  Rect(go)->SetSizeDelta({0, 0});
  go->AddComponent<Engine::Image>()->SetColor({1, 1, 1, 0.04f});
  return go->AddComponent<TQGameplay::TouchArea>();
}

Engine::GameObject* Disc(Engine::GameObject* parent, const char* name, float size, Engine::Color colour) {
  Engine::GameObject* go = Engine::GameObject::CreateWith<Engine::RectTransform>(name, parent->transform());
  Rect(go)->SetSizeDelta({size, size});
  go->AddComponent<Engine::Image>()->SetColor(colour);
  go->SetActive(false);
  return go;
}

void Build() {
  Engine::GameObject* cam = CreateCamera({0, 6, -14}, Vector3::zero(), {0.09f, 0.11f, 0.1f});
  // With primitives one unit across, the slab's top lies at -0.6 + 0.1 = -0.5, right under the
  // ball. Its width of 13 reaches 6.5, the ball's outer edge when its centre is at the limit of 6.
  CreateShape("Ground", Shape::Cube, {0.25f, 0.35f, 0.25f, 1}, {0, -0.6f, 0}, 1.0f)->transform()->SetLocalScale({2 * ARENA + 1, 0.2f, 2 * ARENA + 1});
  CreateShape("Post", Shape::Cube, {0.8f, 0.5f, 0.3f, 1}, {3, 0.5f, 3}, 1.0f);
  Engine::GameObject* ball = CreateShape("Ball", Shape::Sphere, {0.95f, 0.85f, 0.3f, 1}, {0, 0, 0}, 1.0f);

  Engine::GameObject* canvas = Engine::GameObject::CreateWith<Engine::RectTransform>("TouchCanvas");
  canvas->AddComponent<Engine::Canvas>()->SetSortingOrder(-1);
  TQGameplay::TouchArea* stickArea = HalfScreenArea(canvas, "StickArea", 0.0f, 0.5f);
  TQGameplay::TouchArea* orbitArea = HalfScreenArea(canvas, "OrbitArea", 0.5f, 1.0f);

  Engine::GameObject* controls = Engine::GameObject::Create("Controls");
  auto* joystick = controls->AddComponent<TQGameplay::TQVirtualJoystick>();
  joystick->SetTouchArea(stickArea);
  auto* drag = controls->AddComponent<TQGameplay::TQDragControl>();
  drag->SetTouchArea(orbitArea);

  auto* steer = ball->AddComponent<BallSteer>();
  steer->camera = cam->transform();
  joystick->RegisterControllable(steer);
  auto* orbit = cam->AddComponent<CameraOrbit>();
  drag->RegisterControllable(orbit);

  Engine::GameObject* widget = Engine::GameObject::CreateWith<Engine::RectTransform>("JoystickWidget", canvas->transform());
  // Kept inactive while the discs are made and passed on, so the widget is not switched on before
  // it has its visuals.
  widget->SetActive(false);
  Engine::GameObject* back = Disc(widget, "JoystickBack", 108.0f, {1, 1, 1, 0.25f});
  Engine::GameObject* handle = Disc(widget, "JoystickHandle", 44.0f, {1, 1, 1, 0.8f});
  widget->AddComponent<TQGameplay::JoystickWidget>()->SetVisuals(back, handle);
  widget->SetActive(true);

  // Filled by position, so the order must match the fields of Scene.
  g_scene = {joystick, drag, steer, orbit};
}

void Figures(nlohmann::json& f) {
  // All four references must be live, or no figures are written.
  if (!g_scene.joystick || !g_scene.drag || !g_scene.ball || !g_scene.orbit) return;
  f["joystick"] = g_scene.joystick->ToString();
  f["drag"] = g_scene.drag->ToString();
  f["joystickPressed"] = g_scene.joystick->MouseDown();
  f["dragPressed"] = g_scene.drag->MouseDown();
  f["joystickFinger"] = g_scene.joystick->Finger();
  f["dragFinger"] = g_scene.drag->Finger();
  f["touches"] = Engine::Input::touchCount();
  f["yaw"] = g_scene.orbit->yaw;
  f["pitch"] = g_scene.orbit->pitch;
}

}  // namespace

SampleInfo TouchSample() {
  return {"touch", "left half: a joystick steers the ball; right half: dragging orbits the camera; two fingers work both at once",
          Build, Figures};
}

}  // namespace Millrace::Samples
