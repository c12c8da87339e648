#pragma once
// Colour helpers: HSV to RGB, and HTML colour text with its table of colour names.

#include <optional>
#include <string_view>
#include <vector>

#include "engine/base/math.h"

namespace Engine::Colors {

/// Hue, saturation and value in 0..1 (hue wraps around); alpha 1.
Color HSVToRGB(float h, float s, float v);
/// The colour of a name of the table ("red", "cyan", "grey", ... lower case); none otherwise.
std::optional<Color> Named(std::string_view name);
/// "#RGB", "#RRGGBB", "#RGBA", "#RRGGBBAA" or a colour name of the table. Never throws;
/// text longer than MAX_HTML_COLOR_LENGTH is refused without being read.
std::optional<Color> ParseHtml(std::string_view text);
inline constexpr size_t MAX_HTML_COLOR_LENGTH = 32;

}  // namespace Engine::Colors

namespace Engine {

struct GradientColorKey {
  Color color;
  float time = 0.0f;  // 0..1
};

/// Colours along 0..1, blended linearly between keys (kept in time order).
class Gradient {
 public:
  Gradient() = default;
  explicit Gradient(std::vector<GradientColorKey> keys);
  /// From `start` at 0 to `end` at 1.
  static Gradient Between(Color start, Color end) { return Gradient({{start, 0.0f}, {end, 1.0f}}); }
  /// White without keys; the first key's colour before it, the last one's after it.
  Color Evaluate(float t) const;
  const std::vector<GradientColorKey>& keys() const { return m_keys; }

 private:
  std::vector<GradientColorKey> m_keys;
};

}  // namespace Engine
