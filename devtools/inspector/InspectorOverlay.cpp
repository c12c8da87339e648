/*
 * Draws the inspector as one mesh plus reusable text objects, and feeds it keys and mouse. Toggle
 * builds the canvas, keeps its own objects out of the tree and captures the input; destroying the
 * panel releases the input again. While shown, each Update refreshes the model, applies keys and
 * pointer, then writes the rows. ShowRows stores the first visible row of each pane, and both the
 * pointer code and PopulateMesh use those offsets to match screen rows with model rows.
 */
#include "devtools/inspector/InspectorOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/base/time.h"
#include "engine/input/input.h"
#include "engine/object/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"

namespace TQTools {

namespace {

using Engine::Color;
using Engine::KeyCode;

constexpr float HEIGHT_SHARE = 0.5f;  // the lower half of the screen
constexpr int FONT_SIZE = 13;
constexpr Color BACKDROP{0.05f, 0.06f, 0.09f, 0.93f};
constexpr Color TITLE_BAR{0.16f, 0.2f, 0.3f, 1.0f};
constexpr Color RULE{0.35f, 0.4f, 0.5f, 1.0f};
// The pane with the keys shows its selection in the focused colour; the other pane's selection
// stays visible in the duller one.
constexpr Color SELECTION_FOCUSED{0.2f, 0.42f, 0.8f, 0.95f};
constexpr Color SELECTION{0.25f, 0.28f, 0.36f, 0.95f};
constexpr Color ACTIVE_MARK{0.35f, 0.9f, 0.4f, 1.0f};
constexpr Color TEXT{0.95f, 0.95f, 0.95f, 1.0f};
constexpr Color DIMMED{0.55f, 0.56f, 0.6f, 1.0f};
constexpr Color HEADING{1.0f, 0.82f, 0.4f, 1.0f};
constexpr Color EDITABLE{0.6f, 0.85f, 1.0f, 1.0f};
constexpr Color REFUSED{1.0f, 0.45f, 0.4f, 1.0f};
constexpr float MARK_SIZE = 6.0f;

// The single reference behind the overlay: Toggle sets and clears it, while IsShown and Panel
// judge by it whether the overlay exists.
Engine::Ref<Engine::GameObject>& Root() {
  static Engine::Ref<Engine::GameObject> root;
  return root;
}

// Puts a text at (x, -yDown) from the panel's top-left corner, `width` wide, one row high.
void Place(Engine::Text* text, float x, float yDown, float width) {
  // The cast holds because AddText creates its objects with a RectTransform.
  auto* rect = static_cast<Engine::RectTransform*>(text->transform());
  const Engine::Vector2 size{std::max(width, 0.0f), InspectorPanel::ROW_HEIGHT}, at{x, -yDown};
  // This runs for each filled row on each frame, so the setters are called only when a value
  // really differs.
  if (rect->sizeDelta() != size) rect->SetSizeDelta(size);
  if (rect->anchoredPosition() != at) rect->SetAnchoredPosition(at);
}

// Also blanks a line: an unused row gets an empty string and its text object stays in place for
// later use.
void Show(Engine::Text* text, const std::string& line, Color colour) {
  if (text->text() != line) text->SetText(line);
  if (text->color() != colour) text->SetColor(colour);
}

Engine::GameObject* Build() {
  using namespace Engine;
  GameObject* root = GameObject::CreateWith<RectTransform>("InspectorCanvas");
  root->AddComponent<Canvas>()->SetSortingOrder(InspectorOverlay::SORTING_ORDER);
  GameObject* panel = GameObject::CreateWith<RectTransform>("InspectorPanel", root->transform());
  auto* rect = static_cast<RectTransform*>(panel->transform());
  // Anchoring to a share of the parent with a zero size delta ties the panel to the screen: it
  // spans the full width and, at a height of 1080, is 540 high.
  rect->SetAnchors({0.0f, 0.0f}, {1.0f, HEIGHT_SHARE});
  rect->SetPivot({0.0f, 0.0f});
  rect->SetSizeDelta({0.0f, 0.0f});
  rect->SetAnchoredPosition({0.0f, 0.0f});
  // HandlePointer does its own hit testing from the raw mouse position, so the panel needs no
  // raycasts.
  panel->AddComponent<InspectorPanel>()->SetRaycastTarget(false);
  // Keeps the overlay, its selection and its unfolded rows alive when the game loads another
  // scene.
  SceneManager::DontDestroyOnLoad(root);
  return root;
}

}  // namespace

Engine::Text* InspectorPanel::AddText(const std::string& name, int fontSize) {
  using namespace Engine;
  GameObject* go = GameObject::CreateWith<RectTransform>(name, transform());
  auto* rect = static_cast<RectTransform*>(go->transform());
  // Anchor and pivot both sit at the top-left corner, which is what Place's (x, -yDown) positions
  // count on.
  rect->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
  rect->SetPivot({0.0f, 1.0f});
  auto* text = go->AddComponent<Text>();
  text->SetFontSize(fontSize);
  text->SetAlignment(TextAnchor::MiddleLeft);
  // A long label runs on in its own row instead of wrapping into the rows below.
  text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  text->SetRaycastTarget(false);
  return text;
}

// Lines are created on demand and kept when the panel gets smaller. The index must not be
// negative.
Engine::Text* InspectorPanel::TreeLine(int visibleRow) {
  while (static_cast<int>(m_treeLines.size()) <= visibleRow) m_treeLines.emplace_back(AddText("InspectorTreeRow", FONT_SIZE));
  return m_treeLines[static_cast<size_t>(visibleRow)].get();
}

// The reference points into the vector, so it holds only until a later call adds a line.
InspectorPanel::FieldLine& InspectorPanel::FieldLineAt(int visibleRow) {
  while (static_cast<int>(m_fieldLines.size()) <= visibleRow)
    m_fieldLines.push_back({Engine::Ref<Engine::Text>(AddText("InspectorFieldName", FONT_SIZE)),
                            Engine::Ref<Engine::Text>(AddText("InspectorFieldValue", FONT_SIZE))});
  return m_fieldLines[static_cast<size_t>(visibleRow)];
}

int InspectorPanel::visibleRows() const {
  const Engine::RectTransform* rt = rectTransform();
  if (!rt) return 0;
  // A partly fitting row is cut off by the cast: at a height of 540, (540 - 12) / 18 gives 29,
  // less two is 27. A very low panel would go negative and is held at zero.
  return std::max(0, static_cast<int>((rt->rect().height - 2 * MARGIN) / ROW_HEIGHT) - 2);  // less the title and the status
}

Engine::Rect InspectorPanel::ScreenRect() const {
  Engine::Vector3 corners[4];
  rectTransform()->GetWorldCorners(corners);
  // Corners 0 and 2 are taken as opposite ones, lower left and upper right.
  return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

std::string InspectorPanel::TreeText(int visibleRow) const {
  return visibleRow < static_cast<int>(m_treeLines.size()) && m_treeLines[static_cast<size_t>(visibleRow)]
             ? m_treeLines[static_cast<size_t>(visibleRow)]->text()
             : std::string();
}

std::string InspectorPanel::FieldText(int visibleRow) const {
  if (visibleRow >= static_cast<int>(m_fieldLines.size())) return {};
  const FieldLine& line = m_fieldLines[static_cast<size_t>(visibleRow)];
  // The separating space is there even when the value is empty, so a heading's text ends in a
  // space and a blanked row reads as one space.
  return line.name && line.value ? line.name->text() + " " + line.value->text() : std::string();
}

void InspectorPanel::Update() {
  Graphic::Update();
  // Comes first because the key and pointer code index into the rows that are read here.
  m_model.Refresh();
  HandleKeys();
  HandlePointer();
  ShowRows();
}

void InspectorPanel::OnDestroy() {
  // Done here rather than in Toggle, so the input is given back however the panel comes to be
  // destroyed.
  Engine::Input::SetCaptured(false);
  Graphic::OnDestroy();
}

void InspectorPanel::HandleKeys() {
  using Engine::Input;
  // The overlay itself holds the capture, so it reads the keys through Raw.
  const bool shift = Input::Raw::GetKey(KeyCode::LeftShift) || Input::Raw::GetKey(KeyCode::RightShift);
  for (KeyCode key : {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::Tab}) {
    if (!Input::Raw::GetKeyDown(key)) continue;
    m_model.HandleKey(key, shift);
    // When several keys go down in one frame all of them act, but the last in the list's order is
    // the one that repeats.
    m_heldKey = key;
    m_heldFor = 0.0f;
  }
  // A held arrow repeats, as in a text field.
  if (m_heldKey == KeyCode::None || m_heldKey == KeyCode::Tab || !Input::Raw::GetKey(m_heldKey)) {
    // Tab acts once per press, as repeating would flip the panes to and fro. Once the held key is
    // let go, another key still down does not take over until it is pressed again.
    m_heldKey = KeyCode::None;
    return;
  }
  const float before = m_heldFor;
  m_heldFor += Engine::Time::unscaledDeltaTime();
  // Counts the repeats due after a given time: none before 0.35 s, one at 0.35 s, three at 0.48 s.
  // Taking the difference between two frames sends each repeat once, and a slow frame going from
  // 0.33 s to 0.48 s sends all three.
  auto repeats = [](float held) { return held < REPEAT_DELAY ? 0 : 1 + static_cast<int>((held - REPEAT_DELAY) / REPEAT_EVERY); };
  for (int n = repeats(m_heldFor) - repeats(before); n > 0; --n) m_model.HandleKey(m_heldKey, shift);
}

void InspectorPanel::HandlePointer() {
  using Engine::Input;
  const Engine::Vector2 at = Input::Raw::mousePosition();
  // Handled before the hit test, so a drag goes on when the pointer leaves the panel.
  if (m_dragging) {
    if (!Input::Raw::GetMouseButton(0)) {
      m_dragging = false;
      m_model.EndDrag();
      return;
    }
    m_model.Drag(at.x - m_dragX);
    m_dragX = at.x;
    return;
  }
  if (!Input::Raw::GetMouseButtonDown(0)) return;
  const Engine::Rect r = ScreenRect();
  if (!r.Contains(at)) return;
  // Screen y grows upwards. With the panel's top at 540 and the pointer at 480, this is 540 - 6 -
  // 18 - 480 = 36, which is visible row 2.
  const float down = r.yMax() - MARGIN - ROW_HEIGHT - at.y;  // below the title
  // Must precede the cast, which rounds towards zero and would turn a click on the title into row
  // 0.
  if (down < 0.0f) return;
  const int visibleRow = static_cast<int>(down / ROW_HEIGHT);
  if (visibleRow >= visibleRows()) return;
  const float treeRight = r.xMin() + r.width * TREE_SHARE;
  if (at.x < treeRight) {
    const int row = m_treeTop + visibleRow;
    if (row >= static_cast<int>(m_model.tree().size())) return;
    // The marker's area reaches from the panel's left edge to the end of the marker's indent: 6 +
    // 12 * 3 = 42 pixels for a row at depth 2.
    const float markerRight = r.xMin() + MARGIN + INDENT * static_cast<float>(m_model.tree()[static_cast<size_t>(row)].depth + 1);
    m_model.SelectTreeRow(row);
    if (at.x < markerRight) m_model.ToggleTreeRow(row);
    return;
  }
  m_model.SelectFieldRow(m_fieldTop + visibleRow);
  // Asked after the selection, because selecting a field is what moves the keys to the fields
  // pane.
  m_dragging = m_model.pane() == InspectorModel::Pane::Fields;
  m_dragX = at.x;
}

void InspectorPanel::ShowRows() {
  const Engine::RectTransform* rt = rectTransform();
  if (!rt) return;
  const float width = rt->rect().width;
  const float treeWidth = width * TREE_SHARE;
  const float fieldsWidth = width - treeWidth - 2 * MARGIN;
  const int rows = visibleRows();
  // Asked after the input was handled, so a selection that has just moved is already in view when
  // the rows are written.
  m_treeTop = m_model.ScrollTree(rows);
  m_fieldTop = m_model.ScrollFields(rows);

  if (!m_title) m_title = Engine::Ref<Engine::Text>(AddText("InspectorTitle", FONT_SIZE));
  Place(m_title.get(), MARGIN, MARGIN, width - 2 * MARGIN);
  Engine::GameObject* selected = m_model.selected();
  Show(m_title.get(), "Inspector" + (selected ? "  " + selected->name() : std::string()) + "   (F2 closes, Tab: tree/fields)", TEXT);

  const auto& tree = m_model.tree();
  for (int i = 0; i < std::max(rows, static_cast<int>(m_treeLines.size())); ++i) {
    Engine::Text* line = TreeLine(i);
    const int row = m_treeTop + i;
    if (i >= rows || row >= static_cast<int>(tree.size())) {
      Show(line, "", TEXT);
      continue;
    }
    const InspectorModel::TreeRow& r = tree[static_cast<size_t>(row)];
    // Deep nesting can push x past the tree's width; Place then holds the line's width at zero.
    const float x = MARGIN + INDENT * static_cast<float>(r.depth);
    Place(line, x, MARGIN + ROW_HEIGHT * static_cast<float>(i + 1), treeWidth - x);
    const std::string marker = !r.hasChildren ? "   " : r.expanded ? "-  " : "+  ";
    Show(line, marker + r.label, r.object ? (r.active ? TEXT : DIMMED) : HEADING);
  }

  const auto& fields = m_model.fields();
  // For a width of 1000 the tree takes 420 and the fields 568, so names start at 426 and values at
  // 738.4, ending one margin before the right edge.
  const float nameX = treeWidth + MARGIN, valueX = nameX + fieldsWidth * NAME_SHARE;
  for (int i = 0; i < std::max(rows, static_cast<int>(m_fieldLines.size())); ++i) {
    FieldLine& line = FieldLineAt(i);
    const int row = m_fieldTop + i;
    if (i >= rows || row >= static_cast<int>(fields.size())) {
      const bool hint = i == 0 && fields.empty() && !selected;
      if (hint) Place(line.name.get(), nameX, MARGIN + ROW_HEIGHT, fieldsWidth);
      Show(line.name.get(), hint ? "A scene: its objects have the fields" : "", DIMMED);
      Show(line.value.get(), "", TEXT);
      continue;
    }
    const InspectorModel::FieldRow& f = fields[static_cast<size_t>(row)];
    const float y = MARGIN + ROW_HEIGHT * static_cast<float>(i + 1);
    if (!f.field) {
      Place(line.name.get(), nameX, y, fieldsWidth);
      Show(line.name.get(), f.label + (f.enabled ? "" : "  (disabled)"), HEADING);
      Show(line.value.get(), "", TEXT);
      continue;
    }
    // The name's width shrinks by its indent, so it still ends where the value starts.
    Place(line.name.get(), nameX + INDENT, y, fieldsWidth * NAME_SHARE - INDENT);
    Place(line.value.get(), valueX, y, fieldsWidth * (1.0f - NAME_SHARE));
    Show(line.name.get(), f.label, TEXT);
    Show(line.value.get(), InspectorModel::ValueText(f.value), f.editable ? EDITABLE : DIMMED);
  }

  if (!m_status) m_status = Engine::Ref<Engine::Text>(AddText("InspectorStatus", FONT_SIZE));
  // Measured from the bottom edge. At a height of 540 it starts at 516, below the last of 27 rows,
  // which ends at 510.
  Place(m_status.get(), MARGIN, rt->rect().height - MARGIN - ROW_HEIGHT, width - 2 * MARGIN);
  Show(m_status.get(), m_model.status(), m_model.statusIsError() ? REFUSED : EDITABLE);
}

// Works in the panel's local rectangle, y upwards, and adds the quads back to front: backdrop,
// title bar, rule, selection bars, marks. The row positions must agree with those ShowRows gives
// the texts.
void InspectorPanel::PopulateMesh(Engine::UiMeshBuilder& mesh) {
  const Engine::RectTransform* rt = rectTransform();
  if (!rt) return;
  const Engine::Rect r = rt->rect();
  const Engine::Vector2 white = Engine::UiWhiteUV();
  auto band = [&](float x0, float x1, int visibleRow, Color colour) {
    const float top = r.yMax() - MARGIN - ROW_HEIGHT * static_cast<float>(visibleRow + 1);
    mesh.AddQuad({x0, top - ROW_HEIGHT}, {x1, top}, colour, white, white);
  };
  mesh.AddQuad({r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}, BACKDROP, white, white);
  mesh.AddQuad({r.xMin(), r.yMax() - MARGIN - ROW_HEIGHT}, {r.xMax(), r.yMax()}, TITLE_BAR, white, white);
  const float split = r.xMin() + r.width * TREE_SHARE;
  mesh.AddQuad({split, r.yMin()}, {split + 1.0f, r.yMax() - MARGIN - ROW_HEIGHT}, RULE, white, white);

  const int rows = visibleRows();
  const bool inTree = m_model.pane() == InspectorModel::Pane::Tree;
  // No selection is -1 and stays negative after the subtraction, so it draws no bar, nor does a
  // row scrolled out of view.
  const int treeRow = m_model.treeSelection() - m_treeTop, fieldRow = m_model.fieldSelection() - m_fieldTop;
  if (treeRow >= 0 && treeRow < rows) band(r.xMin(), split, treeRow, inTree ? SELECTION_FOCUSED : SELECTION);
  if (m_model.fieldSelection() >= 0 && fieldRow >= 0 && fieldRow < rows)
    band(split + 1.0f, r.xMax(), fieldRow, inTree ? SELECTION : SELECTION_FOCUSED);

  const auto& tree = m_model.tree();
  for (int i = 0; i < rows && m_treeTop + i < static_cast<int>(tree.size()); ++i) {
    const InspectorModel::TreeRow& row = tree[static_cast<size_t>(m_treeTop + i)];
    if (!row.object || !row.active) continue;
    // The activity mark sits just left of the fold marker.
    const float x = r.xMin() + MARGIN + INDENT * static_cast<float>(row.depth) - MARK_SIZE - 2.0f;
    // The 1.5 is the title's row plus half a row: the first row spans 24 to 42 below the top, its
    // middle is at 33.
    const float mid = r.yMax() - MARGIN - ROW_HEIGHT * (static_cast<float>(i) + 1.5f);
    mesh.AddQuad({x, mid - MARK_SIZE / 2}, {x + MARK_SIZE, mid + MARK_SIZE / 2}, ACTIVE_MARK, white, white);
  }
}

bool InspectorOverlay::Toggle() {
  Engine::Ref<Engine::GameObject>& root = Root();
  if (root) {
    // Destroyed at once, so the old panel's release of the input cannot come late and undo the
    // capture of an overlay opened right after.
    Engine::World::Get().DestroyImmediate(root.get());  // the panel gives the input back
    root = {};
    return false;
  }
  root = Engine::Ref<Engine::GameObject>(Build());
  // Set before the panel's first Update, so the overlay's own objects never get into the tree.
  Panel()->model().SetHidden(root.get());
  Engine::Input::SetCaptured(true);
  return true;
}

bool InspectorOverlay::IsShown() { return static_cast<bool>(Root()); }

InspectorPanel* InspectorOverlay::Panel() {
  if (!Root()) return nullptr;
  // The name must match the one Build gives the panel; Toggle relies on finding it.
  Engine::Transform* panel = Root()->transform()->Find("InspectorPanel");
  return panel ? panel->gameObject()->GetComponent<InspectorPanel>() : nullptr;
}

}  // namespace TQTools
