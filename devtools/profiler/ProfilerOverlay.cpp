#include "devtools/profiler/ProfilerOverlay.h"

#include <algorithm>
#include <cstdio>

#include "devtools/profiler/FrameProfiler.h"
#include "engine/object/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"

namespace TQTools {

namespace {

constexpr float TOP = 160.0f;  // below the balance and the frame counter under it
constexpr float MARGIN = 6.0f;
constexpr Engine::Color BACKDROP_COLOUR{0.0f, 0.0f, 0.0f, 0.6f};
constexpr Engine::Color BAR_COLOUR{0.35f, 0.85f, 1.0f, 0.9f};
// A bar turns red a quarter beyond a 60 Hz frame: the window's paced frames sit at the limit itself.
constexpr float OVER_FACTOR = 1.25f;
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
  TopLeftRect(panel, {8.0f, -TOP}, {ProfilerPanel::LABEL_WIDTH + ProfilerPanel::BARS * ProfilerPanel::BAR_PITCH + 2 * MARGIN, 0.0f});
  panel->AddComponent<ProfilerPanel>()->SetRaycastTarget(false);
  SceneManager::DontDestroyOnLoad(root);
  return root;
}

}  // namespace

Engine::Text* ProfilerPanel::AddLabel(int row) {
  using namespace Engine;
  GameObject* label = GameObject::CreateWith<RectTransform>("ProfilerLabel", transform());
  TopLeftRect(label, {MARGIN, -MARGIN - ROW_HEIGHT * static_cast<float>(row)}, {LABEL_WIDTH, ROW_HEIGHT});
  auto* text = label->AddComponent<Text>();
  text->SetFontSize(15);
  text->SetAlignment(TextAnchor::MiddleLeft);
  text->SetRaycastTarget(false);
  m_labels.emplace_back(text);
  return text;
}

std::string ProfilerPanel::RowText(int row) const { return m_lines.at(static_cast<size_t>(row)); }

void ProfilerPanel::Update() {
  Graphic::Update();
  if (++m_framesSinceRefresh < FRAMES_PER_BAR) return;
  m_framesSinceRefresh = 0;
  Refresh();
}

void ProfilerPanel::Refresh() {
  const FrameProfiler& profiler = FrameProfiler::Get();
  const auto& lanes = profiler.lanes();
  const std::vector<FrameProfiler::Figure> figures = profiler.Figures();
  m_bars.assign(lanes.size(), {});
  m_lines.clear();
  for (size_t l = 0; l < lanes.size(); ++l) {
    char line[96];
    std::snprintf(line, sizeof line, "%s  %.2f ms", lanes[l].name.c_str(), figures[l].meanMs);
    m_lines.emplace_back(line);
    Engine::Text* label = l < m_labels.size() ? m_labels[l].get() : AddLabel(static_cast<int>(l));
    if (label) label->SetText(line);
    // Bar BARS-1 is the newest FRAMES_PER_BAR frames; each shows the greatest of its frames.
    for (int b = 0; b < BARS; ++b)
      for (int f = 0; f < FRAMES_PER_BAR; ++f) {
        const int back = (BARS - 1 - b) * FRAMES_PER_BAR + f;
        if (back < profiler.frames()) m_bars[l][static_cast<size_t>(b)] = std::max(m_bars[l][static_cast<size_t>(b)], lanes[l].At(back, profiler.head()));
      }
  }
  auto* rect = static_cast<Engine::RectTransform*>(transform());
  const float height = 2 * MARGIN + ROW_HEIGHT * static_cast<float>(lanes.size());
  rect->SetSizeDelta({rect->sizeDelta().x, height});
}

void ProfilerPanel::PopulateMesh(Engine::UiMeshBuilder& mesh) {
  Engine::RectTransform* rt = rectTransform();
  if (!rt) return;
  const Engine::Rect r = rt->rect();
  const Engine::Vector2 white = Engine::UiWhiteUV();
  // The backdrop is behind the labels only: on a CPU rasterizer a blended panel costs by its area.
  mesh.AddQuad({r.xMin(), r.yMin()}, {r.xMin() + LABEL_WIDTH + MARGIN, r.yMax()}, BACKDROP_COLOUR, white, white);
  for (size_t l = 0; l < m_bars.size(); ++l) {
    const float foot = r.yMax() - MARGIN - ROW_HEIGHT * static_cast<float>(l + 1) + 2.0f;
    for (int b = 0; b < BARS; ++b) {
      const float ms = m_bars[l][static_cast<size_t>(b)];
      if (ms <= 0.0f) continue;
      const float x = r.xMin() + MARGIN + LABEL_WIDTH + BAR_PITCH * static_cast<float>(b);
      const float height = std::min(ms / FULL_ROW_MS, 1.0f) * (ROW_HEIGHT - 4.0f);
      const Engine::Color colour = ms > FULL_ROW_MS * OVER_FACTOR ? OVER_COLOUR : BAR_COLOUR;
      mesh.AddQuad({x, foot}, {x + BAR_PITCH - 2.0f, foot + std::max(height, 1.0f)}, colour, white, white);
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
