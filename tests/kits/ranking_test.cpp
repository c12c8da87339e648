// The leaderboard's order, its re-sort at the end of the frame, the cells and the names.

#include <gtest/gtest.h>

#include "engine/object/type_registry.h"
#include "engine/scene/prefab.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_types.h"
#include "kits/tournaments/TournamentTypes.h"
#include "engine/ui/text.h"
#include "engine/base/collation.h"
#include "kits/tournaments/RankingWidgets.h"
#include "tests/kits/tournament_fixture.h"

namespace MillraceTest {
namespace {

using TQGameplay::RandomAINameManager;
using TQGameplay::RankingCell;
using TQGameplay::RankingManager;

using RankingTest = TournamentFixture;

// Compares by points first, so Max leads. Among the three tied at 10 the local player goes first,
// and the others follow in reverse name order.
TEST_F(RankingTest, EqualPointsPutThePlayerFirstThenNamesFromZ) {
  AddPlayer("Anna", 10);
  AddPlayer("You", 10, true);
  AddPlayer("Zoe", 10);
  AddPlayer("Max", 30);
  Step();
  EXPECT_EQ(Order(), (std::vector<std::string>{"Max", "You", "Zoe", "Anna"}));
}

TEST_F(RankingTest, NamesCompareCultureAware) {
  // By code point "Émile" would come after "Zoe"; by the root collation it sits with E.
  AddPlayer("Adam", 5);
  AddPlayer("Émile", 5);
  AddPlayer("Zoe", 5);
  AddPlayer("eve", 5);
  Step();
  EXPECT_EQ(Order(), (std::vector<std::string>{"Zoe", "eve", "Émile", "Adam"}));
  EXPECT_LT(Engine::Collation::Compare("Émile", "Eve"), 0);
  // By code point "a" (97) would come after "B" (66).
  EXPECT_LT(Engine::Collation::Compare("a", "B"), 0);
}

// Sorting needs a consistent order: swapping the arguments must flip the sign, and two different
// players must never compare equal. The pair with equal points, names and local flags is told
// apart by the order of registration. Comparing a player with itself has to give 0, the only
// number equal to its own negative.
TEST_F(RankingTest, TwoLocalPlayersStayConsistent) {
  auto* a = AddPlayer("Same", 10, true);
  auto* b = AddPlayer("Same", 10, true);
  auto* c = AddPlayer("Other", 10, true);
  for (auto* x : {a, b, c}) {
    for (auto* y : {a, b, c}) {
      EXPECT_EQ(RankingManager::Compare(*x, *y), -RankingManager::Compare(*y, *x));
      if (x != y) {
        EXPECT_NE(RankingManager::Compare(*x, *y), 0);
      }
    }
  }
  Step();
  EXPECT_EQ(a->GetPosition(), 0);  // "Same" before "Other" (reverse order), then registration
  EXPECT_EQ(b->GetPosition(), 1);
  EXPECT_EQ(c->GetPosition(), 2);
}

// Point changes only ask for a re-sort. It runs at the end of the frame, so both changes share one
// sort and one event, and positions read before Step are still the old ones.
TEST_F(RankingTest, OneSortAndOneEventPerFrame) {
  auto* a = AddPlayer("A", 0);
  auto* b = AddPlayer("B", 0);
  Step();
  int raised = 0;
  auto handler = Engine::Event<>::Handler::FromCallable(&raised, [&raised] { ++raised; });
  RankingManager::RankingChanged += handler;
  a->AddPoints(5);
  b->AddPoints(7);
  EXPECT_EQ(a->GetPosition(), 1);  // not yet re-sorted
  Step();
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(b->GetPosition(), 0);
  Step();
  EXPECT_EQ(raised, 1);  // nothing changed
  a->Reset();
  Step();
  EXPECT_EQ(raised, 1);  // Reset asks for nothing
  // The event is static and the handler refers to the local `raised`, so it must be removed before
  // the test returns.
  RankingManager::RankingChanged -= handler;
}

// Taking a player out cannot disturb the order of the rest, so no event is raised. Registering a
// listed player again must not add a second line.
TEST_F(RankingTest, LeavingKeepsTheOrderAndRaisesNothing) {
  AddPlayer("A", 3);
  auto* b = AddPlayer("B", 2);
  AddPlayer("C", 1);
  Step();
  int raised = 0;
  auto handler = Engine::Event<>::Handler::FromCallable(&raised, [&raised] { ++raised; });
  RankingManager::RankingChanged += handler;
  Engine::DestroyImmediate(b->gameObject());
  Step();
  EXPECT_EQ(Order(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(raised, 0);
  RankingManager::RankingChanged -= handler;
  RankingManager::Instance()->RegisterElement(RankingManager::Instance()->SortedPlayers()[0].get());
  EXPECT_EQ(RankingManager::Instance()->SortedPlayers().size(), 2u);  // already listed
}

// The sum would pass the largest 32-bit value by 9, so it stops at that value instead of turning
// negative.
TEST_F(RankingTest, PointsNeverWrapRound) {
  auto* a = AddPlayer("A", INT32_MAX - 1);
  a->AddPoints(10);
  EXPECT_EQ(a->Points(), INT32_MAX);
}

// Plain pointers to the parts of one cell. The game objects own them, so they are valid only while
// the cell's object lives.
struct CellParts {
  RankingCell* cell;
  Engine::Text* name;
  Engine::Text* points;
  Engine::Text* position;
  Engine::Image* icon;
  Engine::Image* background;
};

// Builds a cell in code, with its texts and images as children, and hands them to SetParts, so no
// template or type registration is needed.
CellParts MakeCell(const std::string& label) {
  Engine::GameObject* go = Engine::GameObject::Create(label);
  auto text = [go](const char* n) { return Engine::GameObject::Create(n, go->transform())->AddComponent<Engine::Text>(); };
  CellParts p{go->AddComponent<RankingCell>(), text("Name"), text("Points"), text("Position"),
              Engine::GameObject::Create("Icon", go->transform())->AddComponent<Engine::Image>(),
              Engine::GameObject::Create("Background", go->transform())->AddComponent<Engine::Image>()};
  p.cell->SetParts(p.background, p.icon, p.name, p.points, p.position);
  return p;
}

// Init takes a place counted from 0 and shows it counted from 1. The font shrinks by 2 per place:
// at index 4 that is 30 - 4 * 2 = 22. The icon is yellow for first place and black at the fifth.
TEST_F(RankingTest, CellShowsTheLine) {
  auto* you = AddPlayer("You", 120, true);
  CellParts c = MakeCell("Cell");
  c.cell->SetColorLocalPlayerDifferent(true);
  c.cell->SetFontSizeChangePerPosition(2);
  c.name->SetFontSize(30);
  c.cell->Init(*you, 0);
  EXPECT_EQ(c.name->text(), "You");
  EXPECT_EQ(c.points->text(), "120pts");
  EXPECT_EQ(c.position->text(), "1");
  EXPECT_EQ(c.icon->color(), (Engine::Color{1, 0.92156863f, 0.015686275f, 1}));
  EXPECT_EQ(c.background->color(), (Engine::Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(c.name->resizeTextMaxSize(), 30);
  c.cell->Init(*you, 4);
  EXPECT_EQ(c.position->text(), "5");
  EXPECT_EQ(c.name->resizeTextMaxSize(), 22);
  EXPECT_EQ(c.icon->color(), (Engine::Color{0, 0, 0, 1}));
}

// Covers an index with no argument, a missing closing brace, a stray one, an unknown format letter
// and a name in place of a number. Each falls back to the bare digits without failing.
TEST_F(RankingTest, MalformedPointsFormatShowsDigits) {
  CellParts c = MakeCell("Cell");
  for (const char* format : {"{1}", "{0", "}{0}", "{0:Q}", "{x}"}) {
    c.cell->SetPointsFormat(format);
    EXPECT_EQ(c.cell->FormatPoints(120), "120") << format;
  }
  c.cell->SetPointsFormat("{0} coins");
  EXPECT_EQ(c.cell->FormatPoints(7), "7 coins");
}

// Adds a live board of five cells plus an extra line for a local player who is placed below them.
class LiveBoardTest : public RankingTest {
 protected:
  std::vector<CellParts> cells;
  CellParts extra{};
  void MakeBoard() {
    std::vector<Engine::Ref<RankingCell>> refs;
    for (int i = 0; i < 5; ++i) {
      cells.push_back(MakeCell("Cell" + std::to_string(i)));
      refs.emplace_back(cells.back().cell);
    }
    extra = MakeCell("Extra");
    Engine::GameObject* go = Engine::GameObject::Create("Board");
    // The board is built inactive so that the widget has its cells before activation wakes it.
    go->SetActive(false);
    go->AddComponent<TQGameplay::RealTimeRankingWidget>()->SetCells(refs, extra.cell);
    go->SetActive(true);
  }
};

// The rivals hold 100 down to 92 points. With 93, seven rivals are above the player, hence place 8
// and the extra line. With 98 only 100 and 99 are above, so the player fits into the third cell
// and the extra line is hidden.
TEST_F(LiveBoardTest, ExtraLineShowsThePlayerBelowTheTop) {
  for (int i = 0; i < 9; ++i) AddPlayer("Rival" + std::to_string(i), 100 - i);
  auto* you = AddPlayer("You", 93, true);  // ahead of Rival7 on equal points: place 8
  Step();
  MakeBoard();
  EXPECT_TRUE(extra.cell->gameObject()->activeSelf());
  EXPECT_EQ(extra.position->text(), "8");
  EXPECT_EQ(extra.name->text(), "You");
  EXPECT_EQ(cells[0].name->text(), "Rival0");
  you->SetPoints(98);  // place 3
  Step();
  EXPECT_FALSE(extra.cell->gameObject()->activeSelf());
  EXPECT_EQ(cells[2].name->text(), "You");
}

// Two players fill cells 0 and 1, so index 2 is the first one to be hidden.
TEST_F(LiveBoardTest, CellsBeyondThePlayersAreHidden) {
  AddPlayer("A", 1);
  AddPlayer("B", 2);
  Step();
  MakeBoard();
  EXPECT_TRUE(cells[1].cell->gameObject()->activeSelf());
  EXPECT_FALSE(cells[2].cell->gameObject()->activeSelf());
  EXPECT_TRUE(extra.cell->gameObject()->activeSelf());  // no local player: stale but shown
}

TEST_F(RankingTest, TheStaticBoardMakesOneCellPerPlayerInTheOrderOfItsFirstFrame) {
  // The template names its components by type, so the types are registered before it is read.
  Engine::RegisterUiTypes(Engine::TypeRegistry::Get());
  TQGameplay::RegisterTournamentTypes(Engine::TypeRegistry::Get());
  auto model = Engine::Prefab::FromJson(
      nlohmann::json::parse(R"({"type": "Prefab", "root": {"name": "Cell", "transform": {"type": "RectTransform"},
          "components": [{"type": "RankingCell", "m_nameText": {"ref": "name"}, "m_positionText": {"ref": "place"}}],
          "children": [
            {"name": "Name", "id": "name", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]},
            {"name": "Place", "id": "place", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]}]}})"),
      "test/Cell.json");
  AddPlayer("Low", 5);
  AddPlayer("High", 50);
  AddPlayer("You", 20, true);
  // Sorts the players before the board exists, since the board copies the order it finds at its
  // first frame.
  Step();
  Engine::GameObject* layout = Engine::GameObject::Create("Layout");
  Engine::GameObject* board = Engine::GameObject::Create("Board");
  board->AddComponent<TQGameplay::RankingWidget>()->SetCellModel(model, layout->transform());
  Step();
  ASSERT_EQ(layout->transform()->childCount(), 3);
  std::vector<std::string> names, places;
  for (int i = 0; i < 3; ++i) {
    auto* cell = layout->transform()->GetChild(i);
    names.push_back(cell->Find("Name")->GetComponent<Engine::Text>()->text());
    places.push_back(cell->Find("Place")->GetComponent<Engine::Text>()->text());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"High", "You", "Low"}));
  EXPECT_EQ(places, (std::vector<std::string>{"1", "2", "3"}));

  // The manager re-sorts at the next Step, but the board keeps its cells, so the first one still
  // reads "High".
  RankingManager::Instance()->SortedPlayers().front()->SetPoints(0);  // "High" drops to the bottom
  Step();
  EXPECT_EQ(layout->transform()->childCount(), 3) << "filled once, at its first frame";
  EXPECT_EQ(layout->transform()->GetChild(0)->Find("Name")->GetComponent<Engine::Text>()->text(), "High");
}

// Names come in list order despite the method's name. The list holds 455, so the 456th call, index
// 455, starts again at the first name.
TEST_F(RankingTest, NamesComeInOrderAndWrap) {
  EXPECT_EQ(RandomAINameManager::NameList().size(), 455u);
  EXPECT_EQ(RandomAINameManager::RestrictedNameList().size(), 271u);
  std::vector<std::string> got;
  for (int i = 0; i < 456; ++i) got.push_back(RandomAINameManager::GetRandomName());
  EXPECT_EQ(got[0], "Aiden");
  EXPECT_EQ(got[4], "Angel");
  EXPECT_EQ(got[455], "Aiden");
}

// An empty list yields an empty string. Names added with `true` go into both lists and those with
// `false` only into the general one, so the restricted list holds two names and the general one
// three.
TEST_F(RankingTest, EmptyOrShortListsNeverFail) {
  RandomAINameManager::ClearNonRestriced();
  EXPECT_EQ(RandomAINameManager::GetRandomName(), "");
  RandomAINameManager::ClearRestricted();
  EXPECT_EQ(RandomAINameManager::GetRandomNameRestricted(), "");
  RandomAINameManager::AddNames({"One", "Two"}, true);
  RandomAINameManager::AddName("Three", false);
  EXPECT_EQ(RandomAINameManager::GetRandomName(), "One");
  EXPECT_EQ(RandomAINameManager::GetRandomName(), "Two");
  // The shared cursor (2) is past the restricted list's end: it starts over.
  EXPECT_EQ(RandomAINameManager::GetRandomNameRestricted(), "One");
}

// Reset restores the built-in order, so the second shuffle starts from the same list as the first
// and must repeat it.
TEST_F(RankingTest, ShuffleWithASeedRepeats) {
  RandomAINameManager::ShuffleList(42);
  const auto first = RandomAINameManager::NameList();
  RandomAINameManager::Reset();
  RandomAINameManager::ShuffleList(42);
  EXPECT_EQ(RandomAINameManager::NameList(), first);
  // Equal sorted copies show that the shuffle only moved names and neither lost nor doubled one.
  // The last check shows that it did move some.
  auto sorted = first;
  auto builtIn = RandomAINameManager::BuiltInNames();
  std::sort(sorted.begin(), sorted.end());
  std::sort(builtIn.begin(), builtIn.end());
  EXPECT_EQ(sorted, builtIn);
  EXPECT_NE(first, RandomAINameManager::BuiltInNames());
}

}  // namespace
}  // namespace MillraceTest
