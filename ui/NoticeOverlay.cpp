/*
 * Builds one canvas that outlives scene loads and holds a dimmed paused panel, a white flash and a
 * line of text. Install makes them once and keeps the component for Get; a later call returns the
 * one that exists. ShowNote and Flash only start a countdown, which Update then runs down. The
 * pause and focus callbacks each store a flag and leave it to ShowPaused to switch the panel.
 */
#include "ui/NoticeOverlay.h"

#include <algorithm>

#include "engine/base/time.h"
#include "engine/object/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace {

Engine::Ref<NoticeOverlay>& Instance() {
  static Engine::Ref<NoticeOverlay> overlay;
  return overlay;
}

Engine::RectTransform* RectOf(Engine::GameObject* go) { return static_cast<Engine::RectTransform*>(go->transform()); }

// Anchors in opposite corners with no size delta make the rectangle match its parent at any screen
// size.
Engine::GameObject* Stretched(const char* name, Engine::Transform* parent) {
  Engine::GameObject* go = Engine::GameObject::CreateWith<Engine::RectTransform>(name, parent);
  RectOf(go)->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  RectOf(go)->SetSizeDelta({0.0f, 0.0f});
  return go;
}

Engine::Text* Label(Engine::GameObject* go, int size) {
  auto* text = go->AddComponent<Engine::Text>();
  text->SetFontSize(size);
  text->SetFontStyle(Engine::FontStyle::Bold);
  text->SetAlignment(Engine::TextAnchor::MiddleCenter);
  text->SetColor(Engine::Color::white());
  text->SetRaycastTarget(false);
  return text;
}

}  // namespace

NoticeOverlay* NoticeOverlay::Get() { return Instance().get(); }

NoticeOverlay* NoticeOverlay::Install() {
  using namespace Engine;
  if (NoticeOverlay* existing = Get()) return existing;
  GameObject* root = GameObject::CreateWith<RectTransform>("NoticeCanvas");
  root->AddComponent<Canvas>()->SetSortingOrder(SORTING_ORDER);
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1080.0f, 1920.0f});
  scaler->SetMatchWidthOrHeight(0.5f);
  auto* overlay = root->AddComponent<NoticeOverlay>();

  // The paused panel dims the game; it never takes a press, so the click that brings the
  // focus back reaches the game as it would without it.
  GameObject* paused = Stretched("Paused", root->transform());
  auto* dim = paused->AddComponent<Image>();
  dim->SetColor({0.02f, 0.05f, 0.1f, 0.55f});
  dim->SetRaycastTarget(false);
  GameObject* title = Stretched("PausedText", paused->transform());
  Label(title, 120)->SetText("Paused");
  paused->SetActive(false);
  overlay->m_pausedPanel = Ref<GameObject>(paused);

  GameObject* flash = Stretched("Flash", root->transform());
  overlay->m_flash = Ref<Image>(flash->AddComponent<Image>());
  overlay->m_flash->SetColor({1.0f, 1.0f, 1.0f, 0.0f});
  overlay->m_flash->SetRaycastTarget(false);

  GameObject* note = GameObject::CreateWith<RectTransform>("Note", root->transform());
  // With no size delta the anchors alone set the area: 90% of the canvas width, from 26% to 31% of
  // its height.
  RectOf(note)->SetAnchors({0.05f, 0.26f}, {0.95f, 0.31f});
  RectOf(note)->SetSizeDelta({0.0f, 0.0f});
  overlay->m_note = Ref<Text>(Label(note, 48));
  note->SetActive(false);

  SceneManager::DontDestroyOnLoad(root);
  Instance() = Ref<NoticeOverlay>(overlay);
  return overlay;
}

void NoticeOverlay::ShowNote(const std::string& text, float seconds) {
  if (!m_note) return;
  m_note->SetText(text);
  m_note->gameObject()->SetActive(true);
  // A second note replaces the first and restarts the time. `seconds` must be above 0, since
  // Update hides a note only as its countdown runs out.
  m_noteLeft = seconds;
}

void NoticeOverlay::Flash() { m_flashLeft = FLASH_SECONDS; }

bool NoticeOverlay::PausedShown() const { return m_pausedPanel && m_pausedPanel->activeSelf(); }

const std::string& NoticeOverlay::Note() const {
  // The result is a reference, so the empty answer for a hidden note needs a string that outlives
  // the call.
  static const std::string none;
  return m_note && m_note->gameObject()->activeSelf() ? m_note->text() : none;
}

void NoticeOverlay::Update() {
  // Real time: notes and the flash run out while the game's clock stands still.
  const float dt = Engine::Time::unscaledDeltaTime();
  // Drawn before the time is taken off, so the first frame gets the full 0.7 alpha; with 0.15 of
  // the 0.3 seconds left it is 0.35. The update after the countdown reaches zero writes alpha 0.
  if (m_flash) m_flash->SetColor({1.0f, 1.0f, 1.0f, 0.7f * std::max(0.0f, m_flashLeft) / FLASH_SECONDS});
  m_flashLeft = std::max(0.0f, m_flashLeft - dt);
  if (m_noteLeft > 0.0f) {
    m_noteLeft -= dt;
    if (m_noteLeft <= 0.0f && m_note) m_note->gameObject()->SetActive(false);
  }
}

void NoticeOverlay::OnApplicationPause(bool paused) {
  m_paused = paused;
  ShowPaused();
}

void NoticeOverlay::OnApplicationFocus(bool focused) {
  m_unfocused = !focused;
  ShowPaused();
}

void NoticeOverlay::ShowPaused() {
  // Either flag keeps the panel up: if the focus returns while the application is still paused, it
  // stays.
  if (m_pausedPanel) m_pausedPanel->SetActive(m_paused || m_unfocused);
}
