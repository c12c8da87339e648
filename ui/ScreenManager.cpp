/*
 * Builds screens from templates and swaps them on a stack. Push, replace and pop share one path:
 * create the new instance if there is one, edit m_screenStack, queue the leaving screens in
 * m_screensToDestory, then let DoScreenSwap change visibility and empty the queue. Creation comes
 * before the stack is edited, which is why a throw leaves the stack as it was. RebuildScreens
 * bypasses that path and exchanges instances within their slots.
 */
#include "ui/ScreenManager.h"

#include <stdexcept>

#include "engine/base/log.h"

#include "engine/scene/resources.h"

namespace TQUserInterface {

using Engine::Ref;

void ScreenManager::SetRootCanvas(Engine::Canvas* canvas) {
  m_canvas = Ref<Engine::Canvas>(canvas);
  // Cleared before the null check, so that removing the canvas does not leave the old canvas's
  // scaler behind.
  m_canvasScaler.reset();
  if (!canvas) return;
  Engine::CanvasScaler* scaler = canvas->GetComponent<Engine::CanvasScaler>();
  // A canvas nested in the screen's root canvas (the safe-area one) scales with the root's scaler.
  if (!scaler) scaler = canvas->rootCanvas()->GetComponent<Engine::CanvasScaler>();
  m_canvasScaler = Ref<Engine::CanvasScaler>(scaler);
}

Engine::Vector2 ScreenManager::GetCanvasRefResolution() const {
  return m_canvasScaler ? m_canvasScaler->referenceResolution() : Engine::Vector2{};
}

Engine::Vector2 ScreenManager::GetCanvasResolution() const {
  Engine::RectTransform* rt = m_canvas ? m_canvas->rectTransform() : nullptr;
  if (!rt) return {};
  Engine::Rect r = rt->rect();
  return {r.width, r.height};
}

Screen* ScreenManager::Top() const {
  return m_screenStack.empty() ? nullptr : m_screenStack.back().get();
}

Screen* ScreenManager::GetCurrentScreen() const { return Top(); }

ScreenManager::ScreenModel ScreenManager::GetScreenModel(const std::string& screenDir) const {
  auto prefab = Engine::Resources::Load<Engine::Prefab>(screenDir);
  if (!prefab) throw std::invalid_argument("no screen template at '" + screenDir + "'");
  return prefab;
}

Screen* ScreenManager::CreateScreen(const ScreenModel& screen) {
  if (!m_canvas) throw std::logic_error("ScreenManager: no root canvas (SetRootCanvas comes before the first push)");
  if (!screen) throw std::invalid_argument("ScreenManager: no screen template");
  Engine::GameObject* go = Engine::Instantiate(*screen, m_canvas->transform());
  if (!go) throw std::invalid_argument("screen template '" + screen->file() + "' could not be built (see the log)");
  Screen* s = go->GetComponent<Screen>();
  // The object already hangs under the canvas at this point, so it is removed before the throw;
  // otherwise a rejected template would leave its copy there.
  if (!s) {
    Engine::DestroyImmediate(go);
    throw std::invalid_argument("screen template '" + screen->file() + "' has no Screen on its root");
  }
  // RebuildScreens later uses this path to find the template again.
  s->m_resourcePath = screen->path();
  // The manager is looked up when the button is pressed, not captured, so a press after the
  // manager has gone does nothing. The pop takes whichever screen is on top then, not necessarily
  // this one.
  s->m_leave = [] {
    if (auto* m = Instance()) m->PopScreen();
  };
  return s;
}

Screen* ScreenManager::PushScreen(const std::string& screenDir, bool pushBehind, bool disablePreviousScreen) {
  return PushScreen(GetScreenModel(screenDir), pushBehind, disablePreviousScreen);
}

Screen* ScreenManager::PushScreen(const ScreenModel& screen, bool pushBehind, bool disablePreviousScreen) {
  Screen* instance = CreateScreen(screen);
  // Read before the new screen goes on the stack, or Top would return the new screen itself.
  Screen* prev = Top();
  m_screenStack.emplace_back(instance);
  // Only the order under the canvas changes; on the stack the new screen is still the top one.
  if (pushBehind && prev) instance->transform()->SetSiblingIndex(prev->transform()->GetSiblingIndex());
  DoScreenSwap(prev, instance, disablePreviousScreen);
  return instance;
}

Screen* ScreenManager::ReplaceScreen(const std::string& screenDir, bool pushBehind) {
  return ReplaceScreen(GetScreenModel(screenDir), pushBehind);
}

// On an empty stack this amounts to a plain push. Otherwise the stack keeps its height, and the
// old top is hidden and destroyed in the swap.
Screen* ScreenManager::ReplaceScreen(const ScreenModel& screen, bool pushBehind) {
  Screen* instance = CreateScreen(screen);
  Screen* old = nullptr;
  if (!m_screenStack.empty()) {
    old = m_screenStack.back().get();
    m_screenStack.pop_back();
  }
  if (pushBehind && old) instance->transform()->SetSiblingIndex(old->transform()->GetSiblingIndex());
  if (old) m_screensToDestory.emplace_back(old);
  m_screenStack.emplace_back(instance);
  DoScreenSwap(old, instance, true);
  return instance;
}

void ScreenManager::ReplaceScreenAtStackLevel(const std::string& screenDir, int stackLevel) {
  ReplaceScreenAtStackLevel(GetScreenModel(screenDir), stackLevel);
}

Screen* ScreenManager::ReplaceScreenAtStackLevel(const ScreenModel& screen, int stackLevel) {
  Screen* instance = CreateScreen(screen);
  Screen* prev = Top();
  // Screens at index stackLevel and above leave. With three screens and level 1, two are queued
  // and the new one lands at index 1, making the height 2. A level at or above the current height
  // removes nothing, so the new screen is pushed and the former top hidden.
  while (static_cast<int>(m_screenStack.size()) > stackLevel) {
    m_screensToDestory.push_back(m_screenStack.back());
    m_screenStack.pop_back();
  }
  m_screenStack.emplace_back(instance);
  DoScreenSwap(prev, instance, true);
  return instance;
}

Screen* ScreenManager::ReplaceAllScreens(const std::string& screenDir) { return ReplaceAllScreens(GetScreenModel(screenDir)); }
Screen* ScreenManager::ReplaceAllScreens(const ScreenModel& screen) { return ReplaceScreenAtStackLevel(screen, 0); }

Screen* ScreenManager::PopScreen() {
  if (m_screenStack.empty()) throw std::logic_error("ScreenManager: PopScreen on an empty screen stack");
  Screen* prev = m_screenStack.back().get();
  m_screenStack.pop_back();
  // Null once the last screen has been popped, which is allowed; the swap then only hides and
  // destroys.
  Screen* next = Top();
  m_screensToDestory.emplace_back(prev);
  DoScreenSwap(prev, next, true);
  return next;
}

int ScreenManager::RebuildScreens(const std::function<bool(const std::string& path)>& uses) {
  int rebuilt = 0;
  // The loop holds a reference to the slot, so assigning to it below keeps the stack's order and
  // height. CreateScreen does not touch the stack, so the iteration stays valid.
  for (Ref<Screen>& slot : m_screenStack) {
    Screen* old = slot.get();
    if (!old || old->ResourcePath().empty() || !uses(old->ResourcePath())) continue;
    Screen* fresh = nullptr;
    try {
      fresh = CreateScreen(GetScreenModel(old->ResourcePath()));
    } catch (const std::exception& e) {
      Engine::Log::Error("screen '", old->ResourcePath(), "' is kept as it was: ", e.what());
      continue;
    }
    fresh->transform()->SetSiblingIndex(old->transform()->GetSiblingIndex());
    // Screens lower on the stack are usually hidden, and a fresh copy must not appear over the top
    // one.
    fresh->gameObject()->SetActive(old->gameObject()->activeSelf());
    Engine::Destroy(old->gameObject());
    slot = Ref<Screen>(fresh);
    ++rebuilt;
  }
  return rebuilt;
}

void ScreenManager::DoScreenSwap(Screen* prevScreen, Screen* newScreen, bool disablePreviousScreen) {
  if (prevScreen) prevScreen->gameObject()->SetActive(!disablePreviousScreen);
  if (newScreen) newScreen->gameObject()->SetActive(true);
  // The queue is taken into a local list first, so m_screensToDestory is already empty when
  // destruction starts. The Ref test skips screens that no longer exist.
  auto doomed = std::move(m_screensToDestory);
  m_screensToDestory.clear();
  for (const Ref<Screen>& s : doomed)
    if (s) Engine::Destroy(s->gameObject());
}

}  // namespace TQUserInterface
