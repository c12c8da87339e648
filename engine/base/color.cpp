/*
 * Makes colours from hue, saturation and value or from text, and blends them along a gradient.
 * ParseHtml decodes the '#' forms itself and hands other text to Named, which compares it with the
 * NAMES table; text that fits neither gives an empty optional. Gradient sorts its keys once, in
 * the constructor, and Evaluate relies on that order for its binary search.
 */
#include "engine/base/color.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace Engine::Colors {

namespace {

constexpr std::array<std::pair<std::string_view, Color>, 23> NAMES{{
    {"red", {1, 0, 0, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"blue", {0, 0, 1, 1}},
    {"darkblue", {0, 0, 160.0f / 255, 1}},
    {"lightblue", {173.0f / 255, 216.0f / 255, 230.0f / 255, 1}},
    {"purple", {128.0f / 255, 0, 128.0f / 255, 1}},
    {"yellow", {1, 1, 0, 1}},
    {"lime", {0, 1, 0, 1}},
    {"fuchsia", {1, 0, 1, 1}},
    {"white", {1, 1, 1, 1}},
    {"silver", {192.0f / 255, 192.0f / 255, 192.0f / 255, 1}},
    {"grey", {128.0f / 255, 128.0f / 255, 128.0f / 255, 1}},
    {"gray", {128.0f / 255, 128.0f / 255, 128.0f / 255, 1}},
    {"black", {0, 0, 0, 1}},
    {"orange", {1, 165.0f / 255, 0, 1}},
    {"brown", {165.0f / 255, 42.0f / 255, 42.0f / 255, 1}},
    {"maroon", {128.0f / 255, 0, 0, 1}},
    {"green", {0, 128.0f / 255, 0, 1}},
    {"olive", {128.0f / 255, 128.0f / 255, 0, 1}},
    {"navy", {0, 0, 128.0f / 255, 1}},
    {"teal", {0, 128.0f / 255, 128.0f / 255, 1}},
    {"aqua", {0, 1, 1, 1}},
    {"magenta", {1, 0, 1, 1}},
}};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Color HSVToRGB(float h, float s, float v) {
  // An infinite or NaN hue would make the cast to int below undefined.
  if (!std::isfinite(h)) h = 0.0f;
  s = Mathf::Clamp01(s);
  v = Mathf::Clamp01(v);
  float sector = (h - std::floor(h)) * 6.0f;
  // A tiny negative hue such as -1e-9 rounds to 1 after the wrap, so sector is 6; the remainder
  // brings that back to case 0, red.
  int i = static_cast<int>(sector) % 6;
  float f = sector - static_cast<float>(static_cast<int>(sector));
  float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
  // For h 0.5 with s and v at 1, sector is 3, f and p are 0 and q is 1, so case 3 gives cyan.
  switch (i) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
  }
}

std::optional<Color> Named(std::string_view name) {
  for (const auto& [n, c] : NAMES)
    if (n == name) return c;
  return std::nullopt;
}

std::optional<Color> ParseHtml(std::string_view text) {
  if (text.empty() || text.size() > MAX_HTML_COLOR_LENGTH) return std::nullopt;
  if (text[0] != '#') return Named(text);
  std::string_view hex = text.substr(1);
  size_t n = hex.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
  bool shortForm = n <= 4;
  size_t channels = shortForm ? n : n / 2;
  float v[4] = {0, 0, 0, 1};
  for (size_t c = 0; c < channels; ++c) {
    // The short form reads one digit twice, so "#F80" means FF, 88, 00. Alpha stays 1 without a
    // fourth channel.
    int hi = HexDigit(hex[shortForm ? c : 2 * c]);
    int lo = HexDigit(hex[shortForm ? c : 2 * c + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    v[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color(v[0], v[1], v[2], v[3]);
}

}  // namespace Engine::Colors

namespace Engine {

Gradient::Gradient(std::vector<GradientColorKey> keys) : m_keys(std::move(keys)) {
  // NaN times must go before the sort, since they break the ordering it needs.
  std::erase_if(m_keys, [](const GradientColorKey& k) { return !std::isfinite(k.time); });
  std::stable_sort(m_keys.begin(), m_keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
}

Color Gradient::Evaluate(float t) const {
  if (m_keys.empty()) return Color::white();
  if (!(t > m_keys.front().time)) return m_keys.front().color;
  if (t >= m_keys.back().time) return m_keys.back().color;
  // At a time shared by several inner keys the search passes them all, so the colour jumps there
  // to the last of them.
  auto hi = std::upper_bound(m_keys.begin(), m_keys.end(), t, [](float v, const GradientColorKey& k) { return v < k.time; });
  auto lo = hi - 1;
  float span = hi->time - lo->time;
  float f = span > 0.0f ? (t - lo->time) / span : 1.0f;
  return Color::Lerp(lo->color, hi->color, f);
}

}  // namespace Engine
