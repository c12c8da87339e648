/*
 * Builds one overlay canvas at the first non-empty Show and reuses it for later error lists. Get
 * creates the objects and keeps the component in the static reference; Show rewrites the text and
 * switches the red backing object on or off, and Shown reads that same pair without building
 * anything. The canvas root itself is left active.
 */
#include "devtools/watch/ErrorPanel.h"

#include "engine/object/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace TQTools {

namespace {
Engine::Ref<ErrorPanel>& Instance() {
  static Engine::Ref<ErrorPanel> panel;
  return panel;
}

Engine::RectTransform* RectOf(Engine::GameObject* go) { return static_cast<Engine::RectTransform*>(go->transform()); }

// Long enough for a compiler's first error; the rest is in the log.
constexpr size_t MAX_LINE = 150;
constexpr size_t MAX_LINES = 6;
}  // namespace

ErrorPanel* ErrorPanel::Get() {
  using namespace Engine;
  if (ErrorPanel* existing = Instance().get()) return existing;
  GameObject* root = GameObject::CreateWith<RectTransform>("LiveReloadCanvas");
  root->AddComponent<Canvas>()->SetSortingOrder(SORTING_ORDER);
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1080.0f, 1920.0f});
  scaler->SetMatchWidthOrHeight(0.5f);
  auto* panel = root->AddComponent<ErrorPanel>();

  GameObject* back = GameObject::CreateWith<RectTransform>("LiveReloadErrors", root->transform());
  // Anchors from 0.86 to 1.0 with no extra size cover the full width and the top 14 percent of the
  // height, whatever the resolution.
  RectOf(back)->SetAnchors({0.0f, 0.86f}, {1.0f, 1.0f});
  RectOf(back)->SetSizeDelta({0.0f, 0.0f});
  auto* red = back->AddComponent<Image>();
  red->SetColor({0.7f, 0.05f, 0.05f, 0.92f});
  // Neither the image nor the text takes raycasts, so the UI underneath still gets its input.
  red->SetRaycastTarget(false);
  GameObject* label = GameObject::CreateWith<RectTransform>("LiveReloadErrorText", back->transform());
  RectOf(label)->SetAnchors({0.03f, 0.04f}, {0.97f, 0.96f});
  RectOf(label)->SetSizeDelta({0.0f, 0.0f});
  auto* text = label->AddComponent<Text>();
  text->SetFontSize(30);
  text->SetAlignment(TextAnchor::UpperLeft);
  text->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
  text->SetVerticalOverflow(VerticalWrapMode::Truncate);
  text->SetColor(Color::white());
  text->SetRaycastTarget(false);
  panel->m_panel = Ref<GameObject>(back);
  panel->m_text = Ref<Text>(text);
  back->SetActive(false);
  SceneManager::DontDestroyOnLoad(root);
  Instance() = Ref<ErrorPanel>(panel);
  return panel;
}

void ErrorPanel::Show(const std::vector<std::string>& lines) {
  // With no errors and no panel yet there is nothing to hide, so a run without errors never
  // creates the canvas.
  if (lines.empty() && !Instance()) return;
  ErrorPanel* panel = Get();
  if (!panel->m_panel || !panel->m_text) return;
  std::string text;
  for (size_t i = 0; i < lines.size() && i < MAX_LINES; ++i) {
    if (i) text += "\n";
    // A line of 150 characters stays whole; one of 151 becomes its first 150 plus "...".
    text += lines[i].size() <= MAX_LINE ? lines[i] : lines[i].substr(0, MAX_LINE) + "...";
  }
  panel->m_text->SetText(text);
  panel->m_panel->SetActive(!lines.empty());
}

std::string ErrorPanel::Shown() {
  ErrorPanel* panel = Instance().get();
  if (!panel || !panel->m_panel || !panel->m_panel->activeSelf() || !panel->m_text) return {};
  return panel->m_text->text();
}

}  // namespace TQTools
