#pragma once
// The reload errors over the game: a red panel at the top of the screen with one line a
// problem ("shaders/UI/Default.glsl:12: error: ..."), hidden while there is none.

#include <string>
#include <vector>

#include "engine/object/behaviour.h"
#include "engine/ui/text.h"

namespace TQTools {

class ErrorPanel : public Engine::Behaviour {
 public:
  /// Above the notices, below the frame counter and the profiler.
  static constexpr int SORTING_ORDER = 29500;

  /// Shows the lines, or hides the panel when there are none; builds the panel on first use.
  static void Show(const std::vector<std::string>& lines);
  /// The text shown, empty while hidden.
  static std::string Shown();

 private:
  static ErrorPanel* Get();
  Engine::Ref<Engine::GameObject> m_panel;
  Engine::Ref<Engine::Text> m_text;
};

}  // namespace TQTools
