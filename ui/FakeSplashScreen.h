#pragma once
// A cover over the screen that goes away once the level has been generated.

#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

namespace TQGameplay {

class FakeSplashScreen : public Engine::Behaviour {
 public:
  void Awake() override;
  void OnDestroy() override;

  static void Reflect(Engine::TypeBuilder<FakeSplashScreen>& t);

 private:
  void OnLevelGenerated();

  Engine::Ref<Engine::Text> m_loadingText;
  Engine::Ref<Engine::CanvasGroup> m_canvasGroup;
  bool m_subscribed = false;
};

}  // namespace TQGameplay
