#pragma once
// The root canvas's helper: registers the canvas with the services hub as the one pop-ups are
// shown on (with the hub's information pop-up), shows an optional background picture and
// keeps the canvas's rectangle inside the platform's safe area.
//
// `m_canvas` is a canvas that spans its parent (a canvas nested in the screen's root canvas,
// whose own rectangle the screen fitting drives).

#include <memory>

#include "engine/object/behaviour.h"
#include "engine/object/sprite.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace TQCore::UI {

class TarquelCanvas : public Engine::Behaviour, public Engine::ICanvasHierarchyHandler {
 public:
  void Start() override;
  void OnCanvasHierarchyChanged() override { UpdateSafeArea(); }
  /// Anchors the rectangle to its whole parent and insets its bottom and top edges by the
  /// parts of the screen outside the safe area (each edge only when asked to).
  void UpdateSafeArea();

  Engine::Canvas* canvas() const { return m_canvas.get(); }
  Engine::RectTransform* rect() const { return m_rect.get(); }

  static void Reflect(Engine::TypeBuilder<TarquelCanvas>& t);

 private:
  Engine::Ref<Engine::Canvas> m_canvas;
  Engine::Ref<Engine::Image> m_backgroundImage;
  std::shared_ptr<Engine::Sprite> m_bgSprite;
  bool m_useTopSafeArea = false;
  bool m_useBottomSafeArea = false;
  bool m_overrideCanvas = false;
  Engine::Ref<Engine::RectTransform> m_rect;
};

}  // namespace TQCore::UI
