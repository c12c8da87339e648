/*
 * Answers a "wheel" upgrade with a new wheel on the pillar GridManager picks, puts the wedges out
 * at the start, and handles wheels dropped on a wheel or a pillar. Purchases and merges both go
 * through SpawnMills, which hands the wheel its data and marks the pillar as taken. That mark is
 * the shared state: DropOnGrid and SpawnWedge refuse a pillar that has it, so code that puts
 * something on a pillar must set it.
 */
#include "game/board/MillsManger.h"

#include "core/ConfigParams.h"
#include "core/Tarquel.h"
#include "economy/UpgradeManager.h"
#include "engine/object/type_registry.h"
#include "engine/object/world.h"
#include "game/board/GameManager.h"
#include "game/board/GridManager.h"
#include "engine/tween/tween.h"
#include "game/board/MergeBurst.h"
#include "game/board/Mills.h"
#include "game/board/WheelModel.h"

namespace {
// Init and OnDestroy each build their own delegate, and the removal relies on the two comparing
// equal, so both must come from here.
Engine::Delegate<void(const std::string&)> Handler(MillsManger* m) {
  return Engine::Delegate<void(const std::string&)>::Bind<&MillsManger::UpgradeMill>(m);
}
}  // namespace

void MillsManger::Init() { TQGameplay::UpgradeManager::UpgradeUpgraded += Handler(this); }
void MillsManger::OnDestroy() { TQGameplay::UpgradeManager::UpgradeUpgraded -= Handler(this); }
void MillsManger::Start() { SpawnWedge(); }

void MillsManger::UpgradeMill(const std::string& upgradeValue) {
  if (upgradeValue == "wheel") GenerateMill();
}

void MillsManger::GenerateMill() {
  GameManager* gm = GameManager::Instance();
  GridManager* grid = gm ? gm->GetGridManager() : nullptr;
  Pillar* pillar = grid ? grid->GetGrid() : nullptr;
  if (!pillar || !m_mills) return;
  ConfigParams* config = ConfigParams::Instance();
  // Entry millNo gives the level, and purchases past the end of the list get level 0: with {0, 0,
  // 1} the fourth, millNo 3, does.
  int level = (config && millNo < static_cast<int>(config->millsLevel.size())) ? config->millsLevel[static_cast<size_t>(millNo)] : 0;
  if (level < 0 || static_cast<size_t>(level) >= m_mills->mills.size()) {
    // As for a purchase past the end of the list.
    if (config)
      config->ReportBadIndex("millsLevel", static_cast<size_t>(millNo), level, m_mills->mills.size(), "wheel levels",
                             "a level-0 wheel is made");
    level = 0;
    if (m_mills->mills.empty()) return;
  }
  const auto& data = m_mills->mills[static_cast<size_t>(level)];
  MillsObjects* bought = SpawnMills(pillar, data->mills, data, level, false);
  if (!bought) return;
  // Counted only once the wheel exists, so a failed spawn leaves the same entry for the next
  // purchase.
  ++millNo;
  // It drops onto its pillar from above and bounces to rest there.
  const Engine::Vector3 home = pillar->transform()->position();
  // SpawnMills has already marked the pillar, so it is taken while the wheel is still in the air.
  bought->transform()->SetPosition(home + Engine::Vector3{0.0f, DROP_HEIGHT, 0.0f});
  Engine::Tween::Move(bought->transform(), home, DROP_SECONDS, Engine::TweenEase::OutBounce);
}

Engine::GameObject* MillsManger::Place(const std::shared_ptr<Engine::Prefab>& templ, Pillar* pillar, bool keepTemplateRotation) {
  if (!templ || !pillar) return nullptr;
  Engine::GameObject* go = Engine::Instantiate(templ);
  if (!go) return nullptr;
  // The new object belongs to the board's scene, so it goes when the stage is unloaded.
  Engine::World::Get().MoveToScene(go, pillar->gameObject()->sceneHandle());
  go->transform()->SetPosition(pillar->transform()->position());
  if (!keepTemplateRotation) go->transform()->SetRotation(Engine::Quaternion::identity());
  return go;
}

MillsObjects* MillsManger::SpawnMills(Pillar* pillar, const std::shared_ptr<Engine::Prefab>& templ, std::shared_ptr<MillsData> data,
                                      int level, bool merge) {
  Engine::GameObject* go = Place(templ, pillar, false);
  if (!go) return nullptr;
  Mills* mill = go->GetComponent<Mills>();
  if (!mill) return go->GetComponent<MillsObjects>();
  mill->Configure(std::move(data));
  mill->m_level = level;
  mill->m_pillar = Engine::Ref<Pillar>(pillar);
  mill->m_place = true;
  pillar->Placed(true);
  mill->PlayAnimation(merge);
  return mill;
}

void MillsManger::SpawnWedge() {
  ConfigParams* config = ConfigParams::Instance();
  GameManager* gm = GameManager::Instance();
  GridManager* grid = gm ? gm->GetGridManager() : nullptr;
  if (!config || !grid) return;
  for (size_t k = 0; k < config->wedgesIndex.size(); ++k) {
    const int index = config->wedgesIndex[k];
    Pillar* pillar = grid->GetPillar(index);
    if (!pillar) config->ReportBadIndex("wedgesIndex", k, index, grid->m_allPillars.size(), "pillars", "that wedge is left out");
    // Also catches an index listed twice: the second finds the pillar filled by the first one's
    // wedge.
    if (!pillar || pillar->Fill()) continue;
    Engine::GameObject* go = Place(m_wedges, pillar, true);
    if (!go) continue;
    if (auto* wedge = go->GetComponent<MillsObjects>()) {
      // Wheels have levels from 0 up, so a wheel's level does not equal a wedge's.
      wedge->m_level = -1;
      wedge->m_pillar = Engine::Ref<Pillar>(pillar);
      wedge->m_place = true;
      pillar->Placed(true);
      wedge->PlayAnimation(false);
    }
  }
}

bool MillsManger::DropOnMills(MillsObjects* dragged, MillsObjects* target) {
  if (!dragged || !target || dragged->Level() != target->Level() || !m_mills) return false;
  // Read before the release, so the merge does not depend on what Placed(false) leaves in the
  // target.
  Pillar* targetPillar = target->GetPillar();
  // Both wheels are released before SpawnMills marks the target's pillar; released afterwards, the
  // target could clear the new wheel's mark.
  dragged->Placed(false);
  target->Placed(false);
  int level = dragged->Level();
  // With 5 levels, two wheels of level 3 make a 4, and two of level 4 make a single 4, as there is
  // nothing higher.
  int next = level + 1 < static_cast<int>(m_mills->mills.size()) ? level + 1 : level;
  const auto& data = m_mills->mills[static_cast<size_t>(next)];
  Burst(targetPillar, SpawnMills(targetPillar, data->mills, data, next, true));
  if (m_mergeSound.audioClip) Tarquel::PlayOneShotSFX(m_mergeSound, 1.0f);
  Engine::Destroy(dragged->gameObject());
  Engine::Destroy(target->gameObject());
  return true;
}

void MillsManger::Burst(Pillar* pillar, MillsObjects* merged) {
  if (!m_mergeBurst || !pillar || !merged) return;
  Engine::GameObject* go = Place(m_mergeBurst, pillar, true);
  auto* burst = go ? go->GetComponent<MergeBurst>() : nullptr;
  if (!burst) return;
  // In front of the wheel.
  go->transform()->SetPosition(pillar->transform()->position() + Engine::Vector3{0.0f, 0.0f, -0.6f});
  // The new wheel's own colour tints the sparks; without a WheelModel they are white.
  const auto* model = merged->GetComponent<WheelModel>();
  burst->Play(merged->Level(), model ? model->color : Engine::Color::white());
}

// Returns false with the wheel unmoved when the pillar is taken, even if by this same wheel. Only
// the new pillar is marked here; the one the wheel came from is not touched.
bool MillsManger::DropOnGrid(Pillar* pillar, MillsObjects* dragged) {
  if (!pillar || !dragged || pillar->Fill()) return false;
  dragged->transform()->SetPosition(pillar->transform()->position());
  dragged->m_pillar = Engine::Ref<Pillar>(pillar);
  dragged->m_place = true;
  pillar->Placed(true);
  return true;
}

void MillsManger::Reflect(Engine::TypeBuilder<MillsManger>& t) {
  t.Field("m_mills", &MillsManger::m_mills).Field("m_wedges", &MillsManger::m_wedges).Field("millNo", &MillsManger::millNo);
  t.Field("m_mergeSound", &MillsManger::m_mergeSound).Field("m_mergeBurst", &MillsManger::m_mergeBurst);
}
