/*
 * Turns font files and UTF-8 text into placed glyphs and a shared texture of glyph bitmaps. A font
 * is found by file name, its table directory is checked, and only then does stb_truetype read it;
 * the metrics and bitmaps come from that parsed data. Layout decodes the text, swaps characters no
 * font can draw, breaks it into lines at one size or searches for the best size, then places each
 * glyph along a baseline. It computes in whole-pixel font sizes and divides the results by the
 * scale on the way out. The atlas rasterises a glyph on first request and may empty itself when
 * full, so texture coordinates taken earlier hold only while its generation is unchanged.
 */
#include "engine/ui/font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

// The implementation is kept private to this file so no other user of the header clashes. The
// header comes from a system include folder, so its own warnings stay out of our build.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "engine/base/asset_root.h"
#include "engine/base/log.h"

namespace Engine {

namespace fs = std::filesystem;

struct Font::Impl {
  // `info` keeps a pointer into these bytes, so they must stay unchanged and in place for as long
  // as the font is used.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  // In font units, not pixels; the descent is normally negative, which is why line heights are
  // computed as ascent minus descent.
  int ascent = 0, descent = 0, lineGap = 0;
};

namespace {
// The id is part of the atlas key. Numbers are not reused, so a new font cannot pick up cached
// glyphs of a destroyed one.
int g_nextFontId = 1;
constexpr uint32_t REPLACEMENT = 0xFFFD;
}  // namespace

// Defined here because `Impl` is a complete type only in this file.
Font::~Font() = default;

namespace {

// The folders a font file is looked for in by name first: MILLRACE_FONT_DIR, the Fonts folder of
// the assets root, then where distributions usually put DejaVu.
std::vector<fs::path> FontFilesInKnownFolders(const std::string& fileName) {
  std::vector<fs::path> folders;
  // An empty variable counts as unset; otherwise the bare file name would be looked up in the
  // working directory.
  if (const char* env = std::getenv("MILLRACE_FONT_DIR"); env && *env) folders.emplace_back(env);
  folders.push_back(AssetRoot() / "Fonts");
  for (const char* f : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
                        "/usr/local/share/fonts"})
    folders.emplace_back(f);
  std::vector<fs::path> found;
  std::error_code ec;
  // Folder order is the order of preference. The error code turns an unreadable folder into "not
  // found" instead of an exception, and a folder named twice gives its file once.
  for (const fs::path& f : folders)
    if (fs::is_regular_file(f / fileName, ec) && std::find(found.begin(), found.end(), f / fileName) == found.end())
      found.push_back(f / fileName);
  return found;
}

// Files of that name anywhere below the shared font folders (other distributions file their
// fonts elsewhere there) that are not in `known` already. A walk of a few hundred files: done
// only when the known folders give no usable file.
std::vector<fs::path> FontFilesBelowSharedFolders(const std::string& fileName, const std::vector<fs::path>& known) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
    if (!fs::is_directory(root, ec)) continue;
    // Errors end the walk of this root without throwing. An error from the file test inside the
    // loop does not, because `increment` sets `ec` anew before the condition reads it.
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      const fs::path& p = it->path();
      if (p.filename() != fileName || !it->is_regular_file(ec)) continue;
      // The walk passes through some of the known folders again, such as the DejaVu one below
      // /usr/share/fonts, so their files must be left out here.
      if (std::find(known.begin(), known.end(), p) == known.end() && std::find(found.begin(), found.end(), p) == found.end())
        found.push_back(p);
    }
  }
  return found;
}

}  // namespace

std::vector<fs::path> Font::FindSystemFonts(const std::string& fileName) {
  std::vector<fs::path> found = FontFilesInKnownFolders(fileName);
  // The walk returns its own vector before the loop starts, so growing `found` here does not
  // disturb the iteration.
  for (fs::path& p : FontFilesBelowSharedFolders(fileName, found)) found.push_back(std::move(p));
  return found;
}

std::unique_ptr<Font> Font::LoadSystemFont(const std::string& fileName) {
  const std::vector<fs::path> known = FontFilesInKnownFolders(fileName);
  // The slow walk runs only when no known file loads. It is given `known` so that files which have
  // just failed are not tried a second time.
  if (std::unique_ptr<Font> font = LoadFirstUsable(known)) return font;
  return LoadFirstUsable(FontFilesBelowSharedFolders(fileName, known));
}

namespace {

// Font files store numbers with the most significant byte first, whatever the host does: 00 01 00
// 00 reads as 0x00010000.
uint32_t ReadU32(const std::vector<unsigned char>& d, size_t at) {
  return (uint32_t{d[at]} << 24) | (uint32_t{d[at + 1]} << 16) | (uint32_t{d[at + 2]} << 8) | uint32_t{d[at + 3]};
}
uint16_t ReadU16(const std::vector<unsigned char>& d, size_t at) {
  return static_cast<uint16_t>((d[at] << 8) | d[at + 1]);
}

// The font reader trusts the file's table directory, so a cut or damaged file is checked here
// first: the directory fits, and so does every table it lists. Returns what is wrong, or empty.
std::string FontStructureFault(const std::vector<unsigned char>& d) {
  // Sizes of the fixed header and of one table record. A record holds the tag at byte 0, the
  // offset at 8 and the length at 12.
  constexpr size_t HEADER = 12, ENTRY = 16;
  if (d.size() < HEADER) return "it is " + std::to_string(d.size()) + " bytes long, too short for a font";
  size_t start = 0;
  if (ReadU32(d, 0) == 0x74746366u) {  // "ttcf": a collection; the first font is used
    if (ReadU32(d, 8) == 0) return "the collection holds no font";
    start = ReadU32(d, 12);
    if (start > d.size() - HEADER) return "the collection's first font lies past the end of the file";
  }
  const size_t tables = ReadU16(d, start + 4);
  if (tables == 0) return "its table directory is empty";
  // Subtracting cannot wrap, since `start` leaves room for a header. Ten tables in a plain file
  // need 12 + 160 = 172 bytes.
  if (tables * ENTRY > d.size() - start - HEADER) return "its table directory runs past the end of the file";
  for (size_t i = 0; i < tables; ++i) {
    const size_t entry = start + HEADER + i * ENTRY;
    // The sum is taken in 64 bits: an offset of 0xFFFFFFFF plus a length of 2 would wrap to 1 in
    // 32 bits and pass the test.
    const uint64_t offset = ReadU32(d, entry + 8), length = ReadU32(d, entry + 12);
    if (offset + length > d.size()) {
      // A tag is four characters without a terminator, so the length is given explicitly.
      std::string tag(reinterpret_cast<const char*>(&d[entry]), 4);
      return "its table '" + tag + "' runs past the end of the file";
    }
  }
  return {};
}

}  // namespace

std::unique_ptr<Font> Font::Load(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw FontError("cannot read font file '" + file.string() + "'");
  std::unique_ptr<Font> font(new Font());
  font->m_impl = std::make_unique<Impl>();
  Impl& im = *font->m_impl;
  im.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (std::string fault = FontStructureFault(im.data); !fault.empty())
    throw FontError("'" + file.string() + "' is not a usable font: " + fault);
  // The offset is 0 for a plain font file, the first font's position for a collection, and
  // negative when the format is not recognised.
  int offset = stbtt_GetFontOffsetForIndex(im.data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&im.info, im.data.data(), offset))
    throw FontError("'" + file.string() + "' is not a TrueType font");
  stbtt_GetFontVMetrics(&im.info, &im.ascent, &im.descent, &im.lineGap);
  font->m_name = file.stem().string();
  // Taken last, so a file that fails to load uses up no id.
  font->m_id = g_nextFontId++;
  return font;
}

// Only `FontError` moves on to the next file; other exceptions reach the caller. An empty list
// gives null.
std::unique_ptr<Font> Font::LoadFirstUsable(const std::vector<fs::path>& files) {
  for (const fs::path& file : files) {
    try {
      return Load(file);
    } catch (const FontError& e) {
      Log::Warning("font: ", e.what(), "; trying the next one");
    }
  }
  return nullptr;
}

Font& Font::Default(FontStyle style) {
  // Each font is loaded on first use and kept until the program ends, so the returned references
  // stay valid. A failed search throws and leaves the slot empty, so the next call searches again.
  static std::unique_ptr<Font> fonts[2];
  int i = style == FontStyle::Bold ? 1 : 0;
  if (!fonts[i]) {
    const char* file = i == 1 ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    fonts[i] = LoadSystemFont(file);
    if (!fonts[i])
      throw FontError(std::string("no usable font '") + file + "' found (install fonts-dejavu-core, or set MILLRACE_FONT_DIR)");
  }
  return *fonts[i];
}

const Font& Font::Named(const std::string& fileName, FontStyle fallback) {
  // `loaded` owns the fonts behind the returned references. `missing` remembers names that failed,
  // so the folder walk and the warning happen once per name.
  static std::map<std::string, std::unique_ptr<Font>> loaded;
  static std::map<std::string, bool> missing;
  if (auto it = loaded.find(fileName); it != loaded.end()) return *it->second;
  if (!missing.count(fileName)) {
    if (std::unique_ptr<Font> font = LoadSystemFont(fileName)) return *(loaded[fileName] = std::move(font));
    missing[fileName] = true;
    Log::Warning("font '", fileName, "': no usable file of that name in the font folders; DejaVu Sans is used instead");
  }
  return Default(fallback);
}

// `px` is the size of the em square, and the result is pixels per font unit. With 2048 units to
// the em, 16 px gives 1/128, so an ascent of 1900 units becomes about 14.8 px.
float Font::Scale(float px) const { return stbtt_ScaleForMappingEmToPixels(&m_impl->info, px); }
float Font::Ascent(float px) const { return static_cast<float>(m_impl->ascent) * Scale(px); }
float Font::Descent(float px) const { return static_cast<float>(m_impl->descent) * Scale(px); }
float Font::LineGap(float px) const { return static_cast<float>(m_impl->lineGap) * Scale(px); }

// Glyph index 0 is the font's "missing glyph" entry.
bool Font::HasGlyph(uint32_t cp) const { return stbtt_FindGlyphIndex(&m_impl->info, static_cast<int>(cp)) != 0; }

// Gives this font back when the fallback has nothing either, so callers need no null check.
const Font& Font::ForCodepoint(uint32_t cp) const {
  if (HasGlyph(cp)) return *this;
  const Font* fallback = Fallback(cp);
  return fallback ? *fallback : *this;
}

float Font::Advance(uint32_t cp, float px) const {
  int adv = 0, lsb = 0;
  stbtt_GetCodepointHMetrics(&m_impl->info, static_cast<int>(cp), &adv, &lsb);
  return static_cast<float>(adv) * Scale(px);
}

// Meaningful only when both characters are drawn from this font; callers compare the fonts first.
float Font::Kerning(uint32_t left, uint32_t right, float px) const {
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&m_impl->info, static_cast<int>(left), static_cast<int>(right))) *
         Scale(px);
}

// Relative to the glyph's origin on the baseline. A library box with y from -12 to 3 becomes -3 to
// 12 here: three pixels below the baseline, twelve above.
GlyphBox Font::Box(uint32_t cp, float px) const {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float s = Scale(px);
  stbtt_GetCodepointBitmapBox(&m_impl->info, static_cast<int>(cp), s, s, &x0, &y0, &x1, &y1);
  // The library's boxes grow downwards; ours grow up.
  return {x0, -y1, x1, -y0};
}

std::vector<uint8_t> Font::Rasterise(uint32_t cp, float px, GlyphBox& box) const {
  box = Box(cp, px);
  int w = box.x1 - box.x0, h = box.y1 - box.y0;
  // A glyph without ink, such as a space, has an empty box and gives an empty vector. Otherwise
  // there is one coverage byte per pixel, top row first, with no gap between rows.
  std::vector<uint8_t> out(static_cast<size_t>(std::max(0, w) * std::max(0, h)));
  if (w > 0 && h > 0) {
    float s = Scale(px);
    stbtt_MakeCodepointBitmap(&m_impl->info, out.data(), w, h, w, s, s, static_cast<int>(cp));
  }
  return out;
}

// ---- atlas ----

namespace {
constexpr int WHITE_SIZE = 4;
constexpr int PADDING = 1;
}  // namespace

GlyphAtlas& GlyphAtlas::Get() {
  static GlyphAtlas atlas;
  return atlas;
}

GlyphAtlas::GlyphAtlas() {
  m_image.width = SIZE;
  m_image.height = SIZE;
  m_image.name = "UI glyph atlas";
  Clear();
}

// Every texture coordinate handed out before this is void, which the new generation tells its
// holders. The image version also rises when a single glyph is added, so it marks changed pixels
// only.
void GlyphAtlas::Clear() {
  m_image.rgba.assign(static_cast<size_t>(SIZE) * SIZE * 4, 0);
  for (int y = 0; y < WHITE_SIZE; ++y)
    for (int x = 0; x < WHITE_SIZE; ++x) {
      size_t i = (static_cast<size_t>(y) * SIZE + static_cast<size_t>(x)) * 4;
      m_image.rgba[i] = m_image.rgba[i + 1] = m_image.rgba[i + 2] = m_image.rgba[i + 3] = 255;
    }
  m_glyphs.clear();
  // The first shelf starts to the right of the white block, at x = 5, so no glyph overwrites it.
  m_shelfX = WHITE_SIZE + PADDING;
  m_shelfY = 0;
  m_shelfHeight = WHITE_SIZE;
  ++m_image.version;
  ++m_generation;
}

// The centre of the white block, two pixels in from its edges, so filtered sampling there does not
// pick up a neighbour.
Vector2 GlyphAtlas::WhiteUV() const {
  float c = static_cast<float>(WHITE_SIZE) * 0.5f / static_cast<float>(SIZE);
  return {c, c};
}

// Fills shelves from left to right and opens a new one above when the row is full. After a shelf
// at y = 0 whose tallest glyph is 20, the next starts at y = 21. A shelf that is left is not
// returned to, and false means no room until a clear.
bool GlyphAtlas::Pack(int w, int h, int& x, int& y) {
  if (w + PADDING > SIZE || h + PADDING > SIZE) return false;
  if (m_shelfX + w + PADDING > SIZE) {
    m_shelfY += m_shelfHeight + PADDING;
    m_shelfX = 0;
    m_shelfHeight = 0;
  }
  if (m_shelfY + h + PADDING > SIZE) return false;
  x = m_shelfX;
  y = m_shelfY;
  m_shelfX += w + PADDING;
  m_shelfHeight = std::max(m_shelfHeight, h);
  return true;
}

// The returned reference is good only until the atlas is next cleared, which a later call for
// another glyph can cause.
const AtlasGlyph& GlyphAtlas::Glyph(const Font& font, uint32_t cp, int px) {
  auto key = std::make_tuple(font.id(), cp, px);
  if (auto it = m_glyphs.find(key); it != m_glyphs.end()) return it->second;
  GlyphBox box;
  std::vector<uint8_t> bits = font.Rasterise(cp, static_cast<float>(px), box);
  int w = box.x1 - box.x0, h = box.y1 - box.y0;
  AtlasGlyph g;
  g.box = box;
  if (w > 0 && h > 0) {
    int x = 0, y = 0;
    if (!Pack(w, h, x, y)) {
      // Dropped glyphs are rasterised again when next asked for. If even the empty atlas has no
      // place, a default entry is stored so that repeated lookups do not clear the atlas each
      // time.
      Clear();
      if (!Pack(w, h, x, y)) return m_glyphs[key] = AtlasGlyph{};
    }
    // For a glyph 10 high placed at y = 21, bitmap row 0 goes to atlas row 30 and row 9 to row 21.
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        // Bitmap rows come top first; the atlas keeps row 0 at the bottom.
        size_t dst = (static_cast<size_t>(y + h - 1 - r) * SIZE + static_cast<size_t>(x + c)) * 4;
        m_image.rgba[dst] = m_image.rgba[dst + 1] = m_image.rgba[dst + 2] = 255;
        m_image.rgba[dst + 3] = bits[static_cast<size_t>(r * w + c)];
      }
    float inv = 1.0f / static_cast<float>(SIZE);
    g.uvMin = {static_cast<float>(x) * inv, static_cast<float>(y) * inv};
    g.uvMax = {static_cast<float>(x + w) * inv, static_cast<float>(y + h) * inv};
    ++m_image.version;
  }
  return m_glyphs[key] = g;
}

// ---- layout ----

std::vector<uint32_t> DecodeUtf8(std::string_view s) {
  // A lead byte gives the length and the top bits, and each continuation byte adds six more: E2 82
  // AC goes 0x2, 0x82, 0x20AC.
  std::vector<uint32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    // Stays 0 for a byte that cannot start a sequence, such as a stray continuation byte, which
    // makes it invalid below.
    size_t len = 0;
    uint32_t cp = 0;
    if ((b & 0xE0) == 0xC0) { len = 2; cp = b & 0x1Fu; }
    else if ((b & 0xF0) == 0xE0) { len = 3; cp = b & 0x0Fu; }
    else if ((b & 0xF8) == 0xF0) { len = 4; cp = b & 0x07u; }
    bool ok = len != 0 && i + len <= s.size();
    for (size_t k = 1; ok && k < len; ++k) {
      auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (c & 0x3Fu);
    }
    if (!ok) {
      out.push_back(REPLACEMENT);
      // Skips one byte only, so decoding picks up again at the next good character: E2 82 41 gives
      // two replacement characters and then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

namespace {

// The reverse of the decoding, used for the line texts of the result: 0xE9 becomes C3 A9.
std::string EncodeUtf8(const std::vector<uint32_t>& cps) {
  std::string s;
  for (uint32_t c : cps) {
    if (c < 0x80) s += static_cast<char>(c);
    else if (c < 0x800) { s += static_cast<char>(0xC0 | (c >> 6)); s += static_cast<char>(0x80 | (c & 0x3F)); }
    else if (c < 0x10000) {
      s += static_cast<char>(0xE0 | (c >> 12));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (c >> 18));
      s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return s;
}

struct Line {
  std::vector<uint32_t> cps;
};

// Holds a reference to the font, which must outlive it.
class Measurer {
 public:
  Measurer(const Font& f, float px) : m_font(f), m_px(px) {}
  float Width(const std::vector<uint32_t>& cps, size_t begin, size_t end) const {
    float w = 0.0f;
    for (size_t i = begin; i < end; ++i) {
      const Font& f = m_font.ForCodepoint(cps[i]);
      // Kerning applies only inside the range and between neighbours drawn from the same font.
      // `Layout` follows the same rule when placing glyphs; change both together, or the alignment
      // drifts from the measured widths.
      if (i > begin && &f == &m_font.ForCodepoint(cps[i - 1])) w += f.Kerning(cps[i - 1], cps[i], m_px);
      w += f.Advance(cps[i], m_px);
    }
    return w;
  }
  float Width(const std::vector<uint32_t>& cps) const { return Width(cps, 0, cps.size()); }

 private:
  const Font& m_font;
  float m_px;
};

void TrimTrailingSpaces(std::vector<uint32_t>& cps) {
  while (!cps.empty() && cps.back() == ' ') cps.pop_back();
}

/// Breaks a paragraph into lines no wider than `maxWidth` (pixels), at spaces where it can;
/// `brokeWord` is set when a word alone was wider than a line.
void WrapParagraph(const std::vector<uint32_t>& para, const Measurer& m, float maxWidth, std::vector<Line>& out, bool& brokeWord) {
  // Adds characters until the line is too wide, then cuts after the last space. With room for four
  // equal characters, "aa bb" overflows at the second 'b', giving "aa" and carrying "bb" over.
  std::vector<uint32_t> cur;
  size_t lastBreak = 0;  // index in cur just after the last space; 0 for none
  for (uint32_t c : para) {
    cur.push_back(c);
    if (c == ' ') {
      lastBreak = cur.size();
      // A space does not cause a break, so spaces may hang past the edge; they are trimmed when
      // the line is stored.
      continue;
    }
    std::vector<uint32_t> trimmed = cur;
    TrimTrailingSpaces(trimmed);
    // A single character is accepted however narrow the line is, which keeps the loop moving. The
    // small tolerance absorbs rounding in the summed widths.
    if (m.Width(trimmed) <= maxWidth + 1e-3f || cur.size() == 1) continue;
    if (lastBreak > 0) {
      std::vector<uint32_t> head(cur.begin(), cur.begin() + static_cast<long>(lastBreak));
      std::vector<uint32_t> tail(cur.begin() + static_cast<long>(lastBreak), cur.end());
      TrimTrailingSpaces(head);
      out.push_back({head});
      cur = tail;
    } else {
      brokeWord = true;
      cur.pop_back();
      out.push_back({cur});
      cur = {c};
    }
    // The index referred to the old contents of `cur`, so it has to be found anew.
    lastBreak = 0;
    for (size_t i = 0; i < cur.size(); ++i)
      if (cur[i] == ' ') lastBreak = i + 1;
  }
  // Runs for an empty paragraph too, giving one empty line, so blank lines keep their height.
  TrimTrailingSpaces(cur);
  out.push_back({cur});
}

struct Attempt {
  std::vector<Line> lines;
  float lineWidthMax = 0.0f;
  float blockHeight = 0.0f;  // pixels, of the lines kept
  bool fits = true;
  int px = 1;
};

Attempt Try(const std::vector<uint32_t>& cps, const TextSettings& s, int fontSize) {
  Attempt a;
  const Font& font = *s.font;
  // Fonts are drawn at whole pixel sizes of at least 1: size 13 at scale 1.25 is 16.25 and becomes
  // 16.
  a.px = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * s.scale)));
  float px = static_cast<float>(a.px);
  Measurer m(font, px);
  float maxW = s.extents.width * s.scale;
  float maxH = s.extents.height * s.scale;
  bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
  bool broke = false;
  std::vector<uint32_t> para;
  auto flush = [&] {
    if (wrap) WrapParagraph(para, m, maxW, a.lines, broke);
    else a.lines.push_back({para});
    para.clear();
  };
  for (uint32_t c : cps) {
    // Dropping '\r' makes a CR LF pair one line break.
    if (c == '\n') flush();
    else if (c != '\r') para.push_back(c == '\t' ? ' ' : c);
  }
  // Stores the text after the last newline. Empty text therefore has one empty line, and a
  // trailing newline adds one.
  flush();

  float asc = font.Ascent(px), desc = font.Descent(px);
  float step = (asc - desc + font.LineGap(px)) * s.lineSpacing;
  // The first line counts in full and each further one adds a step. With ascent 15, descent -4,
  // gap 1 and spacing 1, three lines take 19 + 2 * 20 = 59.
  auto height = [&](size_t n) { return n == 0 ? 0.0f : (asc - desc) + static_cast<float>(n - 1) * step; };
  if (s.verticalOverflow == VerticalWrapMode::Truncate) {
    // Removes whole lines from the bottom, even the last one left, so a box lower than one line
    // shows nothing.
    while (!a.lines.empty() && height(a.lines.size()) > maxH + 1e-3f) {
      a.lines.pop_back();
      a.fits = false;
    }
  } else if (height(a.lines.size()) > maxH + 1e-3f) {
    a.fits = false;
  }
  for (const Line& l : a.lines) a.lineWidthMax = std::max(a.lineWidthMax, m.Width(l.cps));
  // A split word counts as not fitting, so best fit goes for a smaller size before it breaks
  // words.
  if (a.lineWidthMax > maxW + 1e-3f || broke) a.fits = false;
  a.blockHeight = height(a.lines.size());
  return a;
}

}  // namespace

TextLayoutResult TextLayout::Layout(std::string_view text, const TextSettings& s) {
  TextLayoutResult r;
  if (!s.font) return r;
  // Substitution comes before any measuring, so wrapping and placement see the characters that are
  // really drawn. Line breaks and tabs are left for `Try` to handle.
  std::vector<uint32_t> cps = DecodeUtf8(text);
  for (uint32_t& c : cps)
    if (c != '\n' && c != '\r' && c != '\t' && !s.font->HasGlyph(c) && !Font::Fallback(c))
      c = s.font->HasGlyph(REPLACEMENT) ? REPLACEMENT : '?';

  int size = std::max(1, s.fontSize);
  Attempt a;
  if (s.bestFit) {
    // Accepts the limits in either order and raises both to at least 1.
    int lo = std::max(1, std::min(s.minSize, s.maxSize)), hi = std::max(1, std::max(s.minSize, s.maxSize));
    a = Try(cps, s, hi);
    size = hi;
    if (!a.fits) {
      // The largest size that fits; the smallest when none does.
      int best = lo;
      Attempt bestAttempt = Try(cps, s, lo);
      // Both ends have been tried already, so the halving covers the sizes between them: for 10 to
      // 40 it starts with 25. It relies on smaller sizes fitting whenever a larger one does.
      int l = lo + 1, h = hi - 1;
      while (l <= h) {
        int mid = (l + h) / 2;
        Attempt t = Try(cps, s, mid);
        if (t.fits) {
          best = mid;
          bestAttempt = std::move(t);
          l = mid + 1;
        } else {
          h = mid - 1;
        }
      }
      a = std::move(bestAttempt);
      size = best;
    }
  } else {
    a = Try(cps, s, size);
  }

  const Font& font = *s.font;
  float px = static_cast<float>(a.px);
  Measurer m(font, px);
  Vector2 align = AnchorFraction(s.alignment);
  Rect e{s.extents.x * s.scale, s.extents.y * s.scale, s.extents.width * s.scale, s.extents.height * s.scale};
  float asc = font.Ascent(px), desc = font.Descent(px);
  float step = (asc - desc + font.LineGap(px)) * s.lineSpacing;
  // An `align.y` of 1 puts the block at the top and 0 at the bottom. A block 60 high, centred in a
  // box of 100, starts 20 below the top edge.
  float blockTop = e.yMax() - (e.height - a.blockHeight) * (1.0f - align.y);
  for (size_t i = 0; i < a.lines.size(); ++i) {
    const Line& line = a.lines[i];
    // Baseline and line start are rounded while still in pixels, so they fall on whole screen
    // pixels; within the line the pen moves by fractions.
    float baseline = std::round(blockTop - asc - static_cast<float>(i) * step);
    // A line wider than the box makes the difference negative, so a centred one sticks out equally
    // on both sides.
    float x = std::round(e.x + (e.width - m.Width(line.cps)) * align.x);
    for (size_t k = 0; k < line.cps.size(); ++k) {
      const Font& f = font.ForCodepoint(line.cps[k]);
      if (k > 0 && &f == &font.ForCodepoint(line.cps[k - 1])) x += f.Kerning(line.cps[k - 1], line.cps[k], px);
      r.glyphs.push_back({line.cps[k], {x / s.scale, baseline / s.scale}, static_cast<int>(i)});
      x += f.Advance(line.cps[k], px);
    }
    r.lines.push_back(EncodeUtf8(line.cps));
  }
  r.fontSize = size;
  r.pixelSize = a.px;
  r.width = a.lineWidthMax / s.scale;
  r.height = a.blockHeight / s.scale;
  r.fits = a.fits;
  return r;
}

// With wrapping and truncation off, the extents have no say in the width: the result is the widest
// line between the text's own newlines.
float TextLayout::PreferredWidth(std::string_view text, const TextSettings& settings) {
  TextSettings s = settings;
  s.bestFit = false;
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  return Layout(text, s).width;
}

// The horizontal mode is kept, so `width` affects the height only when the settings wrap.
float TextLayout::PreferredHeight(std::string_view text, const TextSettings& settings, float width) {
  TextSettings s = settings;
  s.bestFit = false;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  s.extents.width = width;
  return Layout(text, s).height;
}

}  // namespace Engine
