/*
 * Finds the middle of a UI rectangle from two opposite corners: (10, 20) and (110, 60) give (60,
 * 40).
 */
#include "app/ui_centre.h"

#include "engine/ui/rect_transform.h"

namespace Millrace {

// `go` must not be null.
std::optional<Engine::Vector2> UiCentre(Engine::GameObject* go) {
  auto* rt = dynamic_cast<Engine::RectTransform*>(go->transform());
  if (!rt) return std::nullopt;
  Engine::Vector3 c[4];
  rt->GetWorldCorners(c);
  return Engine::Vector2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
}

}  // namespace Millrace
