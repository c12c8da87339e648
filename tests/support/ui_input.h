#pragma once
// Pointer helpers for fixtures that drive the UI through input, and the screen rectangles of
// UI elements. Mix them into a fixture that has Step(): `class F : public PointerInput<EngineFixture>`.
// Each press or release moves the pointer to its pixel first and then runs one frame, so the
// event system sees it.

#include <string>

#include "engine/base/math.h"
#include "engine/input/input.h"
#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace MillraceTest {

template <class Fixture>
class PointerInput : public Fixture {
 protected:
  void PointerTo(Engine::Vector2 pixel) { Engine::Input::FeedPointerPosition(pixel); }
  void Press(Engine::Vector2 pixel, int button = 0) { Feed(pixel, button, true); }
  void Release(Engine::Vector2 pixel, int button = 0) { Feed(pixel, button, false); }
  void Click(Engine::Vector2 pixel, int button = 0) {
    Press(pixel, button);
    Release(pixel, button);
  }
  /// Clicks the centre of an element, with the canvases' layout brought up to date first.
  void Click(Engine::GameObject* go) {
    Engine::Canvas::ForceUpdateCanvases();
    Click(CentreOf(go));
  }

  /// An element's rectangle in screen pixels (its world corners).
  static Engine::Rect WorldRect(Engine::RectTransform* rt) {
    Engine::Vector3 c[4];
    rt->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
  }
  static Engine::Rect WorldRect(Engine::GameObject* go) { return WorldRect(dynamic_cast<Engine::RectTransform*>(go->transform())); }
  /// The screen pixel at the centre of an element.
  static Engine::Vector2 CentreOf(Engine::GameObject* go) {
    Engine::Vector3 c[4];
    dynamic_cast<Engine::RectTransform*>(go->transform())->GetWorldCorners(c);
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
  }
  /// The child at a slash-separated path below root, or null.
  static Engine::GameObject* Child(Engine::GameObject* root, const std::string& path) {
    Engine::Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }

 private:
  void Feed(Engine::Vector2 pixel, int button, bool down) {
    Engine::Input::FeedPointerPosition(pixel);
    Engine::Input::FeedMouseButton(button, down);
    this->Step();
  }
};

}  // namespace MillraceTest
