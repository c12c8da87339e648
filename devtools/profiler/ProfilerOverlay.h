#pragma once
// The frame profiler on screen: one row a lane (the frame, each pass, the loop's phases, the
// profiler itself) with its mean over the last seconds in milliseconds and a strip of bars, one
// bar for every few frames, newest on the right; a bar of a full row is 1/60 s, and a bar that
// would be a quarter taller turns red. On a canvas of its own above the game's, never taking a press.
// What it draws is kept small, since on a CPU rasterizer the overlay's cost is what it draws.
// F4 toggles it in a window; shown, it keeps the profiler recording.

#include <array>
#include <string>
#include <vector>

#include "engine/ui/graphic.h"

namespace TQTools {

/// The lanes' names and means on a dark backdrop, set into an image of their own when the figures
/// change, so that a frame draws them as one small quad: on a CPU rasterizer every glyph drawn as
/// a quad of its own, and every pixel blended, costs each frame.
class ProfilerLabels : public Engine::Graphic {
 public:
  static constexpr int FONT_SIZE = 11;
  static constexpr float PADDING = 3.0f;

  /// Sets the lines, a row each from the top, and sizes the rectangle to the longest.
  void Show(const std::vector<std::string>& lines);
  const Engine::UiImage* mainTexture() const override { return &m_image; }
  void PopulateMesh(Engine::UiMeshBuilder& mesh) override;

 private:
  void Stamp(const std::string& line, int width, int rowBottom);
  Engine::UiImage m_image;
  Engine::Vector2 m_shown;  // the part of the image the labels take, from its lower left corner
};

/// The overlay's panel: every lane's bars and a faint baseline under them, drawn as one mesh, and
/// beside them the labels. Both change once a bar's worth of frames has passed.
class ProfilerPanel : public Engine::Graphic {
 public:
  static constexpr int BARS = 30;
  static constexpr int FRAMES_PER_BAR = 6;
  static constexpr float ROW_HEIGHT = 13.0f;
  static constexpr float MARGIN = 4.0f;
  /// Where the bars start, right of the widest label.
  static constexpr float LABEL_WIDTH = 170.0f;
  static constexpr float BAR_PITCH = 4.0f;
  static constexpr float BAR_WIDTH = 3.0f;
  static constexpr float FULL_ROW_MS = 1000.0f / 60.0f;

  void Awake() override;
  void Update() override;
  void PopulateMesh(Engine::UiMeshBuilder& mesh) override;
  /// The rows shown, one a lane.
  int rows() const { return static_cast<int>(m_bars.size()); }
  /// The label of a row ("scene  1.23 ms").
  std::string RowText(int row) const;

 private:
  void Refresh();

  std::vector<std::array<float, BARS>> m_bars;  // milliseconds of each bar, a row a lane
  std::vector<std::string> m_lines;
  Engine::Ref<ProfilerLabels> m_labels;
  int m_framesSinceRefresh = FRAMES_PER_BAR - 1;  // the first update fills the panel
};

class ProfilerOverlay {
 public:
  /// Above the frame counter's canvas.
  static constexpr int SORTING_ORDER = 30001;

  /// Shows the overlay (starting the profiler when it is not running) or hides it (stopping the
  /// profiler when the overlay started it); true when it is now shown.
  static bool Toggle();
  static bool IsShown();
  /// The panel while shown, else null.
  static ProfilerPanel* Panel();
};

}  // namespace TQTools
