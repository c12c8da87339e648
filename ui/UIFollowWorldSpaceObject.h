#pragma once
// Keeps a UI element over a world object, offset by a few canvas units.

#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/ui/canvas.h"

namespace TQUserInterface {

class UIFollowWorldSpaceObject : public Engine::Behaviour {
 public:
  void SetCanvas(Engine::Canvas* canvas) { m_canvas = canvas; }
  void SetTarget(Engine::Transform* trans) { m_followTarget = trans; }
  void SetFollow(bool follow) { m_follow = follow; }
  void SetOffset(Engine::Vector2 offset) { m_offset = offset; }
  /// Moves the element over the target now (nothing without a target or a canvas).
  void SetPosition();

  void Start() override;
  void Update() override;
  static void Reflect(Engine::TypeBuilder<UIFollowWorldSpaceObject>& t);

 private:
  Engine::Ref<Engine::Transform> m_followTarget;
  Engine::Ref<Engine::Canvas> m_canvas;
  bool m_follow = true;
  Engine::Vector2 m_offset;
};

}  // namespace TQUserInterface
