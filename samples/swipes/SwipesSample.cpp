/*
 * Steers a ball with a virtual joystick and records swipes from a detector on the same controls
 * object. Build makes the ball, the touch canvas and the joystick's visuals, then connects them:
 * the joystick calls the ball's control methods, and the detector's events write to the global
 * scene record. The ball only stores the latest offset and moves in its own Update. Figures reads
 * both from that record.
 */
#include "samples/swipes/SwipesSample.h"

#include <algorithm>

#include "controls/LegacyControls.h"
#include "controls/SwipeDetector.h"
#include "engine/base/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "samples/sample_scene.h"

namespace Millrace::Samples {

namespace {

using Engine::Vector2;
using Engine::Vector3;

constexpr float BALL_SPEED = 5.0f;
constexpr float BOUND = 4.0f;
constexpr size_t SHOWN_SWIPES = 5;

class BallMover : public Engine::Behaviour, public TQGameplay::IJoyControllable {
 public:
  Vector2 input;
  std::string state = "released";
  // The offset is kept, not applied at once, so a finger held still goes on moving the ball until
  // ControlStop clears it.
  void ControlChanged(Vector2 offset) override { input = offset; }
  void ControlStop() override {
    input = {};
    state = "released";
  }
  void ControlStart() override { state = "held"; }
  void Update() override {
    // Scaled by frame time: an offset of (1, 0) over 0.02 seconds moves the ball 0.1 units.
    Vector3 p = transform()->position() + Vector3{input.x, input.y, 0} * (BALL_SPEED * Engine::Time::deltaTime());
    // The field is taller than wide: x stays within 4 and y within 4 * 1.6 = 6.4. Depth is pinned
    // to 0.
    transform()->SetPosition({std::clamp(p.x, -BOUND, BOUND), std::clamp(p.y, -BOUND * 1.6f, BOUND * 1.6f), 0});
  }
};

struct Scene {
  Engine::Ref<BallMover> ball;
  Engine::Ref<TQGameplay::VirtualJoystick> joystick;
  // The latest directions, oldest first, cut to SHOWN_SWIPES; count goes on rising past that.
  std::vector<std::string> swipes;
  int count = 0;
};
Scene g_scene;

void Build() {
  // Clears the swipes and references of an earlier run, as the record outlives the scene.
  g_scene = {};
  CreateCamera({0, 0, -14}, Vector3::zero(), {0.1f, 0.08f, 0.12f});
  Engine::GameObject* ball = CreateShape("Ball", Shape::Sphere, {0.4f, 0.8f, 1.0f, 1}, Vector3::zero(), 1.0f);
  auto* mover = ball->AddComponent<BallMover>();

  Engine::GameObject* canvas = Engine::GameObject::CreateWith<Engine::RectTransform>("SwipeCanvas");
  // A negative order puts the touch canvas beneath canvases of order 0, so it does not cover their
  // text.
  canvas->AddComponent<Engine::Canvas>()->SetSortingOrder(-1);
  Engine::GameObject* area = Engine::GameObject::CreateWith<Engine::RectTransform>("TouchArea", canvas->transform());
  auto* rt = static_cast<Engine::RectTransform*>(area->transform());
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  // Almost transparent, so the area spans the whole canvas without hiding the ball.
  area->AddComponent<Engine::Image>()->SetColor({1, 1, 1, 0.03f});
  area->AddComponent<TQGameplay::TouchArea>();

  Engine::GameObject* plate = Engine::GameObject::CreateWith<Engine::RectTransform>("JoystickBack", canvas->transform());
  static_cast<Engine::RectTransform*>(plate->transform())->SetSizeDelta({216, 216});
  plate->AddComponent<Engine::Image>()->SetColor({1, 1, 1, 0.2f});
  // Plate and knob start hidden and are handed to the joystick below.
  plate->SetActive(false);
  Engine::GameObject* knob = Engine::GameObject::CreateWith<Engine::RectTransform>("JoystickHandle", canvas->transform());
  static_cast<Engine::RectTransform*>(knob->transform())->SetSizeDelta({60, 60});
  knob->AddComponent<Engine::Image>()->SetColor({1, 1, 1, 0.7f});
  knob->SetActive(false);

  Engine::GameObject* controls = Engine::GameObject::Create("Controls");
  auto* joystick = controls->AddComponent<TQGameplay::VirtualJoystick>();
  joystick->RegisterControllable(mover, false);
  joystick->RegisterUIVisuals(plate, knob, canvas->GetComponent<Engine::Canvas>());
  auto* swipes = controls->AddComponent<TQGameplay::SwipeDetector>();
  // Makes one listener per direction. The inner lambda copies just the pointer, which stays valid
  // because each caller passes a string literal.
  auto record = [](const char* direction) {
    return [direction] {
      ++g_scene.count;
      g_scene.swipes.push_back(direction);
      // The sixth swipe makes the list six long, so the oldest is dropped while count reads 6.
      if (g_scene.swipes.size() > SHOWN_SWIPES) g_scene.swipes.erase(g_scene.swipes.begin());
    };
  };
  swipes->m_onSwipeLeft.AddListener(record("left"));
  swipes->m_onSwipeRight.AddListener(record("right"));
  swipes->m_onSwipeUp.AddListener(record("up"));
  swipes->m_onSwipeDown.AddListener(record("down"));
  g_scene.ball = mover;
  g_scene.joystick = joystick;
}

void Figures(nlohmann::json& f) {
  // Reports nothing unless both the ball and the joystick exist.
  if (!g_scene.ball || !g_scene.joystick) return;
  f["lastSwipe"] = g_scene.swipes.empty() ? "none" : g_scene.swipes.back();
  f["swipes"] = g_scene.swipes;
  f["swipeCount"] = g_scene.count;
  f["joystick"] = g_scene.ball->state;
  // Two numbers in braces become a JSON array, which the text shows as "x, y".
  f["stick"] = {g_scene.ball->input.x, g_scene.ball->input.y};
}

}  // namespace

SampleInfo SwipesSample() {
  return {"swipes", "hold and move to steer the ball with the older joystick; flick to swipe, and each swipe prints its direction",
          Build, Figures};
}

}  // namespace Millrace::Samples
