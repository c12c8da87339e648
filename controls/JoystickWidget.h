#pragma once
// Connects the scene's joystick to a back plate and a handle on the canvas and keeps its own
// side equal to the joystick's diameter in canvas units.

#include "controls/TQVirtualJoystick.h"
#include "engine/ui/rect_transform.h"

namespace TQGameplay {

class JoystickWidget : public Engine::Behaviour {
 public:
  void SetVisuals(Engine::GameObject* background, Engine::GameObject* handle) {
    m_background = background;
    m_handle = handle;
  }
  TQVirtualJoystick* Joystick() const { return m_virtualJoystick.get(); }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  static void Reflect(Engine::TypeBuilder<JoystickWidget>& t);

 private:
  Engine::Ref<Engine::GameObject> m_background;
  Engine::Ref<Engine::GameObject> m_handle;
  Engine::Ref<Engine::Canvas> m_canvas;
  Engine::Ref<TQVirtualJoystick> m_virtualJoystick;
  Engine::Ref<Engine::RectTransform> m_rectTransform;
  Engine::Ref<Engine::RectTransform> m_parentCanvasTransform;
};

}  // namespace TQGameplay
