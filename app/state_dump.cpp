#include "app/state_dump.h"

#include <fstream>

#include "economy/BaseBank.h"
#include "economy/UpgradeManager.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/object/world.h"
#include "engine/render/camera.h"
#include "game/board/Ballon.h"
#include "game/board/Bubbles.h"
#include "game/board/GameManager.h"
#include "game/board/GridManager.h"
#include "game/board/Mills.h"
#include "ui/PopUpBase.h"
#include "ui/ScreenManager.h"

namespace Millrace {

namespace {
nlohmann::json ScreenPoint(Engine::Vector3 world) {
  Engine::Camera* cam = Engine::Camera::main();
  if (!cam) return nullptr;
  Engine::Vector3 s = cam->WorldToScreenPoint(world);
  return nlohmann::json::array({s.x, s.y});
}
}  // namespace

nlohmann::json DumpState() {
  using nlohmann::json;
  json d;
  d["frame"] = Engine::Time::frameCount();
  d["time"] = Engine::Time::time();
  auto* bank = TQGameplay::BaseBank::Instance();
  d["money"] = bank ? bank->Money("") : 0;

  json upgrades = json::object();
  if (TQGameplay::UpgradeManager::Exist()) {
    auto* u = TQGameplay::UpgradeManager::Instance();
    for (const auto& name : u->UpgradeNames()) {
      int level = u->GetLevel(name);
      upgrades[name] = {{"level", level}, {"cost", u->GetCost(name, level, 1.0f)}, {"atCap", u->IsAtLevelCap(name)}};
    }
  }
  d["upgrades"] = upgrades;

  json pillars = json::array();
  GridManager* grid = GameManager::Exist() ? GameManager::Instance()->GetGridManager() : nullptr;
  std::vector<Pillar*> pillarList;
  if (grid)
    for (const auto& p : grid->m_allPillars)
      if (p) pillarList.push_back(p.get());
  for (size_t i = 0; i < pillarList.size(); ++i)
    pillars.push_back({{"index", i}, {"occupied", pillarList[i]->Fill()}, {"screen", ScreenPoint(pillarList[i]->transform()->position())}});
  d["pillars"] = pillars;
  auto pillarIndex = [&](Pillar* p) -> int {
    for (size_t i = 0; i < pillarList.size(); ++i)
      if (pillarList[i] == p) return static_cast<int>(i);
    return -1;
  };

  json wheels = json::array(), wedges = json::array();
  for (MillsObjects* m : Engine::World::Get().FindObjectsOfType<MillsObjects>()) {
    if (auto* mill = dynamic_cast<Mills*>(m)) {
      float speed = mill->m_rBody ? mill->m_rBody->angularVelocity().z : 0.0f;
      wheels.push_back({{"level", mill->Level()}, {"pillar", pillarIndex(mill->GetPillar())}, {"dir", mill->m_dir},
                        {"angularSpeed", speed}, {"screen", ScreenPoint(mill->transform()->position())}});
    } else if (m->IsObstacle()) {
      wedges.push_back({{"pillar", pillarIndex(m->GetPillar())}});
    }
  }
  d["wheels"] = wheels;
  d["wedges"] = wedges;

  json balloons = json::array();
  for (Ballon* b : Engine::World::Get().FindObjectsOfType<Ballon>()) balloons.push_back({{"fill", b->m_duration}, {"burst", b->m_finish}});
  d["balloons"] = balloons;

  json screens = json::array();
  if (TQUserInterface::ScreenManager::Exist())
    for (const auto& s : TQUserInterface::ScreenManager::Instance()->GetScreenStack())
      if (s) screens.push_back(s->ResourcePath());
  d["screens"] = screens;
  d["popups"] = TQCore::UI::PopUpBase::NumPopupsActive();
  json stream = nullptr;
  if (Bubbles* b = Engine::World::Get().FindObjectOfType<Bubbles>())
    stream = {{"population", b->TotalNumBubbles()}, {"fizziness", b->m_fizziness}, {"speed", b->m_maxBubbleSpeed}};
  d["stream"] = stream;
  return d;
}

bool WriteStateDump(const std::filesystem::path& file) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file);
  if (!out) {
    Engine::Log::Error("dump: cannot write ", file.string());
    return false;
  }
  out << DumpState().dump(2) << "\n";
  return static_cast<bool>(out);
}

}  // namespace Millrace
