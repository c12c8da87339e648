/*
 * Sets up a canvas at Start and fits its rectangle to the platform's safe area, again on each
 * canvas hierarchy change. The rectangle is cached in Start, and the fitting depends on it.
 */
#include "ui/TarquelCanvas.h"

#include <cmath>

#include "core/Ostrum.h"
#include "core/hub/CoreAccess.h"
#include "engine/input/input.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"
#include "ui/PopUpInfo.h"

namespace TQCore::UI {

void TarquelCanvas::Start() {
  if (m_canvas) m_rect = Engine::Ref<Engine::RectTransform>(m_canvas->rectTransform());
  if (m_overrideCanvas && m_canvas)
    if (TQCore::CoreAccess* core = Ostrum::Core()) {
      core->SetCanvas(m_canvas.get());
      PopUpInfo::Install();
    }
  if (Engine::Image* bg = m_backgroundImage.get()) {
    // Without a sprite the whole background object is switched off, not just its image.
    if (m_bgSprite) bg->SetSprite(m_bgSprite);
    else bg->gameObject()->SetActive(false);
  }
  UpdateSafeArea();
}

void TarquelCanvas::UpdateSafeArea() {
  Engine::RectTransform* rt = m_rect.get();
  // A hierarchy change can arrive before Start has cached the rectangle; there is nothing to fit
  // then.
  if (!rt) return;
  rt->SetAnchors({0, 0}, {1, 1});
  Engine::Rect safe = Engine::Screen::safeArea();
  float bottom = std::isnan(safe.yMin()) ? 0.0f : safe.yMin();
  float top = std::isnan(safe.yMax()) ? 0.0f : safe.yMax();
  float screenHeight = static_cast<float>(Engine::Screen::height());
  // The insets below divide by this height.
  if (screenHeight == 0.0f) return;
  // The insets are fractions of the whole parent, so fitting again gives the same edges.
  float height = rt->ParentRect().height;
  // With a screen 2000 high, a safe area from 100 to 1900 and a parent 1000 high, the bottom inset
  // is 50 and the top one 950 - 1000 = -50, negative because it moves the top edge down.
  float bottomInset = bottom != 0.0f ? bottom / screenHeight * height : 0.0f;
  float topInset = top != 0.0f ? top / screenHeight * height - height : 0.0f;
  if (bottomInset != 0.0f && m_useBottomSafeArea) rt->SetOffsetMin({0.0f, bottomInset});
  if (topInset != 0.0f && m_useTopSafeArea) rt->SetOffsetMax({0.0f, topInset});
}

void TarquelCanvas::Reflect(Engine::TypeBuilder<TarquelCanvas>& t) {
  t.Field("m_canvas", &TarquelCanvas::m_canvas)
      .Field("m_backgroundImage", &TarquelCanvas::m_backgroundImage)
      .Field("m_bgSprite", &TarquelCanvas::m_bgSprite)
      .Field("m_useTopSafeArea", &TarquelCanvas::m_useTopSafeArea)
      .Field("m_useBottomSafeArea", &TarquelCanvas::m_useBottomSafeArea)
      .Field("m_overrideCanvas", &TarquelCanvas::m_overrideCanvas);
}

}  // namespace TQCore::UI
