/*
 * Plays a tournament in timed rounds and shows the standings on a board. Build starts the services
 * hub, prepares or resumes the tournament, lays out the board and last creates the RoundDirector,
 * which relies on all of these. The director scores players and settles each round with the
 * manager, while the ranking widget fills the cells. A shared State record carries progress and
 * references from these objects to Figures.
 */
#include "samples/tournament/TournamentSample.h"

#include <cstdlib>

#include "core/Ostrum.h"
#include "core/SaveData.h"
#include "core/Tarquel.h"
#include "core/hub/HubLifecycle.h"
#include "core/startup/Bootstrap.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/input/input.h"
#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "kits/tournaments/RandomAINameManager.h"
#include "kits/tournaments/RankingManager.h"
#include "kits/tournaments/RankingWidgets.h"
#include "kits/tournaments/TournamentManagerBase.h"
#include "samples/sample_scene.h"

// Each round lasts ROUND_SECONDS. Nine rivals score on their own; every press of the pointer
// scores PRESS_POINTS for the player. Finishing in the top half wins the round; the third
// round won wins the tournament and its badge, and sets up the next tournament (round 1, new
// rivals) for the next run. A lost round is played again against new rivals. The board shows the top five live, and the player's own line below them when the
// player is not among them.

namespace Millrace::Samples {
namespace {

using namespace TQGameplay;

constexpr float ROUND_SECONDS = 5.0f;
constexpr int RIVALS = 9;
constexpr int FINAL_ROUND = 3;
constexpr int PRESS_POINTS = 5;
constexpr float BOT_TICK = 0.5f;
constexpr int NAME_SEED = 7;  // an order of the names with some in Chinese, Japanese and Korean
// One colour for each of the three badges; the index is clamped before it is used here.
const Engine::Color BADGE_COLOURS[] = {{0.85f, 0.6f, 0.2f, 1}, {0.75f, 0.75f, 0.8f, 1}, {1.0f, 0.85f, 0.1f, 1}};

// The using-declaration makes SetupCompetitors public, so Build and RoundDirector can call it.
class SampleTournament : public TournamentManagerBase {
 public:
  using TournamentManagerBase::SetupCompetitors;
};

// What one run of the sample has reached. Build replaces it whole, so nothing carries over from an
// earlier run except what the manager has saved.
struct State {
  std::string state = "starting";
  std::string lastResult;
  float timeLeft = 0.0f;
  int roundsPlayed = 0;
  // Needed because a win sets the saved round back to 1; Figures shows this value instead as soon
  // as it is above 0.
  int wonInRound = 0;  // the final round, once the tournament is won
  Engine::Ref<SampleTournament> manager;
  Engine::Ref<RankingCell> extra;
  std::vector<Engine::Ref<RankingCell>> cells;
  Engine::Ref<Engine::Image> badge;
};
State& S() {
  static State s;
  return s;
}

/// The services hub with the tournament's saved values, for a sample run without the game.
void StartHub() {
  // An existing hub is kept, so running the sample again neither starts a second one nor registers
  // another exit handler.
  if (Ostrum::Instance()) return;
  TQCore::HubLifecycle::StartUp(TQCore::Bootstrap::GetHubSettings(), [](std::vector<std::unique_ptr<TQCore::SaveData::BucketBase>>& list) {
    TQCore::SaveData::ProjectSaveDataInterface::CreateProjectBuckets(list);
    // Added to the project's own buckets so that the tournament's values have a place to be saved.
    list.push_back(std::make_unique<TQCore::SaveData::BucketTournaments>());
  });
  // No start-up object ends this hub: end it at exit, before the static events its services
  // listen to go away.
  std::atexit([] { Ostrum::Destroy(); });
}

/// Plays the rounds: makes the field, lets the bots score, takes the player's presses and
/// settles each round with the tournament manager.
class RoundDirector : public Engine::Behaviour {
 public:
  void Start() override { BeginRound(); }
  void Update() override {
    SampleTournament* t = S().manager.get();
    // The state text doubles as a flag: it must match what EndRound sets, or rounds would go on
    // running down after the win.
    if (!t || S().state == "tournament won") return;
    const float dt = Engine::Time::deltaTime();
    S().timeLeft -= dt;
    if (Engine::Input::GetMouseButtonDown(0) && m_you) m_you->AddPoints(PRESS_POINTS);
    m_tick += dt;
    // Catches up after a slow frame and carries the rest over: with nothing left from before, a
    // frame of 1.2 seconds gives two ticks and leaves 0.2.
    while (m_tick >= BOT_TICK) {
      m_tick -= BOT_TICK;
      for (const auto& bot : m_bots)
        if (bot) bot->AddPoints(Engine::Random::Range(0, 3));
    }
    // Checked after the scoring, so a press in the last frame still counts for the round.
    if (S().timeLeft <= 0.0f) EndRound();
  }
  void OnApplicationQuit() override { Tarquel::Save(); }

 private:
  // Replaces the whole field. It takes the rivals from the manager, so their data must be set up
  // before this runs.
  void BeginRound() {
    SampleTournament* t = S().manager.get();
    for (const auto& p : m_bots)
      if (p) Engine::DestroyImmediate(p->gameObject());
    m_bots.clear();
    if (m_you) Engine::DestroyImmediate(m_you->gameObject());
    m_you = MakePlayer("You", true);
    for (const TournamentCompetitorBase& rival : t->GetCompetitorData()) m_bots.emplace_back(MakePlayer(rival.GetName(), false));
    S().timeLeft = ROUND_SECONDS;
    S().state = "round " + std::to_string(t->GetCurrentRound()) + " of " + std::to_string(t->GetFinalRound());
    // Drops what is left of the last tick, so every round starts its bot scoring from zero.
    m_tick = 0.0f;
  }
  void EndRound() {
    SampleTournament* t = S().manager.get();
    // Places are read just below and must include the points scored this frame.
    RankingManager::Instance()->SortIfChanged();
    const int place = m_you ? m_you->GetPosition() : -1;
    // Places count from 0, and -1 stands for a missing player. With nine rivals (9 + 1) / 2 = 5,
    // so places 0 to 4 win, reported as 1 to 5.
    const bool won = place >= 0 && place < (RIVALS + 1) / 2;
    ++S().roundsPlayed;
    S().lastResult = (won ? "won round " : "lost round ") + std::to_string(t->GetCurrentRound()) + " in place " + std::to_string(place + 1);
    // Read before the check below, after which the manager may be on another round.
    const int round = t->GetCurrentRound();
    if (t->CheckTournamentComplete(!won, true, false)) {
      S().state = "tournament won";
      S().wonInRound = round;
      // The kit leaves the next tournament's set-up to the game.
      Tarquel::SetInt(TournamentManagerBase::CURRENT_TOURNAMENT_CURRENT_ROUND, 1);
      t->SetupCompetitors(RIVALS);
      // Saved after the new rivals are set up, so the next run finds the fresh tournament and not
      // the finished one.
      Tarquel::Save();
      if (Engine::Image* b = S().badge.get()) {
        const int index = t->GetHighestBeatenTournamentIndex();
        // Clamping keeps an index outside 0 to 2, such as -1, within the three colours.
        b->SetColor(BADGE_COLOURS[std::clamp(index, 0, 2)]);
        b->gameObject()->SetActive(t->GetPlayersCurrentBadge() != nullptr);
      }
      // Leaves without starting a round; from here on Update returns early.
      return;
    }
    BeginRound();
  }
  static RankedPlayer* MakePlayer(const std::string& name, bool isPlayer) {
    Engine::GameObject* go = Engine::GameObject::Create(isPlayer ? "RankedYou" : "Rival " + name);
    auto* p = go->AddComponent<RankedPlayer>();
    p->Init(name, isPlayer);
    // The field itself has changed, so the ranking is told even though nobody has scored yet.
    RankingManager::ScoreChanged();
    return p;
  }

  Engine::Ref<RankedPlayer> m_you;
  std::vector<Engine::Ref<RankedPlayer>> m_bots;
  float m_tick = 0.0f;
};

Engine::RectTransform* Rect(Engine::GameObject* go) { return static_cast<Engine::RectTransform*>(go->transform()); }

// Creates a text that fills the part of its parent given by the two anchors; the zero size delta
// adds no margin.
Engine::Text* Label(const std::string& name, Engine::Transform* parent, Engine::Vector2 anchorMin, Engine::Vector2 anchorMax,
                    Engine::TextAnchor alignment, int size) {
  Engine::GameObject* go = Engine::GameObject::CreateWith<Engine::RectTransform>(name, parent);
  Rect(go)->SetAnchors(anchorMin, anchorMax);
  Rect(go)->SetSizeDelta({0, 0});
  Rect(go)->SetAnchoredPosition({0, 0});
  auto* t = go->AddComponent<Engine::Text>();
  t->SetFontSize(size);
  t->SetColor(Engine::Color::white());
  t->SetAlignment(alignment);
  // Lets a long name run past its box instead of wrapping onto a second line.
  t->SetHorizontalOverflow(Engine::HorizontalWrapMode::Overflow);
  return t;
}

// Builds one board row, anchored at the bottom centre of its parent, so y counts upwards from the
// bottom edge.
RankingCell* MakeCell(const std::string& name, Engine::Transform* parent, float y) {
  Engine::GameObject* go = Engine::GameObject::CreateWith<Engine::RectTransform>(name, parent);
  Rect(go)->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
  Rect(go)->SetSizeDelta({440, 48});
  Rect(go)->SetAnchoredPosition({0, y});
  auto* background = go->AddComponent<Engine::Image>();
  Engine::GameObject* iconGo = Engine::GameObject::CreateWith<Engine::RectTransform>(name + " Icon", go->transform());
  Rect(iconGo)->SetAnchors({0, 0.5f}, {0, 0.5f});
  Rect(iconGo)->SetSizeDelta({36, 36});
  Rect(iconGo)->SetAnchoredPosition({26, 0});
  auto* icon = iconGo->AddComponent<Engine::Image>();
  // A child of the icon, so the place number sits on top of it and moves with it.
  Engine::Text* position = Label(name + " Position", iconGo->transform(), {0, 0}, {1, 1}, Engine::TextAnchor::MiddleCenter, 18);
  // In a row 440 wide the name starts at about 57, clear of the icon, which is centred at 26 and
  // ends at 44.
  Engine::Text* who = Label(name + " Name", go->transform(), {0.13f, 0}, {0.7f, 1}, Engine::TextAnchor::MiddleLeft, 22);
  Engine::Text* points = Label(name + " Points", go->transform(), {0.7f, 0}, {0.97f, 1}, Engine::TextAnchor::MiddleRight, 20);
  auto* cell = go->AddComponent<RankingCell>();
  cell->SetParts(background, icon, who, points, position);
  cell->SetColorLocalPlayerDifferent(true);
  cell->SetLineColours({0.2f, 0.45f, 0.85f, 1}, {0.16f, 0.18f, 0.26f, 1}, Engine::Color::white(), {0.85f, 0.87f, 0.92f, 1});
  cell->SetFontSizeChangePerPosition(1);
  return cell;
}

void Build() {
  S() = State{};
  // Comes before the manager, whose saved values live in the hub.
  StartHub();
  CreateCamera({0, 0, -10}, {0, 0, 0}, {0.1f, 0.12f, 0.2f, 1});

  Engine::GameObject* tournament = Engine::GameObject::Create("Tournament");
  auto* manager = tournament->AddComponent<SampleTournament>();
  S().manager = manager;
  std::vector<TournamentManagerBase::Sprite> badges;
  for (int i = 0; i < 3; ++i) badges.push_back(std::make_shared<Engine::Sprite>());
  manager->SetBadges(badges);
  // A tournament left unfinished by an earlier run is resumed with its saved round and rivals;
  // only otherwise is a new one set up.
  if (!manager->HasActiveTournament()) {
    Tarquel::SetInt(TournamentManagerBase::CURRENT_TOURNAMENT_FINAL_ROUND, FINAL_ROUND);
    // Shuffled before the set-up, so the rivals get their names from the new order. The fixed seed
    // makes that order repeatable.
    RandomAINameManager::ShuffleList(NAME_SEED);
    manager->SetupCompetitors(RIVALS);
  }

  Engine::GameObject* root = Engine::GameObject::CreateWith<Engine::RectTransform>("Board");
  root->AddComponent<Engine::Canvas>();
  std::vector<Engine::Ref<RankingCell>> cells;
  // Rows stand 56 apart and are 48 high, leaving gaps of 8: their heights run 470, 414, 358, 302,
  // 246.
  for (int i = 0; i < 5; ++i) cells.emplace_back(MakeCell("Cell" + std::to_string(i), root->transform(), 470.0f - 56.0f * i));
  // One row further down plus 16 more, at 174, which sets the player's own line apart from the top
  // five.
  RankingCell* extra = MakeCell("ExtraCell", root->transform(), 470.0f - 56.0f * 5 - 16.0f);
  S().cells = cells;
  S().extra = extra;
  Engine::GameObject* badgeGo = Engine::GameObject::CreateWith<Engine::RectTransform>("Badge", root->transform());
  Rect(badgeGo)->SetAnchors({0.5f, 0}, {0.5f, 0});
  Rect(badgeGo)->SetSizeDelta({120, 120});
  Rect(badgeGo)->SetAnchoredPosition({0, 90});
  S().badge = badgeGo->AddComponent<Engine::Image>();
  badgeGo->SetActive(false);
  Engine::GameObject* boardGo = Engine::GameObject::Create("LiveBoard");
  // Inactive until the widget has its cells, so it does not start working on an empty board.
  boardGo->SetActive(false);
  boardGo->AddComponent<RealTimeRankingWidget>()->SetCells(cells, extra);
  boardGo->SetActive(true);

  // Created last, because its first round needs the manager and its rivals in place.
  Engine::GameObject::Create("Rounds")->AddComponent<RoundDirector>();
}

// Gives a row as text, such as "2. You 15", or "hidden" when the cell is missing or switched off.
std::string Line(const RankingCell* cell) {
  if (!cell || !cell->gameObject()->activeSelf()) return "hidden";
  return cell->positionText()->text() + ". " + cell->nameText()->text() + " " + cell->pointsText()->text();
}

void Figures(nlohmann::json& f) {
  const State& s = S();
  const SampleTournament* t = s.manager.get();
  if (!t) return;
  f["state"] = s.state;
  f["lastResult"] = s.lastResult;
  f["round"] = s.wonInRound > 0 ? s.wonInRound : t->GetCurrentRound();
  f["finalRound"] = t->GetFinalRound();
  f["tournament"] = t->GetCurrentTournamentIndex();
  f["highestBeaten"] = t->GetHighestBeatenTournamentIndex();
  // The last frame of a round can take the timer below zero, which is shown as 0.
  f["timeLeft"] = std::max(0.0f, s.timeLeft);
  nlohmann::json top = nlohmann::json::array();
  for (const auto& c : s.cells) top.push_back(Line(c.get()));
  f["top5"] = top;
  f["yourLine"] = Line(s.extra.get());
  // The image exists from the start, so whether it is active tells if a badge has been won in this
  // run.
  f["badge"] = s.badge && s.badge->gameObject()->activeSelf() ? "badge " + std::to_string(t->GetHighestBeatenTournamentIndex()) : "none";
}

}  // namespace

SampleInfo TournamentSample() {
  return {"tournament", "three rounds against generated rivals, with a live top-five board and a badge", Build, Figures};
}

}  // namespace Millrace::Samples
