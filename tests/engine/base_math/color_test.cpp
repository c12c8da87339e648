// HSV to RGB, HTML colour text with names, gradients.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/color.h"

namespace {

using Engine::Color;

// The tolerance lets the tables use rounded values, such as 0.502 for 128 / 255.
void ExpectColor(Color a, Color b, const std::string& what) {
  EXPECT_NEAR(a.r, b.r, 1e-3f) << what;
  EXPECT_NEAR(a.g, b.g, 1e-3f) << what;
  EXPECT_NEAR(a.b, b.b, 1e-3f) << what;
  EXPECT_NEAR(a.a, b.a, 1e-3f) << what;
}

TEST(HSVToRGB, PrimariesGreyAndHueWrap) {
  struct Case { float h, s, v; Color rgb; };
  // Hue is a fraction of a full turn, so 1 comes back to red and -1/3 wraps to 2/3, blue. With a
  // saturation of 0 the hue has no effect and each channel equals the value.
  for (Case c : {Case{0, 1, 1, {1, 0, 0, 1}}, Case{1.0f / 3, 1, 1, {0, 1, 0, 1}}, Case{2.0f / 3, 1, 1, {0, 0, 1, 1}},
                 Case{1, 1, 1, {1, 0, 0, 1}}, Case{0.5f, 0, 0.4f, {0.4f, 0.4f, 0.4f, 1}}, Case{1.0f / 6, 1, 0.5f, {0.5f, 0.5f, 0, 1}},
                 Case{-1.0f / 3, 1, 1, {0, 0, 1, 1}}})
    ExpectColor(Engine::Colors::HSVToRGB(c.h, c.s, c.v), c.rgb, "h " + std::to_string(c.h));
}

TEST(ParseHtml, AcceptsTheFourHexFormsAndNames) {
  struct Case { const char* text; Color want; };
  // A short form doubles each digit, so the 8 in "#f008" means 0x88, or 136 / 255. Without alpha
  // digits the colour is opaque.
  for (Case c : {Case{"#F00", {1, 0, 0, 1}}, Case{"#f008", {1, 0, 0, 0x88 / 255.0f}}, Case{"#00FF00", {0, 1, 0, 1}},
                 Case{"#0000FF80", {0, 0, 1, 0x80 / 255.0f}}, Case{"red", {1, 0, 0, 1}}, Case{"grey", {0.502f, 0.502f, 0.502f, 1}},
                 Case{"lightblue", {173 / 255.0f, 216 / 255.0f, 230 / 255.0f, 1}}}) {
    auto got = Engine::Colors::ParseHtml(c.text);
    ASSERT_TRUE(got) << c.text;
    ExpectColor(*got, c.want, c.text);
  }
}

TEST(ParseHtml, RefusesMalformedTextWithoutThrowing) {
  std::string huge(1 << 20, 'F');
  // Names are matched by case, so "Red" fails although "red" is known, and hex digits need their
  // '#'. The megabyte strings must be refused like any other wrong length.
  for (const std::string& bad : std::vector<std::string>{"", "#", "#12", "#12345", "#1234567", "#GG0000", "F00", "Red", "nocolour", "#FF 000", "#" + huge, huge})
    EXPECT_FALSE(Engine::Colors::ParseHtml(bad)) << bad.substr(0, 20);
  Color kept{0.1f, 0.2f, 0.3f, 0.4f};
  EXPECT_FALSE(Color::TryParseHtml("#zz", kept));
  EXPECT_EQ(kept, Color(0.1f, 0.2f, 0.3f, 0.4f)) << "a failed parse leaves the colour alone";
}

TEST(GradientTest, BlendsBetweenKeysAndHoldsTheEnds) {
  // The keys are out of order on purpose: they must be blended by time, red at 0, green at 0.5 and
  // blue at 1. At 0.25, halfway from red to green, each gives 0.5.
  Engine::Gradient g({{{0, 0, 1, 1}, 1.0f}, {{1, 0, 0, 1}, 0.0f}, {{0, 1, 0, 1}, 0.5f}});
  ExpectColor(g.Evaluate(-1.0f), {1, 0, 0, 1}, "before the first key");
  ExpectColor(g.Evaluate(0.25f), {0.5f, 0.5f, 0, 1}, "between red and green");
  ExpectColor(g.Evaluate(0.75f), {0, 0.5f, 0.5f, 1}, "between green and blue");
  ExpectColor(g.Evaluate(2.0f), {0, 0, 1, 1}, "after the last key");
  ExpectColor(Engine::Gradient().Evaluate(0.3f), Color::white(), "no keys");
}

}  // namespace
