/*
 * Draws the profiler's figures over the game as labelled rows of bars. Toggle builds a canvas
 * holding one panel, and the panel makes the labels as its child when it wakes. Every few updates
 * the panel copies the profiler's lanes into its own bars and text, hands the text to the labels
 * and sizes itself to the number of lanes. The labels blend the text into an image on the CPU; the
 * mesh methods then draw only from these copies. Rows of text and rows of bars line up because
 * both sides use the same margin and row height.
 */
#include "devtools/profiler/ProfilerOverlay.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <map>

#include "devtools/profiler/FrameProfiler.h"
#include "engine/object/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"

namespace TQTools {

namespace {

constexpr float TOP = 160.0f;  // below the balance and the frame counter under it
constexpr float MARGIN = ProfilerPanel::MARGIN;
constexpr uint8_t BACKDROP_ALPHA = 160;
constexpr Engine::Color BASELINE_COLOUR{1.0f, 1.0f, 1.0f, 0.25f};
constexpr Engine::Color BAR_COLOUR{0.35f, 0.85f, 1.0f, 0.9f};
// A bar turns red a quarter beyond a 60 Hz frame: the window's paced frames sit at the limit itself.
constexpr float OVER_FACTOR = 1.25f;
constexpr Engine::Color OVER_COLOUR{1.0f, 0.3f, 0.25f, 0.95f};

struct State {
  Engine::Ref<Engine::GameObject> root;
  // True only while the overlay is shown and had to start the profiler itself, so that hiding it
  // leaves a recording begun elsewhere running.
  bool startedProfiler = false;
};
State& Overlay() {
  static State state;
  return state;
}

// Anchors and pivot are both the top left corner, so `at` is measured from the parent's top left,
// negative y going down, and a change of size moves only the right and bottom edges. The object
// must have been created with a RectTransform, since the cast is unchecked.
Engine::RectTransform* TopLeftRect(Engine::GameObject* go, Engine::Vector2 at, Engine::Vector2 size) {
  auto* rect = static_cast<Engine::RectTransform*>(go->transform());
  rect->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
  rect->SetPivot({0.0f, 1.0f});
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(at);
  return rect;
}

// A glyph's coverage at the labels' size, rasterised once.
struct Glyph {
  Engine::GlyphBox box;
  std::vector<uint8_t> coverage;  // top row first
};
// The key is the codepoint alone, which holds only while every caller passes the same font and
// size, as LabelSettings does. The returned reference stays valid, because a map does not move its
// entries when others are added.
const Glyph& GlyphOf(const Engine::Font& font, uint32_t codepoint) {
  static std::map<uint32_t, Glyph> s_glyphs;
  auto it = s_glyphs.find(codepoint);
  if (it != s_glyphs.end()) return it->second;
  Glyph g;
  g.coverage = font.Rasterise(codepoint, static_cast<float>(ProfilerLabels::FONT_SIZE), g.box);
  return s_glyphs.emplace(codepoint, std::move(g)).first->second;
}

Engine::TextSettings LabelSettings(float width) {
  Engine::TextSettings settings;
  settings.font = &Engine::Font::Default();
  settings.fontSize = ProfilerLabels::FONT_SIZE;
  settings.alignment = Engine::TextAnchor::MiddleLeft;
  settings.horizontalOverflow = Engine::HorizontalWrapMode::Overflow;
  settings.extents = {0.0f, 0.0f, width, ProfilerPanel::ROW_HEIGHT};
  return settings;
}

Engine::GameObject* Build() {
  using namespace Engine;
  GameObject* root = GameObject::CreateWith<RectTransform>("ProfilerCanvas");
  root->AddComponent<Canvas>()->SetSortingOrder(ProfilerOverlay::SORTING_ORDER);
  GameObject* panel = GameObject::CreateWith<RectTransform>("ProfilerPanel", root->transform());
  // The width is fixed at 170 + 30 * 4 + 2 * 4 = 298; the height stays 0 until the first Refresh
  // knows the number of lanes.
  TopLeftRect(panel, {8.0f, -TOP}, {ProfilerPanel::LABEL_WIDTH + ProfilerPanel::BARS * ProfilerPanel::BAR_PITCH + 2 * MARGIN, 0.0f});
  panel->AddComponent<ProfilerPanel>()->SetRaycastTarget(false);
  SceneManager::DontDestroyOnLoad(root);
  return root;
}

}  // namespace

void ProfilerLabels::Show(const std::vector<std::string>& lines) {
  const Engine::TextSettings wide = LabelSettings(ProfilerPanel::LABEL_WIDTH);
  float longest = 0.0f;
  for (const std::string& line : lines) longest = std::max(longest, Engine::TextLayout::PreferredWidth(line, wide));
  // With a longest line of 101.3 the labels are ceil(107.3) = 108 wide and the image 128; the cap
  // keeps long names from running under the bars.
  const int width = static_cast<int>(std::ceil(std::min(longest + 2 * PADDING, ProfilerPanel::LABEL_WIDTH)));
  const int height = static_cast<int>(2 * MARGIN + ProfilerPanel::ROW_HEIGHT * static_cast<float>(lines.size()));
  // The image is a power of two either way, the labels in its lower left corner, so that it keeps
  // its size (and the UI its texture) while the figures' widths change.
  m_image.name = "ProfilerLabels";
  m_image.width = static_cast<int>(std::bit_ceil(static_cast<unsigned>(width)));
  m_image.height = static_cast<int>(std::bit_ceil(static_cast<unsigned>(height)));
  m_image.rgba.assign(static_cast<size_t>(m_image.width) * static_cast<size_t>(m_image.height) * 4, 0);
  for (size_t i = 3; i < m_image.rgba.size(); i += 4) m_image.rgba[i] = BACKDROP_ALPHA;
  m_shown = {static_cast<float>(width), static_cast<float>(height)};
  // Rows are placed from the bottom of the image: with three lines the height is 47, the first
  // row's bottom is 47 - 17 = 30 and the last one's 47 - 43 = 4, the margin.
  for (size_t l = 0; l < lines.size(); ++l)
    Stamp(lines[l], width, height - static_cast<int>(MARGIN + ProfilerPanel::ROW_HEIGHT * static_cast<float>(l + 1)));
  ++m_image.version;
  auto* rect = static_cast<Engine::RectTransform*>(transform());
  // The image's size follows from m_shown, so while that is unchanged the rectangle and its
  // texture coordinates still fit.
  if (rect->sizeDelta() != m_shown) rect->SetSizeDelta(m_shown);
}

void ProfilerLabels::Stamp(const std::string& line, int width, int rowBottom) {
  const Engine::TextSettings settings = LabelSettings(static_cast<float>(width) - PADDING);
  const Engine::TextLayoutResult layout = Engine::TextLayout::Layout(line, settings);
  for (const Engine::PlacedGlyph& placed : layout.glyphs) {
    const Glyph& g = GlyphOf(*settings.font, placed.codepoint);
    const int w = g.box.x1 - g.box.x0, h = g.box.y1 - g.box.y0;
    const int left = static_cast<int>(std::round(PADDING + placed.pen.x)) + g.box.x0;
    // The coverage starts at the glyph's top row while y grows upwards, hence `top - j` below.
    // With rowBottom 30, a pen at 4 and y1 = 8, the top row lands at 41.
    const int top = rowBottom + static_cast<int>(std::round(placed.pen.y)) + g.box.y1 - 1;  // image rows count up
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        const int x = left + i, y = top - j;
        // Clips to the labels' width, not the image's, as what lies right of it is not shown; the
        // other tests keep the write inside the buffer.
        if (x < 0 || y < 0 || x >= width || y >= m_image.height) continue;
        const float cover = g.coverage[static_cast<size_t>(j * w + i)] / 255.0f;
        if (cover <= 0.0f) continue;
        uint8_t* px = &m_image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(m_image.width) + static_cast<size_t>(x)) * 4];
        // White text laid over what is there ("over" on straight alpha).
        const float under = px[3] / 255.0f, alpha = cover + under * (1.0f - cover);
        // Dividing by alpha is defined because cover is above 0 here. Coverage 51 on the bare
        // backdrop gives alpha 51 + 160 * 0.8 = 179 and a colour of 51 / 0.702, about 73.
        for (int c = 0; c < 3; ++c) px[c] = static_cast<uint8_t>(std::lround((255.0f * cover + px[c] * under * (1.0f - cover)) / alpha));
        px[3] = static_cast<uint8_t>(std::lround(255.0f * alpha));
      }
  }
}

void ProfilerLabels::PopulateMesh(Engine::UiMeshBuilder& mesh) {
  Engine::RectTransform* rt = rectTransform();
  // The width is 0 until the first Show, and the division below needs it to be set.
  if (!rt || m_image.width == 0) return;
  const Engine::Rect r = rt->rect();
  const Engine::Vector2 uvMax{m_shown.x / static_cast<float>(m_image.width), m_shown.y / static_cast<float>(m_image.height)};
  mesh.AddQuad({r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}, m_color, {0.0f, 0.0f}, uvMax);
}

void ProfilerPanel::Awake() {
  Graphic::Awake();
  Engine::GameObject* go = Engine::GameObject::CreateWith<Engine::RectTransform>("ProfilerLabels", transform());
  TopLeftRect(go, {0.0f, 0.0f}, {0.0f, 0.0f});
  auto* labels = go->AddComponent<ProfilerLabels>();
  labels->SetRaycastTarget(false);
  m_labels = Engine::Ref<ProfilerLabels>(labels);
}

// Throws std::out_of_range for a row that is not there, which includes every row before the first
// Refresh and a negative one, as the cast makes it huge.
std::string ProfilerPanel::RowText(int row) const { return m_lines.at(static_cast<size_t>(row)); }

void ProfilerPanel::Update() {
  Graphic::Update();
  // The counter starts at 5, so the first update reaches 6 and refreshes; after the reset the next
  // refresh comes six updates later.
  if (++m_framesSinceRefresh < FRAMES_PER_BAR) return;
  m_framesSinceRefresh = 0;
  Refresh();
}

void ProfilerPanel::Refresh() {
  const FrameProfiler& profiler = FrameProfiler::Get();
  const auto& lanes = profiler.lanes();
  const std::vector<FrameProfiler::Figure> figures = profiler.Figures();
  // Bars start at 0, and those older than the recording stay so.
  m_bars.assign(lanes.size(), {});
  m_lines.clear();
  for (size_t l = 0; l < lanes.size(); ++l) {
    char line[96];
    std::snprintf(line, sizeof line, "%s  %.2f ms", lanes[l].name.c_str(), figures[l].meanMs);
    m_lines.emplace_back(line);
    // Bar BARS-1 is the newest FRAMES_PER_BAR frames; each shows the greatest of its frames.
    for (int b = 0; b < BARS; ++b)
      for (int f = 0; f < FRAMES_PER_BAR; ++f) {
        // Bar 29 covers 0 to 5 frames back and bar 0 covers 174 to 179, the whole history. While
        // one frame is recorded per update, a refresh every six updates shifts each group of
        // frames one bar left without regrouping it.
        const int back = (BARS - 1 - b) * FRAMES_PER_BAR + f;
        if (back < profiler.frames()) m_bars[l][static_cast<size_t>(b)] = std::max(m_bars[l][static_cast<size_t>(b)], lanes[l].At(back, profiler.head()));
      }
  }
  if (m_labels) m_labels->Show(m_lines);
  auto* rect = static_cast<Engine::RectTransform*>(transform());
  const Engine::Vector2 size{rect->sizeDelta().x, 2 * MARGIN + ROW_HEIGHT * static_cast<float>(lanes.size())};
  if (rect->sizeDelta() != size) rect->SetSizeDelta(size);
}

void ProfilerPanel::PopulateMesh(Engine::UiMeshBuilder& mesh) {
  Engine::RectTransform* rt = rectTransform();
  if (!rt) return;
  const Engine::Rect r = rt->rect();
  const Engine::Vector2 white = Engine::UiWhiteUV();
  // One baseline a row, and only the bars a pixel or more above it: on a CPU rasterizer each
  // quad costs its setup and each pixel its blending.
  const float left = r.xMin() + LABEL_WIDTH + MARGIN;
  for (size_t l = 0; l < m_bars.size(); ++l) {
    // The first row's foot is 16 below the panel's top; a full bar is 11 high and ends 5 below it,
    // leaving a unit free under the margin.
    const float foot = r.yMax() - MARGIN - ROW_HEIGHT * static_cast<float>(l + 1) + 1.0f;
    mesh.AddQuad({left, foot}, {left + BAR_PITCH * BARS, foot + 1.0f}, BASELINE_COLOUR, white, white);
    for (int b = 0; b < BARS; ++b) {
      const float ms = m_bars[l][static_cast<size_t>(b)];
      // 5 ms gives 0.3 * 11 = 3.3, drawn as 3; 2 ms gives 1.32, rounded to 1 and skipped. Bars
      // therefore appear from about 2.3 ms.
      const float height = std::round(std::min(ms / FULL_ROW_MS, 1.0f) * (ROW_HEIGHT - 2.0f));
      if (height < 2.0f) continue;  // the baseline's pixel already shows it
      const float x = left + BAR_PITCH * static_cast<float>(b);
      // Height stops growing at 16.67 ms but the colour changes only above 20.83 ms, so a bar in
      // between is full and not red.
      const Engine::Color colour = ms > FULL_ROW_MS * OVER_FACTOR ? OVER_COLOUR : BAR_COLOUR;
      mesh.AddQuad({x, foot}, {x + BAR_WIDTH, foot + height}, colour, white, white);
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
  // Has to be read before Start, which would make the answer true in either case.
  s.startedProfiler = !profiler.running();
  if (s.startedProfiler) profiler.Start();
  s.root = Engine::Ref<Engine::GameObject>(Build());
  return true;
}

bool ProfilerOverlay::IsShown() { return static_cast<bool>(Overlay().root); }

ProfilerPanel* ProfilerOverlay::Panel() {
  if (!Overlay().root) return nullptr;
  // Found by name, so the string must match the one Build gives the panel.
  Engine::Transform* panel = Overlay().root->transform()->Find("ProfilerPanel");
  return panel ? panel->gameObject()->GetComponent<ProfilerPanel>() : nullptr;
}

}  // namespace TQTools
