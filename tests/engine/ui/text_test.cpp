/*
 * Checks text from font files up to finished glyph meshes: font coverage and fallback, refusal of
 * damaged files, UTF-8 decoding, line layout and the shared glyph atlas. The layout tests put a
 * Text of known size on a fresh canvas, change one setting at a time and read the resulting lines,
 * pens or sizes back from the component. Where they can, they compare with a separate TextLayout
 * measurement or with the rectangle's own edges, so few exact glyph sizes are assumed. The
 * damaged-font test needs no canvas and works on altered copies of a real font.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/scratch_dir.h"

using namespace Engine;

namespace {

class TextTest : public MillraceTest::UiFixture {
 protected:
  Canvas* canvas = nullptr;
  void SetUp() override {
    UiFixture::SetUp();
    canvas = MakeCanvas();
  }
  Text* MakeText(const std::string& s, Vector2 size, int fontSize = 20) {
    RectTransform* rt = MakeRect("text", canvas->transform(), {0, 0}, size);
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->SetText(s);
    t->SetFontSize(fontSize);
    return t;
  }
};

TEST_F(TextTest, TheSystemFontCoversCurrencyAndPunctuation) {
  const Font& f = Font::Default();
  // The string is decoded first because the euro and multiplication signs take several bytes each;
  // what is looked up is code points, not bytes.
  for (uint32_t cp : DecodeUtf8("$1,234.56 +-%€×"))
    EXPECT_TRUE(f.HasGlyph(cp)) << "U+" << std::hex << cp;
  EXPECT_GT(f.Advance('W', 20), f.Advance('i', 20));
  EXPECT_GT(Font::Default(FontStyle::Bold).Advance('a', 20), 0.0f);
}

TEST_F(TextTest, ScriptsTheUiFontLacksComeFromAFallbackFont) {
  const Font& f = Font::Default();
  for (const char* name : {"伟然", "はると", "민준"}) {
    SCOPED_TRACE(name);
    Text* t = MakeText(name, {300, 40});
    const TextLayoutResult& r = t->Layout();
    ASSERT_FALSE(r.lines.empty());
    EXPECT_EQ(r.lines[0], name);  // no replacement characters
    for (const PlacedGlyph& g : r.glyphs) {
      EXPECT_FALSE(f.HasGlyph(g.codepoint));
      const Font& used = f.ForCodepoint(g.codepoint);
      // Compares addresses: ForCodepoint returns the very font it was called on when that font has
      // the glyph, as the check with 'A' below shows, so a different address means a fallback was
      // chosen.
      EXPECT_NE(&used, &f);
      EXPECT_TRUE(used.HasGlyph(g.codepoint));
      GlyphBox box;
      EXPECT_FALSE(used.Rasterise(g.codepoint, 20, box).empty());
    }
    EXPECT_GT(r.width, 20.0f);
  }
  EXPECT_EQ(&f.ForCodepoint('A'), &f);
  EXPECT_EQ(Font::Fallback(0x10FFFD), nullptr);  // a private-use character no font has
}

std::vector<char> SystemFontBytes() {
  std::vector<std::filesystem::path> files = Font::FindSystemFonts("DejaVuSans.ttf");
  EXPECT_FALSE(files.empty());
  std::ifstream in(files.at(0), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the highest byte first, as font files store their numbers: 0xFFFFFF00 becomes FF FF FF
// 00. The four bytes from at on must already exist, since the vector is not grown.
void PutU32(std::vector<char>& d, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) d[at + static_cast<size_t>(i)] = static_cast<char>(v >> (24 - 8 * i));
}

TEST(FontFileTest, ADamagedFontIsRefusedByNameAndTheNextOneIsUsed) {
  MillraceTest::ScratchFolder dir("fonts");
  const std::vector<char> good = SystemFontBytes();
  struct Case {
    const char* name;
    std::function<void(std::vector<char>&)> damage;
    const char* fault;
  };
  // The damage follows the TrueType layout: a 12-byte header with the table count in bytes 4 and
  // 5, then 16-byte records holding a table's offset at 8 and its length at 12. Cutting to 40
  // bytes leaves one whole record and part of the second, so the directory itself is incomplete.
  const Case cases[] = {
      {"first-half", [](auto& d) { d.resize(d.size() / 2); }, "runs past the end of the file"},
      {"header-only", [](auto& d) { d.resize(40); }, "table directory runs past the end"},
      {"tiny", [](auto& d) { d.resize(5); }, "too short for a font"},
      {"empty", [](auto& d) { d.clear(); }, "too short for a font"},
      {"no-tables", [](auto& d) { d[4] = d[5] = 0; }, "table directory is empty"},
      {"table-offset-past-end", [](auto& d) { PutU32(d, 12 + 8, 0xFFFFFF00u); }, "runs past the end of the file"},
      {"table-length-past-end", [](auto& d) { PutU32(d, 12 + 12, 0xFFFFFFFFu); }, "runs past the end of the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<char> bytes = good;
    c.damage(bytes);
    const auto file = dir / (std::string(c.name) + ".ttf");
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before Load reads it.
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    try {
      Font::Load(file);
      ADD_FAILURE() << "a damaged font loaded";
    } catch (const FontError& e) {
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
    }
    // The damaged file comes first in the list, so a usable result shows that it was passed over
    // and did not end the search with an exception.
    std::unique_ptr<Font> next = Font::LoadFirstUsable({file, Font::FindSystemFonts("DejaVuSans.ttf").at(0)});
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->HasGlyph('A'));
  }
}

TEST_F(TextTest, Utf8DecodingMarksBrokenBytes) {
  EXPECT_EQ(DecodeUtf8("a€"), (std::vector<uint32_t>{'a', 0x20AC}));
  // E2 opens a three-byte sequence. With the third byte absent, each of the two bytes present
  // gives its own U+FFFD, not one for the pair.
  EXPECT_EQ(DecodeUtf8("\xE2\x82"), (std::vector<uint32_t>{0xFFFD, 0xFFFD})) << "a cut sequence";
  EXPECT_EQ(DecodeUtf8("\xFFz"), (std::vector<uint32_t>{0xFFFD, 'z'}));
}

TEST_F(TextTest, WrapsAtSpacesAndKeepsExplicitBreaks) {
  Text* t = MakeText("one two three four\nfive", {120, 400});
  const auto& lines = t->lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.back(), "five") << "a newline always breaks";
  std::string joined;
  // Stops before the last line, which the explicit newline made. Joining the others with single
  // spaces must give back the first sentence, which shows that wrapping dropped only the spaces at
  // the breaks.
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    EXPECT_EQ(lines[i].front() != ' ' && lines[i].back() != ' ', true) << "no line starts or ends with a space: '" << lines[i] << "'";
    joined += (i ? " " : "") + lines[i];
  }
  EXPECT_EQ(joined, "one two three four");
  TextSettings measure;
  measure.font = &t->font();
  measure.fontSize = 20;
  for (const auto& l : lines) EXPECT_LE(TextLayout::PreferredWidth(l, measure), 120.0f + 1e-3f) << l;

  t->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  EXPECT_EQ(t->lines(), (std::vector<std::string>{"one two three four", "five"}));
}

TEST_F(TextTest, TruncatesLinesThatDoNotFitUnlessAllowedToOverflow) {
  Text* t = MakeText("a\nb\nc\nd", {100, 50}, 20);  // two lines of 20 px fit in 50
  EXPECT_EQ(t->lines(), (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(t->Layout().fits);
  t->SetVerticalOverflow(VerticalWrapMode::Overflow);
  EXPECT_EQ(t->lines().size(), 4u);
}

TEST_F(TextTest, AlignmentPlacesTheBlockInTheRectangle) {
  Text* t = MakeText("$1,234", {300, 100}, 20);
  // Asks for the layout again on every call, so each check sees the alignment set just before it.
  // The width is read once, as alignment moves the block without resizing it.
  auto firstPen = [&] { return t->Layout().glyphs.front().pen; };
  Rect r = t->rectTransform()->rect();
  float width = t->Layout().width;

  t->SetAlignment(TextAnchor::UpperLeft);
  EXPECT_NEAR(firstPen().x, r.xMin(), 1.0f);
  float topBaseline = firstPen().y;
  t->SetAlignment(TextAnchor::MiddleCenter);
  EXPECT_NEAR(firstPen().x, r.center().x - width / 2, 1.0f);
  // Y grows upwards here, so a block moved from the top to the middle has a smaller baseline.
  EXPECT_LT(firstPen().y, topBaseline);
  t->SetAlignment(TextAnchor::LowerRight);
  EXPECT_NEAR(firstPen().x, r.xMax() - width, 1.0f);
  EXPECT_GT(firstPen().y, r.yMin()) << "the baseline is above the bottom by the descent";
  EXPECT_LT(firstPen().y, r.yMin() + 10.0f);
}

TEST_F(TextTest, BestFitPicksTheLargestSizeThatFits) {
  Text* t = MakeText("Settings", {200, 60});
  t->SetResizeTextForBestFit(true);
  t->SetResizeTextRange(10, 80);
  int size = t->resolvedFontSize();
  // A size strictly inside 10 to 80 shows that the rectangle set it and not an end of the range.
  EXPECT_GT(size, 10);
  EXPECT_LT(size, 80);
  EXPECT_TRUE(t->Layout().fits);
  TextSettings bigger;
  bigger.font = &t->font();
  bigger.fontSize = size + 1;
  bigger.extents = t->rectTransform()->rect();
  EXPECT_FALSE(TextLayout::Layout("Settings", bigger).fits) << "one size up does not fit";
  EXPECT_EQ(t->lines(), std::vector<std::string>{"Settings"}) << "the word was not broken to fit";

  t->SetText("Pneumonoultramicroscopicsilicovolcanoconiosis");
  EXPECT_EQ(t->resolvedFontSize(), 10) << "the smallest size when none fits";
}

TEST_F(TextTest, GlyphsAreRasterisedIntoTheSharedAtlas) {
  // Other tests may have left glyphs in the shared atlas; the count of 3 below holds only from an
  // empty one.
  GlyphAtlas::Get().Clear();
  Text* t = MakeText("Hi!", {200, 60}, 24);
  UiMeshBuilder mesh;
  t->PopulateMesh(mesh);
  EXPECT_EQ(mesh.vertexCount(), 12) << "one quad per visible glyph";
  EXPECT_EQ(GlyphAtlas::Get().glyphCount(), 3u);
  const UiImage& atlas = GlyphAtlas::Get().image();
  int covered = 0;
  // Starts at byte 3 and steps by 4, so only the alpha of each pixel is looked at.
  for (size_t i = 3; i < atlas.rgba.size(); i += 4) covered += atlas.rgba[i] > 128;
  EXPECT_GT(covered, 50) << "the glyph bitmaps are in the atlas";
  mesh.Clear();
  t->PopulateMesh(mesh);
  EXPECT_EQ(GlyphAtlas::Get().glyphCount(), 3u) << "glyphs are rasterised once";
}

TEST_F(TextTest, PreferredSizesMeasureTheText) {
  Text* t = MakeText("wide words here", {1000, 100}, 20);
  float w = t->preferredWidth();
  EXPECT_GT(w, 100.0f);
  // The extra pixel keeps rounding from wrapping the text at its own preferred width, while half
  // that width forces at least a second line.
  float oneLine = t->preferredHeight(w + 1);
  float wrapped = t->preferredHeight(w / 2);
  EXPECT_GT(wrapped, oneLine * 1.5f);
}

}  // namespace
