/*
 * Plays the game by itself, one action at a time. Each PollEvents call either advances a running
 * drag or, once the think time is over, tries to start the game, then to merge, then to buy.
 * TryStart and TryMerge only press the button and set the phase, the end points and the drag
 * frame; later PollEvents calls move the pointer and release it. Purchases skip the pointer and go
 * straight to the bank and the upgrade manager.
 */
#include "app/autoplay.h"

#include "app/ui_centre.h"
#include "economy/BaseBank.h"
#include "economy/UpgradeManager.h"
#include "engine/base/time.h"
#include "engine/input/input.h"
#include "engine/object/world.h"
#include "engine/render/camera.h"
#include "game/board/Mills.h"
#include "game/board/GameScreens.h"

namespace Millrace {

namespace {
constexpr int DRAG_FRAMES = 20;
constexpr int THINK_FRAMES = 45;  // a person does not act every frame

std::optional<Engine::Vector2> ScreenOf(Engine::Transform* t) {
  Engine::Camera* cam = Engine::Camera::main();
  if (!cam) return std::nullopt;
  Engine::Vector3 s = cam->WorldToScreenPoint(t->position());
  return Engine::Vector2(s.x, s.y);
}
}  // namespace

bool Autoplay::TryStart() {
  if (!Engine::World::Get().FindObjectOfType<StartScreen>()) return false;
  Engine::GameObject* button = Engine::World::Get().Find("StartButton");
  auto at = button ? UiCentre(button) : std::nullopt;
  if (!at) return false;
  Engine::Input::FeedPointerPosition(*at);
  Engine::Input::FeedMouseButton(0, true);
  m_phase = Phase::Dragging;  // released on the next frame
  m_from = m_to = *at;
  // One frame short of the end: the next PollEvents counts 19 up to 20 and releases at once, so
  // the drag code also serves as a click.
  m_dragFrame = DRAG_FRAMES - 1;
  return true;
}

bool Autoplay::TryBuy() {
  if (!TQGameplay::UpgradeManager::Exist()) return false;
  auto* upgrades = TQGameplay::UpgradeManager::Instance();
  auto* bank = TQGameplay::BaseBank::Instance();
  if (!bank) return false;
  for (const char* name : {"wheel", "flow"}) {
    if (upgrades->IsAtLevelCap(name)) continue;
    int64_t cost = upgrades->GetCost(name, upgrades->GetLevel(name), 1.0f);
    if (!bank->CanAfford(cost, "")) continue;
    // The upgrade button's purchase: pay through the bank, then upgrade.
    if (bank->Purchase(cost, name, "")) {
      // Returning here keeps it to one purchase per call, with "wheel" tried before "flow".
      upgrades->Upgrade(name, false, "", 1.0f);
      return true;
    }
  }
  return false;
}

bool Autoplay::TryMerge() {
  auto wheels = Engine::World::Get().FindObjectsOfType<Mills>();
  for (size_t i = 0; i < wheels.size(); ++i)
    for (size_t j = i + 1; j < wheels.size(); ++j) {
      if (wheels[i]->Level() != wheels[j]->Level() || !wheels[i]->m_place || !wheels[j]->m_place) continue;
      auto a = ScreenOf(wheels[i]->transform());
      auto b = ScreenOf(wheels[j]->transform());
      if (!a || !b) continue;
      // Keep the merged wheel where the water falls: move the wheel further from the stream.
      Engine::Camera* cam = Engine::Camera::main();
      float centre = cam ? static_cast<float>(cam->pixelWidth()) * 0.5f : 0.0f;
      // With a width of 540 the centre is 270: wheels at x 200 and 400 are 70 and 130 away, so the
      // one at 400 is dragged onto the one at 200.
      bool aCloser = std::fabs(a->x - centre) < std::fabs(b->x - centre);
      m_from = aCloser ? *b : *a;
      m_to = aCloser ? *a : *b;
      m_phase = Phase::Dragging;
      m_dragFrame = 0;
      Engine::Input::FeedPointerPosition(m_from);
      Engine::Input::FeedMouseButton(0, true);
      return true;
    }
  return false;
}

void Autoplay::PollEvents() {
  if (m_phase == Phase::Dragging) {
    ++m_dragFrame;
    float t = static_cast<float>(m_dragFrame) / DRAG_FRAMES;
    Engine::Input::FeedPointerPosition(m_from + (m_to - m_from) * std::min(t, 1.0f));
    if (m_dragFrame >= DRAG_FRAMES) {
      Engine::Input::FeedMouseButton(0, false);
      m_phase = Phase::Idle;
      m_nextActionFrame = Engine::Time::frameCount() + THINK_FRAMES;
    }
    return;
  }
  if (Engine::Time::frameCount() < m_nextActionFrame) return;
  // Set before the attempts, so a turn that finds nothing to do also waits 45 frames before
  // searching the world again.
  m_nextActionFrame = Engine::Time::frameCount() + THINK_FRAMES;
  if (TryStart()) return;
  if (TryMerge()) return;
  TryBuy();
}

}  // namespace Millrace
