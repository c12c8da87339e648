/*
 * Gives drawable UI elements their defaults: a plain quad, a rectangle hit test, a canvas lookup
 * and a tint that can fade. CrossFadeColor records a fade, Update advances it, and the mesh picks
 * up the current tint through DrawColor when it is next filled.
 */
#include "engine/ui/graphic.h"

#include "engine/base/time.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"

namespace Engine {

void UiMeshBuilder::AddQuad(Vector2 min, Vector2 max, Color color, Vector2 uvMin, Vector2 uvMax) {
  // Read before any vertex is added, so the indices are right in a mesh that already holds other
  // quads.
  int i = vertexCount();
  AddVert({min.x, min.y, 0}, color, {uvMin.x, uvMin.y});
  AddVert({min.x, max.y, 0}, color, {uvMin.x, uvMax.y});
  AddVert({max.x, max.y, 0}, color, {uvMax.x, uvMax.y});
  AddVert({max.x, min.y, 0}, color, {uvMax.x, uvMin.y});
  AddTriangle(i, i + 1, i + 2);
  AddTriangle(i + 2, i + 3, i);
}

Vector2 UiWhiteUV() { return GlyphAtlas::Get().WhiteUV(); }

Canvas* Graphic::canvas() const {
  for (const Transform* t = transform(); t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return c;
  return nullptr;
}

void Graphic::SetRendererColor(Color c) {
  m_tint = c;
  // A fade left running would overwrite this colour in the next Update.
  m_tintFading = false;
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
  if (!useAlpha) target.a = m_tint.a;
  // Handled at once, which also keeps a zero duration out of the division in Update.
  if (duration <= 0.0f) {
    SetRendererColor(target);
    return;
  }
  // Starting from the current tint lets a new fade take over from an unfinished one without a
  // jump.
  m_tintFrom = m_tint;
  m_tintTo = target;
  m_tintElapsed = 0.0f;
  m_tintDuration = duration;
  m_tintRealTime = ignoreTimeScale;
  m_tintFading = true;
}

void Graphic::Update() {
  if (!m_tintFading) return;
  m_tintElapsed += m_tintRealTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  float t = Mathf::Clamp01(m_tintElapsed / m_tintDuration);
  m_tint = Color::Lerp(m_tintFrom, m_tintTo, t);
  if (t >= 1.0f) m_tintFading = false;
}

void Graphic::PopulateMesh(UiMeshBuilder& mesh) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  Vector2 w = UiWhiteUV();
  mesh.AddQuad({r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}, DrawColor(), w, w);
}

bool Graphic::Raycast(Vector2 screenPoint) const {
  RectTransform* rt = rectTransform();
  return rt && rt->ContainsWorldPoint(screenPoint);
}

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
  t.Field("color", &Graphic::m_color).Field("raycastTarget", &Graphic::m_raycastTarget);
}

}  // namespace Engine
