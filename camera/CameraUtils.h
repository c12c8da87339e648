#pragma once
// Placing a camera so that a set of objects or boxes fills its view, and the tall-screen test.

#include <optional>
#include <vector>

#include "engine/base/math.h"
#include "engine/object/game_object.h"
#include "engine/render/camera.h"

namespace TQGameplay {

class CameraUtils {
 public:
  static constexpr float STANDARD_ASPECT = 1.8f;

  /// Screen height over width strictly above 1.8; false for a screen without width.
  static bool PlayingOnLargeDevice();
  static bool PlayingOnLargeDevice(int screenWidth, int screenHeight);

  // Frames a box that starts as a point at `origin` and grows over every object's position
  // (or every box). Returns what MoveToPositionToRenderBounds returns.
  static bool PositionCamera(Engine::Camera* camera, const std::vector<Engine::GameObject*>& gameObjects,
                             Engine::Vector3 origin, float paddingValue);
  static bool PositionCamera(Engine::Camera* camera, const std::vector<Engine::Bounds>& bounds, Engine::Vector3 origin,
                             float paddingValue);
  /// Moves the camera back along its forward line from the box's centre until the box's
  /// width and height, padded on both sides, fit the view. Leaves the camera where it is and
  /// returns false when there is no camera or its field of view (0 to 180 degrees, not
  /// included) or aspect cannot frame anything.
  static bool MoveToPositionToRenderBounds(Engine::Camera* camera, float paddingValue, const Engine::Bounds& bound);
  /// How far from a box's centre a camera with that view must stand to show the padded box
  /// (the larger of the vertical and the horizontal need); none for a view that frames nothing.
  static std::optional<float> FramingDistance(float fieldOfView, float aspect, float paddingValue, Engine::Vector3 size);
};

}  // namespace TQGameplay
