/*
 * Gathers the state of the running game into one JSON object, and writes that, or the inspector's
 * description of one object, to a file. DumpState reads the managers and the world's objects
 * afresh on each call. Whatever does not exist becomes null, 0, "none" or an empty list, so the
 * top-level keys are the same in every dump. Both writers go through WriteJsonFile, where an empty
 * string means success: WriteStateDump logs the error text, while WriteInspection returns it.
 */
#include "app/state_dump.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "core/audio/AudioAccess.h"
#include "core/audio/HapticsAccess.h"
#include "core/Ostrum.h"
#include "devtools/inspector/Inspector.h"
#include "devtools/inspector/InspectorOverlay.h"
#include "devtools/profiler/FrameProfiler.h"
#include "devtools/watch/LiveReload.h"
#include "economy/BaseBank.h"
#include "economy/UpgradeManager.h"
#include "economy/ui/UpgradeButton.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/gpu/context.h"
#include "engine/object/world.h"
#include "engine/render/camera.h"
#include "app/ui_centre.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/board/Ballon.h"
#include "game/board/Bubbles.h"
#include "game/board/GameManager.h"
#include "game/board/GridManager.h"
#include "game/board/Mills.h"
#include "game/stream/bubble_simulation.h"
#include "ui/PopUpBase.h"
#include "ui/ScreenManager.h"

namespace Millrace {

namespace {
// Gives [x, y] and drops the depth; JSON null when there is no main camera.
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
      // The level read here also goes into GetCost, so `level` and `cost` of an entry belong
      // together.
      int level = u->GetLevel(name);
      upgrades[name] = {{"level", level}, {"cost", u->GetCost(name, level, 1.0f)}, {"atCap", u->IsAtLevelCap(name)}};
    }
  }
  d["upgrades"] = upgrades;

  json pillars = json::array();
  // Null without a game manager or without a grid; `pillars` is then empty and pillarIndex answers
  // -1.
  GridManager* grid = GameManager::Exist() ? GameManager::Instance()->GetGridManager() : nullptr;
  // Empty slots are dropped before the numbering, so `index` is a position in this list and not in
  // m_allPillars: of the slots A, null, B, the pillar B gets 1, not 2.
  std::vector<Pillar*> pillarList;
  if (grid)
    for (const auto& p : grid->m_allPillars)
      if (p) pillarList.push_back(p.get());
  for (size_t i = 0; i < pillarList.size(); ++i)
    pillars.push_back({{"index", i}, {"occupied", pillarList[i]->Fill()}, {"screen", ScreenPoint(pillarList[i]->transform()->position())}});
  d["pillars"] = pillars;
  // Lets wheels and wedges refer to an entry of `pillars` by its `index`; -1 for a null pillar or
  // one that is not in the grid.
  auto pillarIndex = [&](Pillar* p) -> int {
    for (size_t i = 0; i < pillarList.size(); ++i)
      if (pillarList[i] == p) return static_cast<int>(i);
    return -1;
  };

  json wheels = json::array(), wedges = json::array();
  for (MillsObjects* m : Engine::World::Get().FindObjectsOfType<MillsObjects>()) {
    // The test for Mills comes first, so a wheel is never listed as a wedge, whatever IsObstacle
    // says. Objects that are neither are left out.
    if (auto* mill = dynamic_cast<Mills*>(m)) {
      // A wheel without a body counts as standing still. Only the turn about z is reported, with
      // its sign.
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
  for (Ballon* b : Engine::World::Get().FindObjectsOfType<Ballon>())
    balloons.push_back({{"fill", b->m_duration}, {"burst", b->m_finish}, {"screen", ScreenPoint(b->transform()->position())}});
  d["balloons"] = balloons;

  // The buttons on screen: their rectangles in screen pixels (x0, y0, x1, y1, y up), where a
  // person would press them (the centre, as script positions take it), and the upgrade of an
  // upgrade button.
  json buttons = json::array();
  for (Engine::Button* b : Engine::World::Get().FindObjectsOfType<Engine::Button>()) {
    auto* rect = dynamic_cast<Engine::RectTransform*>(b->transform());
    // Only buttons that are active and enabled are listed; one that cannot be pressed at the
    // moment stays in, with `interactable` false.
    if (!rect || !b->isActiveAndEnabled()) continue;
    Engine::Vector3 c[4];
    rect->GetWorldCorners(c);
    // Corners 0 and 2 lie opposite each other, which is enough for an upright rectangle: (10, 20)
    // and (110, 60) give [10, 20, 110, 60].
    json entry = {{"name", b->gameObject()->name()}, {"rect", {c[0].x, c[0].y, c[2].x, c[2].y}}, {"interactable", b->IsInteractable()}};
    // `centre` and `upgrade` are added only when found, so a reader must test for these keys.
    if (auto at = UiCentre(b->gameObject())) entry["centre"] = {at->x, at->y};
    if (auto* upgrade = b->GetComponentInParent<TQGameplay::UpgradeButton>()) entry["upgrade"] = upgrade->upgradeType();
    buttons.push_back(entry);
  }
  d["buttons"] = buttons;

  json screens = json::array();
  if (TQUserInterface::ScreenManager::Exist())
    for (const auto& s : TQUserInterface::ScreenManager::Instance()->GetScreenStack())
      if (s) screens.push_back(s->ResourcePath());
  d["screens"] = screens;
  d["popups"] = TQCore::UI::PopUpBase::NumPopupsActive();
  // Stays null without a Bubbles object. With one that has no simulation, the other values are
  // still given and `kernel` is "none".
  json stream = nullptr;
  if (Bubbles* b = Engine::World::Get().FindObjectOfType<Bubbles>())
    stream = {{"population", b->TotalNumBubbles()}, {"fizziness", b->m_fizziness}, {"speed", b->m_maxBubbleSpeed},
              {"kernel", b->simulation() == nullptr ? "none" : b->simulation()->usesNativeKernel() ? "native" : "gpu"}};
  d["stream"] = stream;

  // The player's saved switches, as the settings pop-up shows them.
  json settings = nullptr;
  // Without audio access the whole entry is null, even if haptics exist; without haptics only that
  // key is absent.
  if (TQCore::AudioAccess* audio = Ostrum::Audio()) {
    settings = {{"music", audio->MusicEnabled()}, {"sfx", audio->SFXEnabled()}};
    if (TQCore::HapticsAccess* haptics = Ostrum::Haptics()) settings["haptics"] = haptics->GetEnabled();
  }
  d["settings"] = settings;
  const Engine::GpuContext* gpu = Engine::GpuContext::Current();
  d["gpuPath"] = gpu != nullptr ? Engine::GpuContext::PathName(gpu->Path()) : "none";
  const TQTools::FrameProfiler& profiler = TQTools::FrameProfiler::Get();
  // A profiler that has stopped but still holds frames is dumped as well.
  d["profiler"] = profiler.running() || profiler.frames() > 0 ? profiler.Dump() : nlohmann::json(nullptr);
  d["watch"] = TQTools::LiveReload::DumpState();
  const TQTools::InspectorPanel* inspector = TQTools::InspectorOverlay::Panel();
  d["inspector"] = inspector ? inspector->model().Dump() : nlohmann::json(nullptr);

  return d;
}

namespace {
// Writes `text` and a line end to `file`; what went wrong, or empty.
std::string WriteJsonFile(const std::filesystem::path& file, const nlohmann::json& value) {
  std::error_code ec;
  // The error code keeps a failure here from throwing; opening the file then fails and is reported
  // below. A bare name such as "dump.json" has no parent folder to create.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file);
  if (!out) return "cannot write " + file.string();
  out << value.dump(2) << "\n";
  out.close();  // the last of the text reaches the disk here, and may not fit
  if (!out) return "writing " + file.string() + " failed (" + std::strerror(errno) + ")";
  return {};
}
}  // namespace

bool WriteStateDump(const std::filesystem::path& file) {
  const std::string error = WriteJsonFile(file, DumpState());
  if (!error.empty()) Engine::Log::Error("dump: ", error);
  return error.empty();
}

// Errors arrive in two ways, as the text from WriteJsonFile and as an InspectorError thrown by the
// inspector; both leave with the same "inspect: " prefix.
std::string WriteInspection(const std::filesystem::path& file, const std::string& path) {
  try {
    const std::string error = WriteJsonFile(file, TQTools::Inspector::Describe(*TQTools::Inspector::Find(path)));
    return error.empty() ? error : "inspect: " + error;
  } catch (const TQTools::InspectorError& e) {
    return std::string("inspect: ") + e.what();
  }
}

}  // namespace Millrace
