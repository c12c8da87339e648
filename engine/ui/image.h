#pragma once
// An image: a sprite (or a plain colour without one) drawn in its rectangle whole, nine-sliced
// by the sprite's borders, or partly filled (horizontally, vertically or radially).

#include <filesystem>
#include <memory>
#include <string>

#include "engine/object/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_layout.h"

namespace Engine {

/// Sprite image files, decoded once (engine/gpu/image_decode.h) and kept.
class UiImages {
 public:
  /// The image at a path below the assets folder; null (and one log line) when it cannot be read.
  static const UiImage* Load(const std::string& path);
  /// Decodes a loaded image again into the same image, so the graphics showing it draw the new
  /// pixels; false when it is not loaded. Throws ImageDecodeError (the loaded pixels stay) when
  /// the file cannot be decoded.
  static bool Reload(const std::string& path);
  static void Clear();
};

class Image : public Graphic, public ILayoutElement {
 public:
  enum class Type { Simple = 0, Sliced = 1, Filled = 2 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
  /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
  using FillOrigin = int;

  const std::shared_ptr<Sprite>& sprite() const { return m_sprite; }
  void SetSprite(std::shared_ptr<Sprite> s) { m_sprite = std::move(s); }
  Type type() const { return m_type; }
  void SetType(Type t) { m_type = t; }
  bool preserveAspect() const { return m_preserveAspect; }
  void SetPreserveAspect(bool p) { m_preserveAspect = p; }
  bool fillCenter() const { return m_fillCenter; }
  void SetFillCenter(bool f) { m_fillCenter = f; }
  FillMethod fillMethod() const { return m_fillMethod; }
  void SetFillMethod(FillMethod m) { m_fillMethod = m; }
  float fillAmount() const { return m_fillAmount; }
  void SetFillAmount(float f) { m_fillAmount = Mathf::Clamp01(f); }
  bool fillClockwise() const { return m_fillClockwise; }
  void SetFillClockwise(bool c) { m_fillClockwise = c; }
  FillOrigin fillOrigin() const { return m_fillOrigin; }
  void SetFillOrigin(FillOrigin o) { m_fillOrigin = o; }

  /// Sizes the rectangle to the sprite's pixels at the canvas's pixels per unit.
  void SetNativeSize();

  const UiImage* mainTexture() const override;
  void PopulateMesh(UiMeshBuilder& mesh) override;

  float preferredWidth() const override;
  float preferredHeight(float width) const override;

  static void Reflect(TypeBuilder<Image>& t);

 private:
  /// Sprite pixels per canvas unit.
  float PixelsPerUnit() const;
  /// The sprite's rectangle in image pixels and its texture coordinates.
  Rect SpritePixels() const;
  void SpriteUV(Vector2& uvMin, Vector2& uvMax) const;
  Rect DrawingRect() const;
  void AddSliced(UiMeshBuilder& mesh, const Rect& r, Vector2 uvMin, Vector2 uvMax) const;
  void AddFilled(UiMeshBuilder& mesh, const Rect& r, Vector2 uvMin, Vector2 uvMax) const;

  std::shared_ptr<Sprite> m_sprite;
  Type m_type = Type::Simple;
  bool m_preserveAspect = false;
  bool m_fillCenter = true;
  FillMethod m_fillMethod = FillMethod::Radial360;
  float m_fillAmount = 1.0f;
  bool m_fillClockwise = true;
  FillOrigin m_fillOrigin = 0;
  float m_pixelsPerUnitMultiplier = 1.0f;
};

template <> struct EnumNames<Image::Type> {
  static constexpr bool available = true;
  static constexpr std::array<std::pair<Image::Type, const char*>, 3> names{
      {{Image::Type::Simple, "Simple"}, {Image::Type::Sliced, "Sliced"}, {Image::Type::Filled, "Filled"}}};
};
template <> struct EnumNames<Image::FillMethod> {
  static constexpr bool available = true;
  static constexpr std::array<std::pair<Image::FillMethod, const char*>, 3> names{
      {{Image::FillMethod::Horizontal, "Horizontal"}, {Image::FillMethod::Vertical, "Vertical"}, {Image::FillMethod::Radial360, "Radial360"}}};
};

}  // namespace Engine
