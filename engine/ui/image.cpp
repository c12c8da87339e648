/*
 * Draws a sprite, or a plain colour without one, as a small mesh in the element's rectangle, and
 * keeps the decoded image files that the sprites name. Images live in one cache keyed by path, so
 * graphics naming the same path share pixels and a version number. When a mesh is filled, the
 * rectangle is settled first, then the texture coordinates, and then the image type picks one
 * quad, a nine-slice grid or a partial fill. Sizes pass from sprite pixels to canvas units through
 * one ratio, which the preferred sizes and the slice borders both use.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/base/log.h"
#include "engine/gpu/image_decode.h"
#include "engine/object/type_registry.h"
#include "engine/scene/resources.h"
#include "engine/ui/canvas.h"
#include "engine/base/asset_root.h"

namespace Engine {

namespace {
// A null entry means that the file failed to decode, which differs from a path with no entry at
// all.
std::map<std::string, std::unique_ptr<UiImage>>& ImageCache() {
  static std::map<std::string, std::unique_ptr<UiImage>> cache;
  return cache;
}
}  // namespace

const UiImage* UiImages::Load(const std::string& path) {
  auto& cache = ImageCache();
  if (auto it = cache.find(path); it != cache.end()) return it->second.get();
  std::filesystem::path file = AssetRoot() / path;
  DecodedImage decoded;
  try {
    decoded = DecodeImageFile(file);
  } catch (const ImageDecodeError& e) {
    Log::Error("sprite image '", file.string(), "' cannot be read: ", e.what());
    // Remembering the failure stops later calls from decoding and logging again each time a
    // graphic asks for its texture.
    cache[path] = nullptr;
    return nullptr;
  }
  auto img = std::make_unique<UiImage>();
  img->width = decoded.width;
  img->height = decoded.height;
  img->name = path;
  img->version = 1;
  img->rgba = std::move(decoded.rgba);
  return (cache[path] = std::move(img)).get();
}

bool UiImages::Reload(const std::string& path) {
  auto& cache = ImageCache();
  auto it = cache.find(path);
  if (it == cache.end()) return false;
  // Decoding comes before any change to the entry, so an exception leaves the cache as it was.
  DecodedImage decoded = DecodeImageFile(AssetRoot() / path);
  if (!it->second) {
    // It could not be read before: it loads afresh on the next use.
    cache.erase(it);
    return true;
  }
  // The object is refilled in place, so pointers handed out by Load stay valid; the higher version
  // tells the renderer to upload again.
  UiImage& img = *it->second;
  img.width = decoded.width;
  img.height = decoded.height;
  img.rgba = std::move(decoded.rgba);
  ++img.version;
  return true;
}

// Destroys the images, so no pointer from Load may be used afterwards.
void UiImages::Clear() { ImageCache().clear(); }

const UiImage* Image::mainTexture() const {
  if (!m_sprite || m_sprite->texture.empty()) return nullptr;
  return UiImages::Load(m_sprite->texture);
}

// With a sprite at 200, a canvas reference of 100 and a multiplier of 1, the result is 2, so a 20
// pixel border covers 10 canvas units. Callers divide by the result, hence the fallback to 1 for
// zero or less.
float Image::PixelsPerUnit() const {
  float spritePpu = m_sprite ? m_sprite->pixelsPerUnit : 100.0f;
  float ref = 100.0f;
  if (Canvas* c = canvas()) ref = c->rootCanvas()->referencePixelsPerUnit();
  float ppu = (spritePpu / ref) * m_pixelsPerUnitMultiplier;
  return ppu > 0.0f ? ppu : 1.0f;
}

Rect Image::SpritePixels() const {
  if (!m_sprite) return {};
  Rect r = m_sprite->rect;
  // A sprite rectangle without area stands for the whole image.
  if (r.width <= 0.0f || r.height <= 0.0f) {
    if (const UiImage* img = mainTexture()) return {0, 0, static_cast<float>(img->width), static_cast<float>(img->height)};
  }
  return r;
}

void Image::SpriteUV(Vector2& uvMin, Vector2& uvMax) const {
  const UiImage* img = mainTexture();
  if (!img || img->width <= 0 || img->height <= 0) {
    // Both corners get the same point, so the whole mesh samples white and shows just its colour.
    uvMin = uvMax = UiWhiteUV();
    return;
  }
  Rect r = SpritePixels();
  float w = static_cast<float>(img->width), h = static_cast<float>(img->height);
  // In an image 256 pixels wide, a sprite at x 64 with width 32 spans u 0.25 to 0.375.
  uvMin = {r.x / w, r.y / h};
  uvMax = {r.xMax() / w, r.yMax() / h};
}

Rect Image::DrawingRect() const {
  RectTransform* rt = rectTransform();
  if (!rt) return {};
  Rect r = rt->rect();
  Rect sp = SpritePixels();
  if (!m_preserveAspect || m_type != Type::Simple || sp.width <= 0.0f || sp.height <= 0.0f || r.width <= 0.0f || r.height <= 0.0f)
    return r;
  float spriteAspect = sp.width / sp.height;
  float rectAspect = r.width / r.height;
  Vector2 p = rt->pivot();
  // A 200x100 sprite in a 100x100 rectangle keeps the width and gets height 50; a pivot y of 0.5
  // moves it up by 25, a pivot of 0 leaves it at the bottom.
  if (spriteAspect > rectAspect) {
    float h = r.width / spriteAspect;
    return {r.x, r.y + (r.height - h) * p.y, r.width, h};
  }
  float w = r.height * spriteAspect;
  return {r.x + (r.width - w) * p.x, r.y, w, r.height};
}

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  Rect sp = SpritePixels();
  if (!rt || sp.width <= 0.0f) return;
  float ppu = PixelsPerUnit();
  // With both anchors at one point the parent's size drops out, so the size delta set next is the
  // size itself.
  rt->SetAnchors(rt->anchorMin(), rt->anchorMin());
  rt->SetSizeDelta({sp.width / ppu, sp.height / ppu});
}

float Image::preferredWidth() const {
  Rect sp = SpritePixels();
  return sp.width > 0.0f ? sp.width / PixelsPerUnit() : 0.0f;
}

float Image::preferredHeight(float) const {
  Rect sp = SpritePixels();
  return sp.height > 0.0f ? sp.height / PixelsPerUnit() : 0.0f;
}

void Image::PopulateMesh(UiMeshBuilder& mesh) {
  Rect r = DrawingRect();
  // AddFilled divides by the width and height, so an empty rectangle has to stop here.
  if (r.width <= 0.0f || r.height <= 0.0f) return;
  Vector2 uvMin, uvMax;
  SpriteUV(uvMin, uvMax);
  switch (m_type) {
    case Type::Sliced:
      AddSliced(mesh, r, uvMin, uvMax);
      return;
    case Type::Filled:
      AddFilled(mesh, r, uvMin, uvMax);
      return;
    case Type::Simple:
      break;
  }
  mesh.AddQuad({r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}, DrawColor(), uvMin, uvMax);
}

void Image::AddSliced(UiMeshBuilder& mesh, const Rect& r, Vector2 uvMin, Vector2 uvMax) const {
  Vector4 border = m_sprite ? m_sprite->border : Vector4{};  // left, bottom, right, top (pixels)
  Rect sp = SpritePixels();
  Color c = DrawColor();
  if (sp.width <= 0.0f || sp.height <= 0.0f || (border.x <= 0 && border.y <= 0 && border.z <= 0 && border.w <= 0)) {
    mesh.AddQuad({r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}, c, uvMin, uvMax);
    return;
  }
  float ppu = PixelsPerUnit();
  float l = border.x / ppu, b = border.y / ppu, rr = border.z / ppu, t = border.w / ppu;
  // A rectangle smaller than its borders shrinks them in proportion.
  if (l + rr > r.width && l + rr > 0.0f) {
    // Borders of 30 and 10 in a width of 20 give k = 0.5, so they become 15 and 5 and the middle
    // column vanishes.
    float k = r.width / (l + rr);
    l *= k;
    rr *= k;
  }
  if (b + t > r.height && b + t > 0.0f) {
    float k = r.height / (b + t);
    b *= k;
    t *= k;
  }
  float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rr, r.xMax()};
  float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
  float du = uvMax.x - uvMin.x, dv = uvMax.y - uvMin.y;
  // These cuts use the unshrunk pixel borders, so a squeezed border still shows its full strip of
  // the sprite.
  float us[4] = {uvMin.x, uvMin.x + du * border.x / sp.width, uvMax.x - du * border.z / sp.width, uvMax.x};
  float vs[4] = {uvMin.y, uvMin.y + dv * border.y / sp.height, uvMax.y - dv * border.w / sp.height, uvMax.y};
  for (int yi = 0; yi < 3; ++yi)
    for (int xi = 0; xi < 3; ++xi) {
      if (xi == 1 && yi == 1 && !m_fillCenter) continue;
      // Skips columns and rows that the shrinking above left without size.
      if (xs[xi + 1] <= xs[xi] || ys[yi + 1] <= ys[yi]) continue;
      mesh.AddQuad({xs[xi], ys[yi]}, {xs[xi + 1], ys[yi + 1]}, c, {us[xi], vs[yi]}, {us[xi + 1], vs[yi + 1]});
    }
}

void Image::AddFilled(UiMeshBuilder& mesh, const Rect& r, Vector2 uvMin, Vector2 uvMax) const {
  // Clamped again because Reflect registers the member itself, not the clamping setter.
  float f = Mathf::Clamp01(m_fillAmount);
  if (f <= 0.0f) return;
  Color c = DrawColor();
  // Coordinates follow the position in the full rectangle, so a partial fill crops the sprite
  // instead of squeezing it.
  auto uvAt = [&](Vector2 p) {
    return Vector2{uvMin.x + (uvMax.x - uvMin.x) * (p.x - r.x) / r.width, uvMin.y + (uvMax.y - uvMin.y) * (p.y - r.y) / r.height};
  };
  if (m_fillMethod == FillMethod::Horizontal || m_fillMethod == FillMethod::Vertical) {
    Vector2 min{r.xMin(), r.yMin()}, max{r.xMax(), r.yMax()};
    bool fromEnd = m_fillOrigin == 1;
    if (m_fillMethod == FillMethod::Horizontal) {
      if (fromEnd) min.x = max.x - r.width * f;
      else max.x = min.x + r.width * f;
    } else {
      if (fromEnd) min.y = max.y - r.height * f;
      else max.y = min.y + r.height * f;
    }
    mesh.AddQuad(min, max, c, uvAt(min), uvAt(max));
    return;
  }
  // Radial: a fan from the centre over the part of the boundary the sweep covers.
  Vector2 centre = r.center();
  // Degrees counterclockwise from the right, indexed by the fill origin: bottom, right, top, left.
  static constexpr float ORIGIN_ANGLE[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
  float start = ORIGIN_ANGLE[std::clamp(m_fillOrigin, 0, 3)];
  float sweep = 360.0f * f;
  float dir = m_fillClockwise ? -1.0f : 1.0f;
  auto boundary = [&](float deg) {
    float a = deg * Mathf::Deg2Rad;
    Vector2 d{std::cos(a), std::sin(a)};
    float hx = r.width * 0.5f, hy = r.height * 0.5f;
    float tx = std::abs(d.x) > 1e-6f ? hx / std::abs(d.x) : Mathf::Infinity;
    float ty = std::abs(d.y) > 1e-6f ? hy / std::abs(d.y) : Mathf::Infinity;
    // The ray leaves through the nearer side. In a 200x100 rectangle at 45 degrees, tx is about
    // 141 and ty about 71, so the point lies 50 right and 50 up from the centre.
    float t = std::min(tx, ty);
    return Vector2{centre.x + d.x * t, centre.y + d.y * t};
  };
  struct Point {
    float t;
    Vector2 p;
  };
  std::vector<Point> pts{{0.0f, boundary(start)}};
  Vector2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
  for (Vector2 k : corners) {
    float a = std::atan2(k.y - centre.y, k.x - centre.x) * Mathf::Rad2Deg;
    // Degrees swept from the start to this corner; adding 720 keeps fmod's input positive. In a
    // square filled clockwise from the bottom, the upper-left corner at 135 gives (135 + 90) * -1
    // + 720 = 495, hence 135.
    float t = std::fmod((a - start) * dir + 720.0f, 360.0f);
    if (t > 0.0f && t < sweep) pts.push_back({t, k});
  }
  pts.push_back({sweep, boundary(start + dir * sweep)});
  // The corners were added in a fixed order, but the fan needs its points in sweep order.
  std::sort(pts.begin(), pts.end(), [](const Point& a, const Point& b) { return a.t < b.t; });
  // Taken before the first vertex is added, since the indices count from whatever the mesh already
  // holds.
  int centreIndex = mesh.vertexCount();
  mesh.AddVert({centre.x, centre.y, 0}, c, uvAt(centre));
  for (const Point& p : pts) mesh.AddVert({p.p.x, p.p.y, 0}, c, uvAt(p.p));
  for (size_t i = 0; i + 1 < pts.size(); ++i)
    mesh.AddTriangle(centreIndex, centreIndex + 1 + static_cast<int>(i), centreIndex + 2 + static_cast<int>(i));
}

void Image::Reflect(TypeBuilder<Image>& t) {
  t.Field("sprite", &Image::m_sprite)
      .Field("imageType", &Image::m_type)  // "type" names the component itself
      .Field("preserveAspect", &Image::m_preserveAspect)
      .Field("fillCenter", &Image::m_fillCenter)
      .Field("fillMethod", &Image::m_fillMethod)
      .Field("fillAmount", &Image::m_fillAmount)
      .Field("fillClockwise", &Image::m_fillClockwise)
      .Field("fillOrigin", &Image::m_fillOrigin)
      .Field("pixelsPerUnitMultiplier", &Image::m_pixelsPerUnitMultiplier);
}

}  // namespace Engine
