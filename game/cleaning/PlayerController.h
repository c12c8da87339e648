#pragma once
// The finger on the dirty object: a press in the bottom square of the screen moves the rig,
// a press above it turns the object. The pointer's motion sets a target velocity that the
// nozzle velocity follows with limited acceleration and speed.

#include "engine/base/math.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "game/cleaning/DirtyObjectRig.h"
#include "ui/TouchArea.h"

class PlayerController : public Engine::Behaviour {
 public:
  enum class MoveMode : int32_t { TRANSLATE = 0, ROTATE = 1 };

  Engine::Ref<DirtyObjectRig> m_dirtyObjectRig;
  float m_sensitivity = 10.0f;
  float m_maxNozzleAcceleration = 120.0f;
  float m_maxNozzleSpeed = 1000.0f;
  int32_t m_floorLayer = 0;
  bool m_canMove = true;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  void TouchArea_Input(TQGameplay::TouchArea::PressType press);
  /// The mode a press at that pointer height (pixels from the bottom) chooses on a screen of
  /// that width: ROTATE above the bottom square.
  static MoveMode ModeForPress(float pointerY, int screenWidth);

  MoveMode moveMode() const { return m_moveMode; }
  bool mouseDown() const { return m_mouseDown; }
  Engine::Vector2 nozzleVelocity() const { return m_nozzleVelocity; }

  static void Reflect(Engine::TypeBuilder<PlayerController>& t);

 private:
  void Move(Engine::Vector2 pointer, float dt, int screenWidth);

  bool m_drawing = false;
  bool m_touching = false;
  Engine::Vector2 m_touchDownPosition;
  float m_touchTimer = 0.0f;
  Engine::Vector2 m_nozzleVelocity;
  float m_drawingTimer = 0.0f;
  bool m_jugIsAnimating = false;
  bool m_mouseDown = false;
  int32_t m_currentlyActiveMask = 0;
  MoveMode m_moveMode = MoveMode::TRANSLATE;
};
