/*
 * Turns pointer motion into motion of the rig. Press events from the static TouchArea::Input only
 * set the pressed flag and the mode; Update then reads the pointer each frame and passes it to
 * Move. The mode is chosen at the press and holds for the whole drag, even if the finger crosses
 * the border between the two zones. Releasing, or clearing m_canMove, stops the velocity at once.
 */
#include "game/cleaning/PlayerController.h"

#include "engine/base/time.h"
#include "engine/input/input.h"
#include "engine/object/type_registry.h"

using TQGameplay::TouchArea;
using PressHandler = Engine::Event<TouchArea::PressType>::Handler;

void PlayerController::Awake() {
  TouchArea::Input.Add(PressHandler::Bind<&PlayerController::TouchArea_Input>(this));
}

void PlayerController::OnDestroy() {
  // The handler must be bound exactly as in Awake to be found; left in the static event, it would
  // call into a destroyed controller.
  TouchArea::Input.Remove(PressHandler::Bind<&PlayerController::TouchArea_Input>(this));
}

PlayerController::MoveMode PlayerController::ModeForPress(float pointerY, int screenWidth) {
  // Height is divided by width, which makes the lower zone a square: on a screen 1080 wide, a
  // press at 800 moves the rig and one at 1500 turns the object.
  return pointerY / static_cast<float>(screenWidth) > 1.0f ? MoveMode::ROTATE : MoveMode::TRANSLATE;
}

void PlayerController::TouchArea_Input(TouchArea::PressType press) {
  if (press == TouchArea::PressType::UP) {
    m_mouseDown = false;
    return;
  }
  m_mouseDown = true;
  int width = Engine::Screen::width();
  // A screen of no width has no bottom square; the last mode stands.
  if (width > 0) m_moveMode = ModeForPress(Engine::Input::mousePosition().y, width);
}

void PlayerController::Update() {
  float dt = Engine::Time::deltaTime();
  int width = Engine::Screen::width();
  if (!m_mouseDown || !m_canMove) {
    m_drawing = false;
    m_touching = false;
    m_nozzleVelocity = Engine::Vector2::zero();
    return;
  }
  Engine::Vector3 mouse = Engine::Input::mousePosition();
  Engine::Vector2 p(mouse.x, mouse.y);
  // The first frame of a touch takes the pointer's place as its start, so the finger's jump from
  // the previous touch adds no speed.
  if (!m_touching) {
    m_touchDownPosition = p;
    m_touchTimer = 0.0f;
    m_jugIsAnimating = false;
  }
  // A paused frame or a screen of no width gives no velocity to follow; the touch goes on.
  if (dt > 0.0f && width > 0) Move(p, dt, width);
  // Despite its name this holds the previous frame's pointer position, from which Move gets the
  // distance travelled.
  m_touchDownPosition = p;
  m_touching = true;
}

void PlayerController::Move(Engine::Vector2 p, float dt, int screenWidth) {
  // Screen widths per second times sensitivity: 54 pixels in 0.02 s on a width of 1080 at
  // sensitivity 10 give 25.
  Engine::Vector2 target = (p - m_touchDownPosition) * m_sensitivity / static_cast<float>(screenWidth) / dt;
  Engine::Vector2 change = target - m_nozzleVelocity;
  float maxChange = m_maxNozzleAcceleration * dt;
  // At the default acceleration a frame of 0.02 s can change the velocity by 2.4 at most, so a
  // target of 25 is reached over several frames.
  if (change.magnitude() > maxChange) change = change.normalized() * maxChange;
  m_nozzleVelocity += change;
  if (m_nozzleVelocity.magnitude() > m_maxNozzleSpeed) m_nozzleVelocity = m_nozzleVelocity.normalized() * m_maxNozzleSpeed;

  Engine::Vector2 v = m_nozzleVelocity;
  DirtyObjectRig* rig = m_dirtyObjectRig.get();
  if (!rig) return;
  if (m_moveMode == MoveMode::ROTATE) {
    // Sideways motion turns the object about the vertical axis, and up or down motion turns it
    // about x.
    rig->RotateObject(Engine::Quaternion::Euler(v.y, -v.x, 0.0f));
  } else {
    Engine::Transform* t = rig->transform();
    t->SetPosition(t->position() + Engine::Vector3(v.x * dt, 0.0f, v.y * dt));
  }
}

void PlayerController::Reflect(Engine::TypeBuilder<PlayerController>& t) {
  t.Field("m_dirtyObjectRig", &PlayerController::m_dirtyObjectRig)
      .Field("m_sensitivity", &PlayerController::m_sensitivity)
      .Field("m_maxNozzleAcceleration", &PlayerController::m_maxNozzleAcceleration)
      .Field("m_maxNozzleSpeed", &PlayerController::m_maxNozzleSpeed)
      .Field("m_floorLayer", &PlayerController::m_floorLayer)
      .Field("m_canMove", &PlayerController::m_canMove);
}
