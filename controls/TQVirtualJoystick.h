#pragma once
// A joystick: a direction of at most unit length inside a circle (or a square) around the
// press point, with an optional back plate and handle on a canvas.

#include "controls/TQControlBase.h"
#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"

namespace TQGameplay {

class TQVirtualJoystick : public TQControlBase {
 public:
  static constexpr float SQUARE_ROOT_2 = 0.70710677f;

  struct JoystickSettings : VirtualControlSettings {
    enum class JoystickShape : int32_t { Circular = 0, Squared = 1 };
    /// The diameter as a fraction of the screen width.
    float joystickSize = 0.2f;
    /// The centre trails the finger so that it is never more than one radius away.
    bool followInput = false;
    JoystickShape joystickShape = JoystickShape::Circular;
    static void Reflect(Engine::TypeBuilder<JoystickSettings>& t);
  };

  JoystickSettings& Settings() { return m_settings; }
  const VirtualControlSettings& GetControlSettings() const override { return m_settings; }
  Engine::Vector3 ScreenOffset() const { return m_screenOffset; }

  /// Any may be null, which unhooks the visuals; placed at once while pressed.
  void RegisterUIVisuals(Engine::GameObject* backVisual, Engine::GameObject* handleVisual, Engine::Canvas* canvas);
  void UIVisualSet();
  void UIVisualHide();

  void UpdateControl(Engine::Vector3 mousePosition, float screenWidth) override;
  void DownActions(Engine::Vector3 mousePosition) override;
  void UpActions() override;
  static void Reflect(Engine::TypeBuilder<TQVirtualJoystick>& t);

 private:
  JoystickSettings m_settings;
  Engine::Ref<Engine::Canvas> m_canvas;
  Engine::Ref<Engine::GameObject> m_uiVisuals;
  Engine::Ref<Engine::GameObject> m_uiHandle;
  Engine::Vector3 m_screenOffset;
};

/// Squares a circular joystick output per axis: the inscribed square's edge is stretched to
/// +-1, beyond it the value saturates.
float SquareAxis(float v);

}  // namespace TQGameplay
