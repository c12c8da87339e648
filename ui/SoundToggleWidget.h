#pragma once
// One switch for music and sound effects together, showing an "on" or an "off" object.

#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry_fwd.h"

namespace TQGameplay {

class SoundToggleWidget : public Engine::Behaviour {
 public:
  void Start() override { UpdateVisuals(); }
  /// The button's handler: music and effects both become the opposite of the music switch.
  void OnMusicTooglePressed();
  void UpdateVisuals();

  static void Reflect(Engine::TypeBuilder<SoundToggleWidget>& t);

 private:
  Engine::Ref<Engine::GameObject> m_on;
  Engine::Ref<Engine::GameObject> m_off;
};

}  // namespace TQGameplay
