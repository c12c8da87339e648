/*
 * Every conversion ends in ViewportToCanvasPosition: world points first become viewport points
 * through a camera, and screen points are first divided by the screen's size. The result is scaled
 * by the canvas's own rectangle, so the same viewport point lands in the same relative place on a
 * canvas of any size.
 */
#include "ui/CanvasPositioningExtensions.h"

#include "engine/base/random.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"

namespace TQUserInterface::CanvasPositioningExtensions {

namespace {
// Falls back to a zero size without a canvas or a rectangle transform, which puts every converted
// point at the centre, (0, 0, 0).
Engine::Vector2 CanvasSize(const Engine::Canvas* canvas) {
  const auto* rt = canvas ? dynamic_cast<const Engine::RectTransform*>(canvas->transform()) : nullptr;
  return rt ? rt->sizeDelta() : Engine::Vector2{};
}
}  // namespace

Engine::Vector3 WorldToCanvasPosition(const Engine::Canvas* canvas, Engine::Vector3 worldPosition, const Engine::Camera* camera) {
  if (!camera) camera = Engine::Camera::main();
  if (!camera || !canvas) return {};
  return ViewportToCanvasPosition(canvas, camera->WorldToViewportPoint(worldPosition));
}

Engine::Vector3 ViewportToCanvasPosition(const Engine::Canvas* canvas, Engine::Vector3 viewportPosition) {
  Engine::Vector2 size = CanvasSize(canvas);
  // The half comes off before scaling because viewport coordinates start at a corner and canvas
  // positions at the centre. On an 800 by 600 canvas, (0.75, 0.5) becomes (200, 0).
  return {(viewportPosition.x - 0.5f) * size.x, (viewportPosition.y - 0.5f) * size.y, 0.0f};
}

Engine::Vector3 ScreenToCanvasPosition(const Engine::Canvas* canvas, Engine::Vector3 screenPosition) {
  float w = static_cast<float>(Engine::Screen::width()), h = static_cast<float>(Engine::Screen::height());
  Engine::Vector3 viewport{w > 0 ? screenPosition.x / w : 0.0f, h > 0 ? screenPosition.y / h : 0.0f, 0.0f};
  return ViewportToCanvasPosition(canvas, viewport);
}

void SetCanvasLocalPosition(Engine::Transform* element, Engine::Vector3 canvasPosition) {
  if (!element) return;
  if (auto* rt = dynamic_cast<Engine::RectTransform*>(element)) rt->SetAnchoredPosition({canvasPosition.x, canvasPosition.y});
  else element->SetLocalPosition(canvasPosition);
}

Engine::Vector3 GetRandomVisableWorldPoint(float zPos) {
  const Engine::Camera* camera = Engine::Camera::main();
  if (!camera) return {0.0f, 0.0f, zPos};
  float x = Engine::Random::value(), y = Engine::Random::value();
  Engine::Vector3 p = camera->ViewportToWorldPoint({x, y, 0.0f});
  p.z = zPos;
  return p;
}

}  // namespace TQUserInterface::CanvasPositioningExtensions
