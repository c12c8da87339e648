#pragma once
// The frame profiler on screen: one row a lane (the frame, each pass, the loop's phases, the
// profiler itself) with its mean over the last seconds in milliseconds and a strip of bars, one
// bar for every few frames, newest on the right; a bar of a full row is 1/60 s, and a bar that
// would be taller turns red. On a canvas of its own above the game's, never taking a press.
// F4 toggles it in a window; shown, it keeps the profiler recording.

#include <vector>

#include "engine/object/behaviour.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace TQTools {

/// Keeps the overlay's rows in step with the profiler's lanes.
class ProfilerPanel : public Engine::Behaviour {
 public:
  static constexpr int BARS = 30;
  static constexpr int FRAMES_PER_BAR = 6;
  static constexpr float ROW_HEIGHT = 20.0f;
  static constexpr float FULL_ROW_MS = 1000.0f / 60.0f;

  void Update() override;
  /// The rows built so far, one a lane.
  int rows() const { return static_cast<int>(m_rows.size()); }
  /// The label of a row ("scene  1.23 ms").
  const std::string& RowText(int row) const;

 private:
  struct Row {
    Engine::Ref<Engine::Text> label;
    std::vector<Engine::Ref<Engine::Image>> bars;
  };
  void AddRow();

  std::vector<Row> m_rows;
  int m_framesSinceRefresh = 0;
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
