#pragma once
// The frame profiler on screen: one row a lane (the frame, each pass, the loop's phases, the
// profiler itself) with its mean over the last seconds in milliseconds and a strip of bars, one
// bar for every few frames, newest on the right; a bar of a full row is 1/60 s, and a bar that
// would be a quarter taller turns red. On a canvas of its own above the game's, never taking a press.
// F4 toggles it in a window; shown, it keeps the profiler recording.

#include <array>
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace TQTools {

/// The overlay's panel: a backdrop behind the labels and every lane's bars, drawn as one mesh, and beside each row
/// a text of the lane's name and mean. Both change once a bar's worth of frames has passed.
class ProfilerPanel : public Engine::Graphic {
 public:
  static constexpr int BARS = 30;
  static constexpr int FRAMES_PER_BAR = 6;
  static constexpr float ROW_HEIGHT = 20.0f;
  static constexpr float LABEL_WIDTH = 210.0f;
  static constexpr float BAR_PITCH = 10.0f;
  static constexpr float FULL_ROW_MS = 1000.0f / 60.0f;

  void Update() override;
  void PopulateMesh(Engine::UiMeshBuilder& mesh) override;
  /// The rows shown, one a lane.
  int rows() const { return static_cast<int>(m_bars.size()); }
  /// The label of a row ("scene  1.23 ms").
  std::string RowText(int row) const;

 private:
  void Refresh();
  Engine::Text* AddLabel(int row);

  std::vector<std::array<float, BARS>> m_bars;  // milliseconds of each bar, a row a lane
  std::vector<std::string> m_lines;
  std::vector<Engine::Ref<Engine::Text>> m_labels;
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
