#include "ui/FrameCounterOverlay.h"

#include "engine/object/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

// Being local to the function, the reference is created on first use and does not depend on the
// order of static initialisation.
Engine::Ref<Engine::GameObject>& Root() {
  static Engine::Ref<Engine::GameObject> root;
  return root;
}

Engine::GameObject* Build() {
  using namespace Engine;
  GameObject* root = GameObject::CreateWith<RectTransform>("FrameCounterCanvas");
  auto* canvas = root->AddComponent<Canvas>();
  canvas->SetSortingOrder(FrameCounterOverlay::SORTING_ORDER);
  // Sized like the game's own screens, so that it grows with the window.
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1080.0f, 1920.0f});
  scaler->SetMatchWidthOrHeight(0.5f);
  GameObject* label = GameObject::CreateWith<RectTransform>("FrameCounter", root->transform());
  auto* rect = static_cast<RectTransform*>(label->transform());
  // Top left, under the balance panel (which reaches 190 units down), clear of it at any width.
  rect->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
  rect->SetPivot({0.0f, 1.0f});
  rect->SetSizeDelta({420.0f, 64.0f});
  rect->SetAnchoredPosition({40.0f, -205.0f});
  auto* text = label->AddComponent<Text>();
  text->SetFontSize(44);
  text->SetAlignment(TextAnchor::MiddleLeft);
  text->SetColor({1.0f, 1.0f, 0.4f, 1.0f});
  text->SetRaycastTarget(false);  // the counter never takes a press meant for the game
  label->AddComponent<FrameCounterWidget>();
  SceneManager::DontDestroyOnLoad(root);
  return root;
}

}  // namespace

bool FrameCounterOverlay::Toggle() {
  Engine::Ref<Engine::GameObject>& root = Root();
  if (root) {
    // Hidden means gone: shown again, it counts afresh instead of averaging in the hidden time.
    Engine::World::Get().DestroyImmediate(root.get());
    root = {};
    return false;
  }
  root = Engine::Ref<Engine::GameObject>(Build());
  return true;
}

bool FrameCounterOverlay::IsShown() { return static_cast<bool>(Root()); }

FrameCounterWidget* FrameCounterOverlay::Widget() {
  if (!Root()) return nullptr;
  // The name has to match the one Build gives the label.
  Engine::Transform* label = Root()->transform()->Find("FrameCounter");
  return label ? label->gameObject()->GetComponent<FrameCounterWidget>() : nullptr;
}
