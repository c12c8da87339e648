// The inspector overlay: its model (the tree of the loaded scenes, the selection, edits through
// the checked setter) on a small scene, and the panel over the game holding the input.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/inspector/InspectorModel.h"
#include "devtools/inspector/InspectorOverlay.h"
#include "engine/object/type_registry.h"
#include "engine/ui/ui_system.h"
#include "tests/support/engine_fixture.h"

namespace {

using Engine::KeyCode;
using TQTools::InspectorModel;

// A component with one field of each kind the overlay treats differently.
class Tuning : public Engine::Behaviour {
 public:
  // The two numbers carry bounds in the registration below, 0 to 1 here and 1 to 8 for the blades;
  // the switch and the text carry none.
  float speed = 0.5f;
  int32_t blades = 3;
  bool spinning = false;
  std::string label = "left";
  // Static, so the count outlives a single Tuning and a single test; SetUp puts it back to zero.
  static inline int s_applied = 0;
};

// Each call in the chain after a Field belongs to that field: Within(0.0, 1.0) and the
// AppliedOnSet callback go to the speed. That is why s_applied counts accepted speeds and not
// changes of the blades or the switch.
void RegisterTuning() {
  Engine::TypeRegistry::Get()
      .Component<Tuning>("Tuning")
      .Field("speed", &Tuning::speed)
      .Within(0.0, 1.0)
      .Attribute(Engine::AppliedOnSet{[](Engine::Object*) { ++Tuning::s_applied; }})
      .Field("blades", &Tuning::blades)
      .Within(1, 8)
      .Field("spinning", &Tuning::spinning)
      .Field("label", &Tuning::label);
}

// Board (Wheel with a Tuning, Spare switched off with a Bolt below it), and Lamp switched off.
class InspectorModelTest : public MillraceTest::EngineFixture {
 protected:
  // The scene must be complete before the Refresh at the end, since the tests read the model's
  // rows without refreshing first. Bolt is never switched off itself: it is inactive only because
  // its parent Spare is.
  void SetUp() override {
    EngineFixture::SetUp();
    RegisterTuning();
    Tuning::s_applied = 0;
    using Engine::GameObject;
    board = GameObject::Create("Board");
    wheel = GameObject::Create("Wheel", board->transform());
    tuning = wheel->AddComponent<Tuning>();
    GameObject* spare = GameObject::Create("Spare", board->transform());
    GameObject::Create("Bolt", spare->transform());
    spare->SetActive(false);
    GameObject::Create("Lamp")->SetActive(false);
    model.Refresh();
  }
  // The objects go before the engine is taken down, so the raw pointers held by the fixture must
  // not be used after this.
  void TearDown() override {
    Engine::World::Get().Reset();
    EngineFixture::TearDown();
  }

  // The tree as text: two spaces a level, "+" folded, "-" unfolded, "(off)" inactive, "*" selected.
  std::vector<std::string> Tree() const {
    // The rows are compared as whole text so that one check covers order, depth, folding, activity
    // and selection together. Board, at depth 1 with children and folded, gives "  +Board"; a row
    // without children gets no marker at all.
    std::vector<std::string> out;
    for (size_t i = 0; i < model.tree().size(); ++i) {
      const auto& r = model.tree()[i];
      out.push_back(std::string(static_cast<size_t>(r.depth) * 2, ' ') + (r.hasChildren ? (r.expanded ? "-" : "+") : "") + r.label +
                    (r.active ? "" : " (off)") + (static_cast<int>(i) == model.treeSelection() ? " *" : ""));
    }
    return out;
  }
  // Feeds the model directly, without the input system or a frame. HandleKey has to report a key
  // as taken even when it changes nothing, as with Up on the top row or an edit that is refused.
  void Keys(std::initializer_list<KeyCode> keys, bool shift = false) {
    for (KeyCode k : keys) EXPECT_TRUE(model.HandleKey(k, shift));
  }
  // Finds a row by its label, passing over headings, which have no field. With two Tunings on the
  // object the first one's row is returned. The row numbers change when components are added, so
  // callers look them up again instead of keeping them.
  int FieldRow(const std::string& name) const {
    for (size_t i = 0; i < model.fields().size(); ++i)
      if (model.fields()[i].field && model.fields()[i].label == name) return static_cast<int>(i);
    // A fatal ASSERT cannot be used in a function that returns a value, so the failure is recorded
    // and -1 goes back to the caller.
    ADD_FAILURE() << "no field " << name;
    return -1;
  }
  // Selects Wheel and then one of its fields.
  void SelectWheelField(const std::string& name) {
    // Counts on the tree as SetUp leaves it: Down goes from the scene to Board, the first Right
    // unfolds Board, the second steps into it to Wheel.
    Keys({KeyCode::DownArrow, KeyCode::RightArrow, KeyCode::RightArrow});
    ASSERT_EQ(model.selected(), wheel);
    // Selecting a field row also moves the keys to the fields pane. Without that, the arrows sent
    // afterwards would fold and unfold the tree instead of changing the value.
    model.SelectFieldRow(FieldRow(name));
    ASSERT_EQ(model.pane(), InspectorModel::Pane::Fields);
  }

  // One model for each test, so folding and selection start afresh every time.
  InspectorModel model;
  Engine::GameObject* board = nullptr;
  Engine::GameObject* wheel = nullptr;
  Tuning* tuning = nullptr;
};

TEST_F(InspectorModelTest, TheTreeShowsTheScenesObjectsAndUnfoldsAndFoldsWithTheArrows) {
  EXPECT_EQ(Tree(), (std::vector<std::string>{"-Untitled *", "  +Board", "  Lamp (off)"})) << "scenes start unfolded, objects folded";

  Keys({KeyCode::DownArrow, KeyCode::RightArrow});
  EXPECT_EQ(Tree(), (std::vector<std::string>{"-Untitled", "  -Board *", "    Wheel", "    +Spare (off)", "  Lamp (off)"}));

  // Board is already unfolded, so the first Right moves to Wheel; Down then reaches Spare, and the
  // last Right unfolds it without moving the selection.
  Keys({KeyCode::RightArrow, KeyCode::DownArrow, KeyCode::RightArrow});
  EXPECT_EQ(Tree(), (std::vector<std::string>{"-Untitled", "  -Board", "    Wheel", "    -Spare (off) *", "      Bolt (off)", "  Lamp (off)"}))
      << "Right steps into an unfolded row, then unfolds the next; below an inactive object all are inactive";

  // Down reaches Bolt, the only row below Spare.
  Keys({KeyCode::DownArrow, KeyCode::LeftArrow});
  EXPECT_EQ(model.selected()->name(), "Spare") << "Left on a row without children steps out to its parent";
  // Spare is unfolded now, so this Left folds it and the selection stays where it is.
  Keys({KeyCode::LeftArrow});
  EXPECT_EQ(Tree(), (std::vector<std::string>{"-Untitled", "  -Board", "    Wheel", "    +Spare (off) *", "  Lamp (off)"}));

  // Spare is row 3, so three steps reach the scene at row 0 and the fourth has nowhere to go.
  Keys({KeyCode::UpArrow, KeyCode::UpArrow, KeyCode::UpArrow, KeyCode::UpArrow});
  EXPECT_EQ(model.treeSelection(), 0) << "the selection stops at the top";
  Keys({KeyCode::LeftArrow});
  EXPECT_EQ(Tree(), (std::vector<std::string>{"+Untitled *"})) << "a scene folds too";
}

TEST_F(InspectorModelTest, TheSelectionFollowsItsObjectWhenTheTreeChanges) {
  Keys({KeyCode::DownArrow, KeyCode::RightArrow, KeyCode::DownArrow});
  ASSERT_EQ(model.selected(), wheel);

  // A new child comes last, so it is moved to the front to put its row above Wheel: Wheel goes
  // from row 2 to row 3. A selection kept as a bare row number would now point at Aerial.
  Engine::GameObject::Create("Aerial", board->transform())->transform()->SetSiblingIndex(0);
  model.Refresh();
  EXPECT_EQ(model.selected(), wheel) << "a row added above moves the selection along with its object";

  model.ToggleTreeRow(1);  // Board, folded from above by a click on its marker
  EXPECT_EQ(model.selected(), board) << "folded away, the selection goes to the nearest row still shown above it";

  // Unfolded again, the rows are Untitled, Board, Aerial, Wheel and Spare, so row 2 is Aerial.
  model.ToggleTreeRow(1);
  model.SelectTreeRow(2);
  ASSERT_EQ(model.selected()->name(), "Aerial");
  // Destroyed at once, not at the end of a frame, so the Refresh that follows already finds it
  // gone. With no object left to follow, the selection keeps its row number, 2, where Wheel now
  // stands.
  Engine::World::Get().DestroyImmediate(model.selected());
  model.Refresh();
  EXPECT_EQ(model.treeSelection(), 2) << "a destroyed object's row gives its place to the next";
  EXPECT_EQ(model.selected(), wheel);
}

TEST_F(InspectorModelTest, TheFieldsListEachComponentThenItsFieldsAndUpDownPassOverHeadings) {
  Keys({KeyCode::DownArrow, KeyCode::RightArrow, KeyCode::DownArrow, KeyCode::Tab});
  ASSERT_EQ(model.pane(), InspectorModel::Pane::Fields);
  const auto& fields = model.fields();
  const int speed = FieldRow("speed");
  // The heading is read at speed - 1 below, so the speed cannot be the first row.
  ASSERT_GT(speed, 0);
  EXPECT_EQ(fields[static_cast<size_t>(speed) - 1].field, nullptr) << "the heading of the Tuning component";
  EXPECT_EQ(fields[static_cast<size_t>(speed) - 1].label, "Tuning");
  EXPECT_TRUE(fields[static_cast<size_t>(speed)].editable);
  // Text is listed with its value but cannot be edited here.
  EXPECT_FALSE(fields[static_cast<size_t>(FieldRow("label"))].editable);
  EXPECT_EQ(fields[static_cast<size_t>(FieldRow("label"))].value, "left");

  const int before = model.fieldSelection();
  model.SelectFieldRow(speed - 1);
  EXPECT_EQ(model.fieldSelection(), before) << "a heading cannot be selected";

  // A second component of the same type puts another heading right after the first Tuning's last
  // field: label, then the heading at label + 1, then the second speed at label + 2.
  wheel->AddComponent<Tuning>();
  model.Refresh();
  model.SelectFieldRow(FieldRow("label"));
  const int label = model.fieldSelection();
  Keys({KeyCode::DownArrow});
  EXPECT_EQ(model.fieldSelection(), label + 2) << "Down passes over the second Tuning's heading to its speed";
  EXPECT_EQ(model.fields()[static_cast<size_t>(label + 1)].field, nullptr);
  Keys({KeyCode::UpArrow});
  EXPECT_EQ(model.fieldSelection(), label);

  // Written straight to the member, past the setter, so only a fresh read in Refresh can bring the
  // 5 into the row.
  tuning->blades = 5;  // changed by the game
  model.Refresh();
  EXPECT_EQ(model.fields()[static_cast<size_t>(FieldRow("blades"))].value, 5) << "values are read afresh";
}

TEST_F(InspectorModelTest, ArrowsChangeNumbersAndSwitchesThroughTheCheckedSetter) {
  struct Case {
    const char* field;
    KeyCode key;
    bool shift;
    const char* expected;  // the field's value afterwards
    const char* status;    // a part of the status line
  };
  // The cases run in order on one object and each starts from the value the last one left. A plain
  // arrow moves the speed by 0.1 and the blades by 1; shift makes that ten times as much. So 0.5 +
  // 1 = 1.5 is refused and the speed stays 0.5, and blades at 4 would become 14 or -6, both
  // refused and not clamped.
  const Case cases[] = {
      {"speed", KeyCode::RightArrow, false, "0.6", "Tuning.speed = 0.6"},
      {"speed", KeyCode::LeftArrow, false, "0.5", "Tuning.speed = 0.5"},
      {"speed", KeyCode::RightArrow, true, "0.5", "1.5 is out of range (0 to 1)"},
      {"blades", KeyCode::RightArrow, false, "4", "Tuning.blades = 4"},
      {"blades", KeyCode::RightArrow, true, "4", "14 is out of range (1 to 8)"},
      {"blades", KeyCode::LeftArrow, true, "4", "-6 is out of range (1 to 8)"},
      {"spinning", KeyCode::RightArrow, false, "true", "Tuning.spinning = true"},
      {"spinning", KeyCode::LeftArrow, false, "false", "Tuning.spinning = false"},
      {"label", KeyCode::RightArrow, false, "left", "'Board/Wheel Tuning.label' is neither a number nor a switch"},
  };
  SelectWheelField("speed");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + (c.shift ? " shift" : "") + (c.key == KeyCode::RightArrow ? " right" : " left"));
    model.SelectFieldRow(FieldRow(c.field));
    Keys({c.key}, c.shift);
    // The row is looked up and read again after the key, so this also checks that the model's own
    // list shows the outcome of the edit.
    EXPECT_EQ(InspectorModel::ValueText(model.fields()[static_cast<size_t>(FieldRow(c.field))].value), c.expected);
    EXPECT_NE(model.status().find(c.status), std::string::npos) << model.status();
    // An accepted edit reports "name = value", so a case whose expected status has no " = " is one
    // that must be marked as an error.
    EXPECT_EQ(model.statusIsError(), std::string(c.status).find(" = ") == std::string::npos);
  }
  EXPECT_FLOAT_EQ(tuning->speed, 0.5f);
  EXPECT_EQ(tuning->blades, 4);
  EXPECT_EQ(Tuning::s_applied, 2) << "the object takes each accepted speed, and no refused one";
}

TEST_F(InspectorModelTest, ADragChangesANumberAStepForEveryFewPixelsAndKeepsTheRest) {
  SelectWheelField("speed");
  // Two and a half steps give two whole ones, 0.5 + 0.2 = 0.7, and half a step is carried over.
  // The next half completes a third step, 0.8, and a full step back returns to 0.7.
  model.Drag(2.5f * InspectorModel::DRAG_PIXELS_PER_STEP);
  EXPECT_FLOAT_EQ(tuning->speed, 0.7f);
  model.Drag(0.5f * InspectorModel::DRAG_PIXELS_PER_STEP);
  EXPECT_FLOAT_EQ(tuning->speed, 0.8f) << "the half step left over counts with the next move";
  model.Drag(-1.0f * InspectorModel::DRAG_PIXELS_PER_STEP);
  EXPECT_FLOAT_EQ(tuning->speed, 0.7f);

  model.SelectFieldRow(FieldRow("spinning"));
  model.Drag(10.0f * InspectorModel::DRAG_PIXELS_PER_STEP);
  EXPECT_FALSE(tuning->spinning) << "a drag changes numbers only";
}

TEST(InspectorValueText, ValuesReadShortOnARow) {
  // The long decimals are what 8.1 and 0.992 become when a float is widened to a double; the text
  // must be short again. Whole numbers get no decimal point, strings no quotes, and a reference
  // object reads as an arrow and its name.
  const std::pair<nlohmann::json, const char*> cases[] = {
      {8.100000381469727, "8.1"},  {62, "62"},          {true, "true"},
      {nlohmann::json::array({0.9919999837875366, 0.2, 1}), "[0.992, 0.2, 1]"},
      {{{"ref", "Pillar1"}}, "-> Pillar1"}, {"Mills/MillsData-L0", "Mills/MillsData-L0"}, {nullptr, "null"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(InspectorModel::ValueText(value), text) << value.dump();
}

// The panel over the game: shown, it holds the input and answers the keys and the mouse.
class InspectorOverlayTest : public InspectorModelTest {
 protected:
  // The screen is given a fixed size because the test works out pointer positions from it: 480 in
  // the row arithmetic is half of the 960 height.
  void SetUp() override {
    InspectorModelTest::SetUp();
    Engine::Screen::SetSize(540, 960);
    Engine::UiSystem::Install();
  }
  // Whether the overlay is shown is kept outside the fixture, so a test that ends early could
  // leave it open for the next one. It is closed while the world it lives in still exists.
  void TearDown() override {
    if (TQTools::InspectorOverlay::IsShown()) TQTools::InspectorOverlay::Toggle();
    InspectorModelTest::TearDown();
  }
  // Down and up each get a frame of their own, so that pressing the same key again counts as a new
  // press.
  void Press(KeyCode key) {
    Engine::Input::FeedKey(key, true);
    Step();
    Engine::Input::FeedKey(key, false);
    Step();
  }
};

TEST_F(InspectorOverlayTest, ShownItTakesTheKeysAndThePointerFromTheGameUntilItIsClosed) {
  ASSERT_TRUE(TQTools::InspectorOverlay::Toggle());
  EXPECT_TRUE(Engine::Input::captured());
  // Until the panel has been laid out, its row texts cannot be relied on.
  Step(2);  // the first frame lays the new panel out
  TQTools::InspectorPanel* panel = TQTools::InspectorOverlay::Panel();
  ASSERT_NE(panel, nullptr);
  // The panel puts the marker before the indent, unlike Tree() above, which puts it after.
  EXPECT_EQ(panel->TreeText(1), "+  Board");
  for (const std::string& row : {panel->TreeText(0), panel->TreeText(1), panel->TreeText(2), panel->TreeText(3)})
    EXPECT_EQ(row.find("Inspector"), std::string::npos) << "the overlay leaves its own objects out of the tree: " << row;

  // Fed by hand instead of through Press, because the check has to come in the frame where the key
  // goes down. The panel still acts on it: together with the next two presses it goes to Board,
  // unfolds it and reaches Wheel.
  Engine::Input::FeedKey(KeyCode::DownArrow, true);
  Step();
  EXPECT_FALSE(Engine::Input::GetKeyDown(KeyCode::DownArrow)) << "the game does not see the key";
  Engine::Input::FeedKey(KeyCode::DownArrow, false);
  Step();
  Press(KeyCode::RightArrow);
  Press(KeyCode::DownArrow);
  EXPECT_EQ(panel->model().selected(), wheel);

  // A click on the fourth row of the tree (Spare), then a drag on the speed's row to the right.
  const float rowTop = 480.0f - TQTools::InspectorPanel::MARGIN - TQTools::InspectorPanel::ROW_HEIGHT;
  // Rows run downwards while y grows upwards, and the half aims at the middle of a row: row 3 is
  // clicked 3.5 row heights below rowTop.
  auto rowCentre = [&](int visibleRow) { return rowTop - TQTools::InspectorPanel::ROW_HEIGHT * (static_cast<float>(visibleRow) + 0.5f); };
  Engine::Input::FeedPointerPosition({150.0f, rowCentre(3)});
  Engine::Input::FeedMouseButton(0, true);
  Step();
  Engine::Input::FeedMouseButton(0, false);
  Step();
  EXPECT_EQ(panel->model().selected()->name(), "Spare");
  EXPECT_FALSE(Engine::Input::GetMouseButtonUp(0)) << "the game does not see the pointer";

  Press(KeyCode::UpArrow);
  ASSERT_EQ(panel->model().selected(), wheel);
  // The speed's row depends on how many fields the components before Tuning list, so it is found
  // by its text. The trailing space keeps out longer names that begin with the same letters.
  int visible = -1;
  for (int i = 0; i < panel->visibleRows(); ++i)
    if (panel->FieldText(i).starts_with("speed ")) visible = i;
  ASSERT_GE(visible, 0) << "the speed is on screen";
  Engine::Input::FeedPointerPosition({400.0f, rowCentre(visible)});
  Engine::Input::FeedMouseButton(0, true);
  // The press needs a frame before the pointer moves, so that the drag has a starting point. Two
  // steps' worth of pixels then give 0.5 + 0.2 = 0.7.
  Step();
  Engine::Input::FeedPointerPosition({400.0f + 2 * InspectorModel::DRAG_PIXELS_PER_STEP, rowCentre(visible)});
  Step();
  Engine::Input::FeedMouseButton(0, false);
  Step();
  EXPECT_FLOAT_EQ(tuning->speed, 0.7f);
  EXPECT_EQ(panel->FieldText(visible), "speed 0.7") << "the row shows the value live";

  EXPECT_FALSE(TQTools::InspectorOverlay::Toggle());
  EXPECT_FALSE(Engine::Input::captured()) << "closed, it gives the input back";
  // The key was released earlier while the overlay was open, so this is a new press, and the game
  // now sees it.
  Engine::Input::FeedKey(KeyCode::DownArrow, true);
  Step();
  EXPECT_TRUE(Engine::Input::GetKeyDown(KeyCode::DownArrow));
}

}  // namespace
