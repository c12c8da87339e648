/*
 * Reacts to the capture's two static events, touch input and level complete, to switch the hint
 * and the end screen. CPICanvas and CPIFTUE subscribe in Awake and unsubscribe in OnDestroy. The
 * end screen runs its own fade, and its button normally loads the active scene again.
 */
#include "devtools/capture/CPIScreens.h"

#include <algorithm>

#include "devtools/capture/CPIAnimationPlayer.h"
#include "engine/base/time.h"
#include "engine/object/type_registry.h"
#include "engine/object/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "ui/UIAnimator.h"

namespace TQTools {

using TQGameplay::TouchArea;

void CPICanvas::Awake() {
  if (Engine::GameObject* screen = m_levelCompleteScreen.get()) screen->SetActive(false);
  // The canvas listens on behalf of the screen, which it has just switched off.
  CPICompletedEvent::CPILevelComplete().Add(Engine::Delegate<void()>::Bind<&CPICanvas::OnLevelComplete>(this));
}

// The event is static and outlives the scene, so a delegate left behind after a reload would point
// at a destroyed canvas.
void CPICanvas::OnDestroy() {
  CPICompletedEvent::CPILevelComplete().Remove(Engine::Delegate<void()>::Bind<&CPICanvas::OnLevelComplete>(this));
}

void CPICanvas::OnLevelComplete() {
  if (Engine::GameObject* screen = m_levelCompleteScreen.get()) screen->SetActive(true);
}

void CPIFTUE::Awake() {
  PlayHint(ANIM_CPI_FTUE_IN);
  TouchArea::Input.Add(Engine::Delegate<void(TouchArea::PressType)>::Bind<&CPIFTUE::Event_Input>(this));
  CPICompletedEvent::CPILevelComplete().Add(Engine::Delegate<void()>::Bind<&CPIFTUE::OnLevelComplete>(this));
}

void CPIFTUE::OnDestroy() {
  TouchArea::Input.Remove(Engine::Delegate<void(TouchArea::PressType)>::Bind<&CPIFTUE::Event_Input>(this));
  CPICompletedEvent::CPILevelComplete().Remove(Engine::Delegate<void()>::Bind<&CPIFTUE::OnLevelComplete>(this));
}

void CPIFTUE::Event_Input(TouchArea::PressType press) {
  // Any press type other than DOWN brings the hint back.
  PlayHint(press == TouchArea::PressType::DOWN ? ANIM_CPI_FTUE_OUT : ANIM_CPI_FTUE_IN);
}

void CPIFTUE::PlayHint(const char* state) {
  // Recorded even when there is no animator, so it tells what was asked for, not what was shown.
  m_lastPlayed = state;
  if (auto* animator = GetComponent<TQCore::UI::UIAnimator>()) animator->PlayAnimation(state);
}

void CPILevelCompleteScreen::Update() {
  m_shownFor += Engine::Time::unscaledDeltaTime();
  if (auto* group = GetComponent<Engine::CanvasGroup>()) group->SetAlpha(appear());
}

// After 0.1 s this gives 0.1 / 0.4 = 0.25; from 0.4 s on it stays at 1. OnEnable resets the timer,
// so each showing fades in afresh.
float CPILevelCompleteScreen::appear() const { return std::clamp(m_shownFor / APPEAR_SECONDS, 0.0f, 1.0f); }

void CPILevelCompleteScreen::PressedContinue() {
  if (m_reload) {
    m_reload();
    return;
  }
  Engine::SceneManager::LoadScene(Engine::SceneManager::GetActiveScene().name, Engine::LoadSceneMode::Single);
}

// Passes the component, not its game object, so the object itself stays.
void DesktopApp::Start() { Engine::Destroy(this); }

void CPICanvas::Reflect(Engine::TypeBuilder<CPICanvas>& t) {
  t.Field("m_levelCompleteScreen", &CPICanvas::m_levelCompleteScreen);
}

}  // namespace TQTools
