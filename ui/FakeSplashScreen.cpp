/*
 * Shows the cover from Awake until the level-generated event arrives, which destroys the whole
 * object; OnDestroy then ends the subscription.
 */
#include "ui/FakeSplashScreen.h"

#include "core/GameplayEvents.h"
#include "engine/object/type_registry.h"
#include "engine/object/world.h"

namespace TQGameplay {

void FakeSplashScreen::Awake() {
  if (m_canvasGroup) m_canvasGroup->SetAlpha(1.0f);
  GameplayEvents::LevelGeneratedEvent.Add(GameplayEvents::BasicDelegate::Bind<&FakeSplashScreen::OnLevelGenerated>(this));
  m_subscribed = true;
}

void FakeSplashScreen::OnLevelGenerated() { Engine::Destroy(gameObject()); }

void FakeSplashScreen::OnDestroy() {
  // Only a subscription made in Awake is undone. The delegate is built again from the same method
  // and object, so it has to match the one added there.
  if (m_subscribed)
    GameplayEvents::LevelGeneratedEvent.Remove(GameplayEvents::BasicDelegate::Bind<&FakeSplashScreen::OnLevelGenerated>(this));
  m_subscribed = false;
}

void FakeSplashScreen::Reflect(Engine::TypeBuilder<FakeSplashScreen>& t) {
  t.Field("m_loadingText", &FakeSplashScreen::m_loadingText).Field("m_canvasGroup", &FakeSplashScreen::m_canvasGroup);
}

}  // namespace TQGameplay
