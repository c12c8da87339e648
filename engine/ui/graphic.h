#pragma once
// Graphics: the drawable UI elements. Each fills a small mesh in its rectangle's own space
// every frame; the UI pass transforms them to the screen and draws them in one batch per run
// of equal textures.
//
// The colour drawn is the graphic's colour times its renderer tint (what buttons change when
// pressed) times the alpha of the canvas groups above it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/object/behaviour.h"
#include "engine/object/color_target.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/ui/rect_transform.h"

namespace Engine {

class Canvas;

/// A CPU-side RGBA image the UI draws from (row 0 at the bottom, as the GPU stores it). The
/// renderer uploads it again whenever its version changes.
struct UiImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  uint64_t version = 0;
  std::string name;
};

struct UiVertex {
  Vector3 position;
  Color color;
  Vector2 uv;
};

/// The mesh a graphic fills, in its rectangle's own space.
class UiMeshBuilder {
 public:
  void Clear() {
    m_vertices.clear();
    m_indices.clear();
  }
  int vertexCount() const { return static_cast<int>(m_vertices.size()); }
  void AddVert(Vector3 position, Color color, Vector2 uv) { m_vertices.push_back({position, color, uv}); }
  void AddTriangle(int a, int b, int c) {
    m_indices.push_back(static_cast<uint32_t>(a));
    m_indices.push_back(static_cast<uint32_t>(b));
    m_indices.push_back(static_cast<uint32_t>(c));
  }
  /// An axis-aligned quad from `min` to `max` with the texture rectangle `uvMin`..`uvMax`.
  void AddQuad(Vector2 min, Vector2 max, Color color, Vector2 uvMin, Vector2 uvMax);
  const std::vector<UiVertex>& vertices() const { return m_vertices; }
  const std::vector<uint32_t>& indices() const { return m_indices; }

 private:
  std::vector<UiVertex> m_vertices;
  std::vector<uint32_t> m_indices;
};

class Graphic : public Behaviour, public ColorTarget {
 public:
  Color color() const { return m_color; }
  Color GetColor() const override { return m_color; }
  void SetColor(Color c) override { m_color = c; }
  bool raycastTarget() const { return m_raycastTarget; }
  void SetRaycastTarget(bool v) { m_raycastTarget = v; }

  /// The tint of the graphic's renderer, multiplied into its colour when drawn.
  Color rendererColor() const { return m_tint; }
  void SetRendererColor(Color c);
  /// Fades the renderer tint to `target` over `duration` seconds (real time when asked).
  void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha = true);

  RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }
  /// The nearest enabled canvas at or above this object; null outside every canvas.
  Canvas* canvas() const;

  /// The image the mesh samples; null samples the shared atlas (which holds a white area
  /// for plain colours and the glyphs of text).
  virtual const UiImage* mainTexture() const { return nullptr; }
  /// Fills the mesh in the rectangle's own space. The default is a plain rectangle.
  virtual void PopulateMesh(UiMeshBuilder& mesh);
  /// Whether a screen point hits the graphic (the rectangle by default).
  virtual bool Raycast(Vector2 screenPoint) const;

  /// Position in the last drawing order, -1 when it was not drawn.
  int depth() const { return m_depth; }
  void SetDepth(int d) { m_depth = d; }
  /// Colour drawn, before the canvas groups: colour times tint.
  Color DrawColor() const { return m_color * m_tint; }

  void Update() override;

  static void Reflect(TypeBuilder<Graphic>& t);

 protected:
  Color m_color = Color::white();
  bool m_raycastTarget = true;

 private:
  Color m_tint = Color::white();
  Color m_tintFrom = Color::white();
  Color m_tintTo = Color::white();
  float m_tintElapsed = 0.0f;
  float m_tintDuration = 0.0f;
  bool m_tintRealTime = false;
  bool m_tintFading = false;
  int m_depth = -1;
};

/// Texture coordinates of the atlas's white area, for plain-colour meshes.
Vector2 UiWhiteUV();

}  // namespace Engine
