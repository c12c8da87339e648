#pragma once
// The inspector over the game: a panel on the lower half of the screen, on a canvas of its own
// above every other, with the loaded scenes' objects as a tree on the left (active ones marked
// green, inactive ones dimmed) and the selected object's components and fields on the right,
// read afresh every frame. While it is shown it holds the input (Input::SetCaptured): the game
// gets no pointer and no keys. F2 toggles it in a window.
//
// Keys: Up/Down move the selection, Tab swaps tree and fields; in the tree Right unfolds (or steps
// in) and Left folds (or steps out); in the fields Left/Right change a number by a step (Shift:
// ten) or flip a switch. Mouse: a click selects a row (on a tree row's marker it also folds or
// unfolds it), a horizontal drag on a number changes it.

#include <string>
#include <vector>

#include "devtools/inspector/InspectorModel.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace TQTools {

/// The panel: its backdrop, selection bars and activity marks as one mesh, the rows as texts.
class InspectorPanel : public Engine::Graphic {
 public:
  static constexpr float ROW_HEIGHT = 18.0f;
  static constexpr float MARGIN = 6.0f;
  static constexpr float INDENT = 12.0f;
  /// The share of the panel's width the tree takes, and of the fields' width a field's name.
  static constexpr float TREE_SHARE = 0.42f;
  static constexpr float NAME_SHARE = 0.55f;
  /// A held arrow repeats after this long, this often (real seconds).
  static constexpr float REPEAT_DELAY = 0.35f;
  static constexpr float REPEAT_EVERY = 0.06f;

  InspectorModel& model() { return m_model; }
  const InspectorModel& model() const { return m_model; }
  /// The rows each pane shows at the panel's present height.
  int visibleRows() const;
  /// What the tree's and the fields' rows read now (tests and screenshots).
  std::string TreeText(int visibleRow) const;
  std::string FieldText(int visibleRow) const;

  void Update() override;
  void OnDestroy() override;
  void PopulateMesh(Engine::UiMeshBuilder& mesh) override;

 private:
  struct FieldLine {
    Engine::Ref<Engine::Text> name, value;
  };
  void HandleKeys();
  void HandlePointer();
  void ShowRows();
  Engine::Text* AddText(const std::string& name, int fontSize);
  Engine::Text* TreeLine(int visibleRow);
  FieldLine& FieldLineAt(int visibleRow);
  /// The panel's rectangle in screen pixels.
  Engine::Rect ScreenRect() const;

  InspectorModel m_model;
  std::vector<Engine::Ref<Engine::Text>> m_treeLines;
  std::vector<FieldLine> m_fieldLines;
  Engine::Ref<Engine::Text> m_title, m_status;
  int m_treeTop = 0, m_fieldTop = 0;
  bool m_dragging = false;
  float m_dragX = 0.0f;
  Engine::KeyCode m_heldKey = Engine::KeyCode::None;
  float m_heldFor = 0.0f;
};

class InspectorOverlay {
 public:
  /// Above the frame counter's and the profiler's canvases.
  static constexpr int SORTING_ORDER = 30002;

  /// Shows the overlay (taking the input) or hides it (giving it back); true when now shown.
  static bool Toggle();
  static bool IsShown();
  /// The panel while shown, else null.
  static InspectorPanel* Panel();
};

}  // namespace TQTools
