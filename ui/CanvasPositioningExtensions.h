#pragma once
// World, viewport and screen positions as local positions on a canvas, measured from the
// centre of the canvas's rectangle.

#include "engine/base/math.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace TQUserInterface::CanvasPositioningExtensions {

/// Through `camera` (the main camera when null); (0, 0, 0) without a camera or a canvas.
Engine::Vector3 WorldToCanvasPosition(const Engine::Canvas* canvas, Engine::Vector3 worldPosition,
                                      const Engine::Camera* camera = nullptr);
Engine::Vector3 ViewportToCanvasPosition(const Engine::Canvas* canvas, Engine::Vector3 viewportPosition);
/// A screen without width or height maps every point onto its lower-left corner.
Engine::Vector3 ScreenToCanvasPosition(const Engine::Canvas* canvas, Engine::Vector3 screenPosition);
/// Places a UI element at a canvas position: through its anchored position when it has a
/// rectangle transform (so the layout keeps it there), else its local position.
void SetCanvasLocalPosition(Engine::Transform* element, Engine::Vector3 canvasPosition);
/// The main camera's world point of a random viewport point at depth 0, with z set to `zPos`;
/// (0, 0, zPos) without a main camera.
Engine::Vector3 GetRandomVisableWorldPoint(float zPos = 0.0f);

}  // namespace TQUserInterface::CanvasPositioningExtensions
