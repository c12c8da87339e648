/*
 * Turns a label's string into textured quads and reports its preferred sizes to layout. Settings
 * takes a snapshot of the fields, the canvas scale and the rectangle, and Layout computes again
 * only when that snapshot or the text differs from the cached one, so setters need no dirty flag.
 * PopulateMesh draws from the same cache, while the preferred sizes are computed afresh on each
 * call.
 */
#include "engine/ui/text.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/object/type_registry.h"
#include "engine/ui/canvas.h"

namespace Engine {

namespace {
// Together with the text this is the cache key: a setting that affects the layout but is not
// compared here would leave Layout returning a stale result. Fonts are compared by address.
bool SameSettings(const TextSettings& a, const TextSettings& b) {
  return a.font == b.font && a.fontSize == b.fontSize && a.scale == b.scale && a.alignment == b.alignment &&
         a.horizontalOverflow == b.horizontalOverflow && a.verticalOverflow == b.verticalOverflow &&
         a.lineSpacing == b.lineSpacing && a.bestFit == b.bestFit && a.minSize == b.minSize && a.maxSize == b.maxSize &&
         a.extents == b.extents;
}
}  // namespace

TextSettings Text::Settings() const {
  TextSettings s;
  try {
    s.font = &font();
  } catch (const FontError& e) {
    // Without the font the label stays empty; the reason is told once.
    static bool told = false;
    if (!told) Log::Error("UI text: ", e.what());
    told = true;
  }
  s.fontSize = m_fontSize;
  Canvas* c = canvas();
  // A label outside a canvas is laid out at one pixel per unit.
  s.scale = c ? c->rootCanvas()->scaleFactor() : 1.0f;
  s.alignment = m_alignment;
  s.horizontalOverflow = m_horizontalOverflow;
  s.verticalOverflow = m_verticalOverflow;
  s.lineSpacing = m_lineSpacing;
  s.bestFit = m_resizeTextForBestFit;
  s.minSize = m_resizeTextMinSize;
  s.maxSize = m_resizeTextMaxSize;
  if (RectTransform* rt = rectTransform()) s.extents = rt->rect();
  return s;
}

const TextLayoutResult& Text::Layout() const {
  TextSettings s = Settings();
  // The valid flag forces the first layout, when an empty text would match the empty cache. The
  // result is assigned before its key, so if TextLayout::Layout throws, the old result stays
  // paired with the old key.
  if (!m_cache.valid || m_cache.text != m_text || !SameSettings(m_cache.settings, s)) {
    m_cache.result = TextLayout::Layout(m_text, s);
    m_cache.text = m_text;
    m_cache.settings = s;
    m_cache.valid = true;
  }
  return m_cache.result;
}

void Text::PopulateMesh(UiMeshBuilder& mesh) {
  const TextLayoutResult& r = Layout();
  // Tested only after Layout, which refreshes the cached settings; the font is null when it could
  // not be loaded, and then no quads are added.
  if (!m_cache.settings.font) return;
  GlyphAtlas& atlas = GlyphAtlas::Get();
  const Font& f = *m_cache.settings.font;
  float scale = m_cache.settings.scale;
  Color c = DrawColor();
  for (const PlacedGlyph& g : r.glyphs) {
    const AtlasGlyph& ag = atlas.Glyph(f.ForCodepoint(g.codepoint), g.codepoint, r.pixelSize);
    // A glyph with an empty box has nothing to draw, so it adds no quad.
    if (ag.box.x1 <= ag.box.x0 || ag.box.y1 <= ag.box.y0) continue;
    // Whole pixels on the pen keep the glyph bitmaps sharp.
    float px = std::round(g.pen.x * scale), py = std::round(g.pen.y * scale);
    // The box is in pixels, so it is added before dividing back to canvas units: at scale 2 a pen
    // x of 10.3 rounds to 21 pixels, and a box from 1 to 9 spans 11 to 15 units.
    Vector2 min{(px + static_cast<float>(ag.box.x0)) / scale, (py + static_cast<float>(ag.box.y0)) / scale};
    Vector2 max{(px + static_cast<float>(ag.box.x1)) / scale, (py + static_cast<float>(ag.box.y1)) / scale};
    mesh.AddQuad(min, max, c, ag.uvMin, ag.uvMax);
  }
}

float Text::preferredWidth() const { return TextLayout::PreferredWidth(m_text, Settings()); }

// The width is passed beside the settings, whose extents still hold the current rectangle.
float Text::preferredHeight(float width) const { return TextLayout::PreferredHeight(m_text, Settings(), width); }

void Text::Reflect(TypeBuilder<Text>& t) {
  t.Field("text", &Text::m_text)
      .Field("fontSize", &Text::m_fontSize)
      .Field("fontStyle", &Text::m_fontStyle)
      .Field("fontName", &Text::m_fontName)
      .Field("alignment", &Text::m_alignment)
      .Field("horizontalOverflow", &Text::m_horizontalOverflow)
      .Field("verticalOverflow", &Text::m_verticalOverflow)
      .Field("lineSpacing", &Text::m_lineSpacing)
      .Field("resizeTextForBestFit", &Text::m_resizeTextForBestFit)
      .Field("resizeTextMinSize", &Text::m_resizeTextMinSize)
      .Field("resizeTextMaxSize", &Text::m_resizeTextMaxSize);
}

}  // namespace Engine
