/*
 * Gives each tournament test a freshly started hub, reset singletons and the built-in name list,
 * because those are shared by the whole process and would carry over from one test to the next.
 * The restart keeps the folder, so values saved before it can be read back after it. The ranking
 * helpers work in sequence: players are added, a step sorts them, and the names are then read in
 * board order.
 */
#pragma once
// A hub whose saved values include the tournament bucket, in a scratch data folder.

#include <memory>

#include "core/MonoSingleton.h"
#include "core/Ostrum.h"
#include "core/SaveData.h"
#include "core/hub/HubLifecycle.h"
#include "engine/object/game_object.h"
#include "kits/tournaments/RandomAINameManager.h"
#include "kits/tournaments/RankingManager.h"
#include "kits/tournaments/TournamentManagerBase.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scratch_dir.h"

namespace MillraceTest {

class TournamentFixture : public EngineFixture {
 protected:
  std::unique_ptr<ScratchFolder> scratch;

  void SetUp() override {
    EngineFixture::SetUp();
    TQCore::Utils::SingletonRegistry::ResetAll();
    TQGameplay::RandomAINameManager::Reset();
    scratch = std::make_unique<ScratchFolder>("kits-tournaments");
    StartHub();
  }
  // The reverse of the set-up: the hub goes before the folder it saves into, and the engine goes
  // last.
  void TearDown() override {
    Ostrum::Destroy();
    TQCore::Utils::SingletonRegistry::ResetAll();
    TQGameplay::RandomAINameManager::Reset();
    scratch.reset();
    EngineFixture::TearDown();
  }
  void StartHub() {
    // The tournament bucket is added after the project's own buckets. A hub started without it
    // drops writes to tournament values.
    TQCore::HubLifecycle::StartUp({scratch->Path()}, [](std::vector<std::unique_ptr<TQCore::SaveData::BucketBase>>& list) {
      TQCore::SaveData::ProjectSaveDataInterface::CreateProjectBuckets(list);
      list.push_back(std::make_unique<TQCore::SaveData::BucketTournaments>());
    });
  }
  /// Ends the hub as a quit would and starts a new one on the same folder.
  void Restart() {
    TQCore::HubLifecycle::Quit();
    Ostrum::Destroy();
    StartHub();
  }
  static TQGameplay::RankedPlayer* AddPlayer(const std::string& name, int points, bool isPlayer = false) {
    Engine::GameObject* go = Engine::GameObject::Create(name);
    auto* p = go->AddComponent<TQGameplay::RankedPlayer>();
    p->Init(name, isPlayer);
    p->SetPoints(points);
    return p;
  }
  static std::vector<std::string> Order() {
    std::vector<std::string> names;
    for (const auto& p : TQGameplay::RankingManager::Instance()->SortedPlayers()) names.push_back(p->GetName());
    return names;
  }
};

/// A manager whose protected steps a test can reach.
class TestTournamentManager : public TQGameplay::TournamentManagerBase {
 public:
  using TournamentManagerBase::GetRandomTournamentBadgeID;
  using TournamentManagerBase::SetupCompetitors;
};

}  // namespace MillraceTest
