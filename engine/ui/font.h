#pragma once
// Fonts for UI text: TrueType files rasterised on the CPU into one glyph atlas, and the text
// layout (wrapping, alignment, best fit) that places the glyphs.
//
// The UI font is DejaVu Sans, read from the assets' Fonts folder when it holds one, else from the
// system's font folders (Debian's fonts-dejavu-core); MILLRACE_FONT_DIR names another folder
// to look in first. Characters
// DejaVu lacks (Chinese, Japanese, Korean) come from a fallback font that fontconfig finds
// for them (Debian's fonts-wqy-microhei or fonts-noto-cjk).

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/base/math.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_layout.h"

namespace Engine {

enum class FontStyle { Normal = 0, Bold = 1 };
template <> struct EnumNames<FontStyle> {
  static constexpr bool available = true;
  static constexpr std::array<std::pair<FontStyle, const char*>, 2> names{{{FontStyle::Normal, "Normal"}, {FontStyle::Bold, "Bold"}}};
};

/// A font file that cannot be found or read; the message names it.
class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// One glyph's bitmap box at a pixel size, relative to the pen on the baseline (y up).
struct GlyphBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class Font {
 public:
  /// DejaVu Sans in the style; loaded once. Throws FontError when the system has no such font.
  static Font& Default(FontStyle style = FontStyle::Normal);
  /// The font file of that name (searched as FindSystemFonts does), loaded once; DejaVu Sans in
  /// `fallback` when no file of that name can be read, which the log says once per name.
  static const Font& Named(const std::string& fileName, FontStyle fallback = FontStyle::Normal);
  /// Reads a TrueType file, checking its table directory first. Throws FontError naming the
  /// file and what is wrong with it.
  static std::unique_ptr<Font> Load(const std::filesystem::path& file);
  /// The first of the files that loads; each that does not is logged by name. Null when none does.
  static std::unique_ptr<Font> LoadFirstUsable(const std::vector<std::filesystem::path>& files);
  /// Every font file of that name: MILLRACE_FONT_DIR first, then the Fonts folder of the
  /// assets root, then the system's font folders.
  static std::vector<std::filesystem::path> FindSystemFonts(const std::string& fileName);
  /// The first usable file of FindSystemFonts, searching below the system's font folders only
  /// when the named folders give none. Null when none loads.
  static std::unique_ptr<Font> LoadSystemFont(const std::string& fileName);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& name() const { return m_name; }
  int id() const { return m_id; }
  /// Metrics at a pixel size (the em size), in pixels; y up, so the descent is negative.
  float Ascent(float px) const;
  float Descent(float px) const;
  float LineGap(float px) const;
  float Advance(uint32_t codepoint, float px) const;
  float Kerning(uint32_t left, uint32_t right, float px) const;
  bool HasGlyph(uint32_t codepoint) const;
  /// This font when it has the character, else a system font that has it (found through
  /// fontconfig, loaded once), else this font.
  const Font& ForCodepoint(uint32_t codepoint) const;
  /// A system font other than this one that has the character; null when there is none.
  static const Font* Fallback(uint32_t codepoint);
  GlyphBox Box(uint32_t codepoint, float px) const;
  /// Coverage bitmap (top row first) of a glyph at a pixel size, `box` sized.
  std::vector<uint8_t> Rasterise(uint32_t codepoint, float px, GlyphBox& box) const;

 private:
  Font() = default;
  float Scale(float px) const;
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  std::string m_name;
  int m_id = 0;
};

/// Where a glyph sits in the atlas.
struct AtlasGlyph {
  GlyphBox box;
  Vector2 uvMin, uvMax;
};

/// The one atlas every UI text draws from: a white area for plain colours, then glyphs,
/// packed on shelves. When it is full it starts again empty (and says so through its
/// generation, so a frame being built can be rebuilt).
class GlyphAtlas {
 public:
  static constexpr int SIZE = 1024;
  static GlyphAtlas& Get();

  const UiImage& image() const { return m_image; }
  Vector2 WhiteUV() const;
  /// The glyph at a whole pixel size, rasterised on first use.
  const AtlasGlyph& Glyph(const Font& font, uint32_t codepoint, int px);
  uint64_t generation() const { return m_generation; }
  size_t glyphCount() const { return m_glyphs.size(); }
  /// Empties the atlas (tests; a full atlas does it by itself).
  void Clear();

 private:
  GlyphAtlas();
  bool Pack(int w, int h, int& x, int& y);

  UiImage m_image;
  std::map<std::tuple<int, uint32_t, int>, AtlasGlyph> m_glyphs;
  int m_shelfX = 0, m_shelfY = 0, m_shelfHeight = 0;
  uint64_t m_generation = 1;
};

enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };
template <> struct EnumNames<HorizontalWrapMode> {
  static constexpr bool available = true;
  static constexpr std::array<std::pair<HorizontalWrapMode, const char*>, 2> names{
      {{HorizontalWrapMode::Wrap, "Wrap"}, {HorizontalWrapMode::Overflow, "Overflow"}}};
};
template <> struct EnumNames<VerticalWrapMode> {
  static constexpr bool available = true;
  static constexpr std::array<std::pair<VerticalWrapMode, const char*>, 2> names{
      {{VerticalWrapMode::Truncate, "Truncate"}, {VerticalWrapMode::Overflow, "Overflow"}}};
};

struct TextSettings {
  const Font* font = nullptr;
  /// In canvas units.
  int fontSize = 14;
  /// Screen pixels per canvas unit: glyphs are rasterised at fontSize * scale pixels.
  float scale = 1.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  float lineSpacing = 1.0f;
  bool bestFit = false;
  int minSize = 10;
  int maxSize = 40;
  /// The rectangle the text is laid out in, in canvas units.
  Rect extents;
};

struct PlacedGlyph {
  uint32_t codepoint = 0;
  /// Pen position on the baseline, in canvas units.
  Vector2 pen;
  int line = 0;
};

struct TextLayoutResult {
  std::vector<std::string> lines;
  std::vector<PlacedGlyph> glyphs;
  /// The font size used (the best fit's choice, or the given size).
  int fontSize = 0;
  int pixelSize = 0;
  /// Size of the laid-out block, in canvas units.
  float width = 0.0f;
  float height = 0.0f;
  /// Whether the whole text fitted the extents (no line dropped or wider than the width).
  bool fits = true;
};

class TextLayout {
 public:
  static TextLayoutResult Layout(std::string_view text, const TextSettings& settings);
  /// Width of the text on one line, in canvas units.
  static float PreferredWidth(std::string_view text, const TextSettings& settings);
  /// Height of the text wrapped at `width`, in canvas units.
  static float PreferredHeight(std::string_view text, const TextSettings& settings, float width);
};

/// Decodes UTF-8; malformed bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

}  // namespace Engine
