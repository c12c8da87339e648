#include "devtools/profiler/ProfilerOverlay.h"

#include <algorithm>
#include <cstdio>

#include "devtools/profiler/FrameProfiler.h"
#include "engine/object/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"

namespace TQTools {

namespace {

constexpr float LABEL_WIDTH = 210.0f;
constexpr float BAR_PITCH = 10.0f;
constexpr float TOP = 56.0f;  // below the frame counter
constexpr Engine::Color BAR_COLOUR{0.35f, 0.85f, 1.0f, 0.9f};
constexpr Engine::Color OVER_COLOUR{1.0f, 0.3f, 0.25f, 0.95f};

struct State {
  Engine::Ref<Engine::GameObject> root;
  bool startedProfiler = false;
};
State& Overlay() {
  static State state;
  return state;
}

Engine::RectTransform* TopLeftRect(Engine::GameObject* go, Engine::Vector2 at, Engine::Vector2 size) {
  auto* rect = static_cast<Engine::RectTransform*>(go->transform());
  rect->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
  rect->SetPivot({0.0f, 1.0f});
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(at);
  return rect;
}

Engine::GameObject* Build() {
  using namespace Engine;
  GameObject* root = GameObject::CreateWith<RectTransform>("ProfilerCanvas");
  root->AddComponent<Canvas>()->SetSortingOrder(ProfilerOverlay::SORTING_ORDER);
  GameObject* panel = GameObject::CreateWith<RectTransform>("ProfilerPanel", root->transform());
  TopLeftRect(panel, {8.0f, -TOP}, {LABEL_WIDTH + ProfilerPanel::BARS * BAR_PITCH + 16.0f, 0.0f});
  auto* backdrop = panel->AddComponent<Image>();
  backdrop->SetColor({0.0f, 0.0f, 0.0f, 0.6f});
  backdrop->SetRaycastTarget(false);
  panel->AddComponent<ProfilerPanel>();
  SceneManager::DontDestroyOnLoad(root);
  return root;
}

}  // namespace

void ProfilerPanel::AddRow() {
  using namespace Engine;
  const float y = -4.0f - ROW_HEIGHT * static_cast<float>(m_rows.size());
  Row row;
  GameObject* label = GameObject::CreateWith<RectTransform>("ProfilerLabel", transform());
  TopLeftRect(label, {6.0f, y}, {LABEL_WIDTH, ROW_HEIGHT});
  auto* text = label->AddComponent<Text>();
  text->SetFontSize(15);
  text->SetAlignment(TextAnchor::MiddleLeft);
  text->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
  text->SetRaycastTarget(false);
  row.label = Ref<Text>(text);
  for (int i = 0; i < BARS; ++i) {
    GameObject* bar = GameObject::CreateWith<RectTransform>("ProfilerBar", transform());
    auto* rect = static_cast<RectTransform*>(bar->transform());
    rect->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    rect->SetPivot({0.0f, 0.0f});  // grows upwards from the row's foot
    rect->SetSizeDelta({BAR_PITCH - 2.0f, 0.0f});
    rect->SetAnchoredPosition({LABEL_WIDTH + 8.0f + BAR_PITCH * static_cast<float>(i), y - ROW_HEIGHT + 2.0f});
    auto* image = bar->AddComponent<Image>();
    image->SetColor(BAR_COLOUR);
    image->SetRaycastTarget(false);
    row.bars.emplace_back(image);
  }
  m_rows.push_back(std::move(row));
  auto* rect = static_cast<RectTransform*>(transform());
  rect->SetSizeDelta({rect->sizeDelta().x, 8.0f + ROW_HEIGHT * static_cast<float>(m_rows.size())});
}

const std::string& ProfilerPanel::RowText(int row) const {
  static const std::string none;
  const Row& r = m_rows.at(static_cast<size_t>(row));
  return r.label ? r.label->text() : none;
}

void ProfilerPanel::Update() {
  // The bars move once a bar's worth of frames has passed: the panel's own cost stays small.
  if (++m_framesSinceRefresh < FRAMES_PER_BAR) return;
  m_framesSinceRefresh = 0;
  const FrameProfiler& profiler = FrameProfiler::Get();
  const auto& lanes = profiler.lanes();
  while (m_rows.size() < lanes.size()) AddRow();
  const std::vector<FrameProfiler::Figure> figures = profiler.Figures();
  for (size_t l = 0; l < lanes.size(); ++l) {
    Row& row = m_rows[l];
    char text[96];
    std::snprintf(text, sizeof text, "%-16s %6.2f ms", lanes[l].name.c_str(), figures[l].meanMs);
    if (row.label) row.label->SetText(text);
    for (int b = 0; b < BARS; ++b) {
      // Bar BARS-1 is the newest FRAMES_PER_BAR frames; each shows the greatest of its frames.
      float ms = 0.0f;
      for (int f = 0; f < FRAMES_PER_BAR; ++f) {
        const int back = (BARS - 1 - b) * FRAMES_PER_BAR + f;
        if (back < profiler.frames()) ms = std::max(ms, lanes[l].At(back, profiler.head()));
      }
      Engine::Image* bar = row.bars[static_cast<size_t>(b)].get();
      if (!bar) continue;
      const float height = std::min(ms / FULL_ROW_MS, 1.0f) * (ROW_HEIGHT - 4.0f);
      static_cast<Engine::RectTransform*>(bar->transform())->SetSizeDelta({BAR_PITCH - 2.0f, height});
      bar->SetColor(ms > FULL_ROW_MS ? OVER_COLOUR : BAR_COLOUR);
    }
  }
}

bool ProfilerOverlay::Toggle() {
  State& s = Overlay();
  if (s.root) {
    Engine::World::Get().DestroyImmediate(s.root.get());
    s.root = {};
    if (s.startedProfiler) FrameProfiler::Get().Stop();
    s.startedProfiler = false;
    return false;
  }
  FrameProfiler& profiler = FrameProfiler::Get();
  s.startedProfiler = !profiler.running();
  if (s.startedProfiler) profiler.Start();
  s.root = Engine::Ref<Engine::GameObject>(Build());
  return true;
}

bool ProfilerOverlay::IsShown() { return static_cast<bool>(Overlay().root); }

ProfilerPanel* ProfilerOverlay::Panel() {
  if (!Overlay().root) return nullptr;
  Engine::Transform* panel = Overlay().root->transform()->Find("ProfilerPanel");
  return panel ? panel->gameObject()->GetComponent<ProfilerPanel>() : nullptr;
}

}  // namespace TQTools
