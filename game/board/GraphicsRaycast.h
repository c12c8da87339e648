#pragma once
// The GPU ray test: is a rendered surface (water included) within a distance along a ray?
// Renders from the ray's origin through a hidden one-degree camera into one pixel and reads it.

#include <memory>

#include "engine/base/math.h"

namespace Engine {
class Camera;
class RenderTexture;
class Shader;
}  // namespace Engine

struct GraphicsRaycastHit {
  Engine::Vector3 point;
  Engine::Vector3 normal;
  float distance = 0.0f;
  Engine::Vector2 textureCoord;
};

class GraphicsRaycast {
 public:
  /// `direction` is a unit vector; `layerMask` selects the layers drawn (-1: all).
  static bool Raycast(Engine::Vector3 origin, Engine::Vector3 direction, GraphicsRaycastHit& hit, float maxDistance, int layerMask);
  /// The last pixel read, its alpha reset to 1.
  static Engine::Color outputColor();
  /// The hidden camera every test renders through ("Graphics Raycast camera", the scene's
  /// object of that name when there is one), made on first use: one-degree view, near plane
  /// 0.01, clears to (0, 0, 0, 0), draws everything with shader() into RT(), disabled so it
  /// renders only when asked. Settings changed on it apply to the following tests.
  static Engine::Camera* RayCam();
  /// "Graphics Raycast RenderTexture", 1 x 1, made on first use; needs a GPU context.
  static const std::shared_ptr<Engine::RenderTexture>& RT();
  /// "Hidden/Raycast", looked up on each call; null when its file is missing.
  static std::shared_ptr<Engine::Shader> shader();
  /// Removes the ray camera's object; the next test makes a new one.
  static void Cleanup();
};

#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry_fwd.h"

/// Debug component: a ray test along its forward axis every frame.
class GraphicsRaycastTest : public Engine::Behaviour {
 public:
  float maxDistance = 10.0f;
  bool hitSomething = false;
  GraphicsRaycastHit hit;

  void Update() override {
    hitSomething = GraphicsRaycast::Raycast(transform()->position(), transform()->forward(), hit, maxDistance, -1);
  }
  static void Reflect(Engine::TypeBuilder<GraphicsRaycastTest>& t);
};
