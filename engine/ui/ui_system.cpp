/*
 * Turns the visible UI graphics into one shared vertex stream, cuts it into index lists by image
 * and draws each list as a submesh with that image's material. AfterUpdate runs the layout and
 * then the events; Draw, reached through the overlay pass, runs the layout again, makes sure of
 * the shader, builds the batches and issues the draws. Gpu keeps its arrays, mesh and texture
 * cache from frame to frame, and drops the shader and cached textures once its probe texture
 * reports a changed context.
 */
#include "engine/ui/ui_system.h"

#include <map>

#include "engine/base/log.h"
#include "engine/gpu/context.h"
#include "engine/gpu/graphics.h"
#include "engine/gpu/mesh.h"
#include "engine/gpu/pass_timer.h"
#include "engine/gpu/shader.h"
#include "engine/gpu/texture.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_draw_order.h"
#include "engine/ui/ui_layout.h"

namespace Engine {

namespace {
constexpr const char* UI_SHADER = "UI/Default";
constexpr const char* MAIN_TEXTURE = "_MainTex";
}  // namespace

// Device objects of the pass, made on first draw and again after a context change.
struct UiSystem::Gpu {
  struct TextureEntry {
    std::shared_ptr<Texture2D> texture;
    std::shared_ptr<Material> material;
    std::string name;
    // The image version last uploaded. A new entry starts at 0, so its first upload happens only
    // for an image whose version is not 0.
    uint64_t version = 0;
    int width = 0, height = 0;
  };
  struct Batch {
    // Null stands for the glyph atlas; MaterialFor resolves it.
    const UiImage* image = nullptr;
    std::vector<uint32_t> indices;
  };

  std::shared_ptr<Shader> shader;
  // A texture of the current context: once it is no longer valid the context has changed,
  // and everything made for the old one is dropped (a kept shader would keep its old programs).
  std::unique_ptr<Texture2D> contextProbe;
  // EnsureShader tries again on each Draw while the shader is missing, so this flag limits the
  // error to one log line.
  bool shaderMissingReported = false;
  Mesh mesh{"UI batch"};
  // Keyed by the image's address, with null for the atlas. Name and size are kept in the entry
  // because an address alone does not identify an image for good.
  std::map<const UiImage*, TextureEntry> textures;
  std::vector<Vector3> positions;
  std::vector<Color> colors;
  std::vector<Vector2> uvs;
  std::vector<Batch> batches;
  UiMeshBuilder builder;

  bool EnsureShader() {
    if (contextProbe && !contextProbe->IsValid()) {
      shader.reset();
      // The cached materials were made with the old shader, so they must go together with it.
      textures.clear();
      contextProbe.reset();
    }
    if (!contextProbe) contextProbe = std::make_unique<Texture2D>(1, 1, FilterMode::Point);
    if (shader) return true;
    try {
      shader = Shader::Find(UI_SHADER);
    } catch (const std::exception& e) {
      if (!shaderMissingReported) Log::Error("UI shader: ", e.what());
      shaderMissingReported = true;
      return false;
    }
    if (!shader && !shaderMissingReported) {
      Log::Error("UI shader '", UI_SHADER, "' not found; the UI is not drawn");
      shaderMissingReported = true;
    }
    return static_cast<bool>(shader);
  }

  // The cache entry owns the returned material, so the pointer holds only until the entry is
  // remade or the cache is cleared.
  Material* MaterialFor(const UiImage* image) {
    const UiImage& img = image ? *image : GlyphAtlas::Get().image();
    TextureEntry& e = textures[image];
    bool fresh = !e.texture || !e.texture->IsValid() || e.width != img.width || e.height != img.height || e.name != img.name;
    if (fresh) {
      e.texture = std::make_shared<Texture2D>(img.width, img.height, FilterMode::Bilinear);
      e.material = std::make_shared<Material>(shader, "UI " + img.name);
      e.material->SetTexture(MAIN_TEXTURE, e.texture);
      // Resetting the version makes the block below fill the new texture, which holds none of the
      // image's pixels yet.
      e.version = 0;
      e.width = img.width;
      e.height = img.height;
      e.name = img.name;
    }
    if (e.version != img.version) {
      std::vector<Color32> px(static_cast<size_t>(img.width) * static_cast<size_t>(img.height));
      // The source is four bytes per pixel in RGBA order: pixel 2 is read from bytes 8 to 11.
      for (size_t i = 0; i < px.size(); ++i) px[i] = {img.rgba[i * 4], img.rgba[i * 4 + 1], img.rgba[i * 4 + 2], img.rgba[i * 4 + 3]};
      e.texture->SetPixels32(px);
      e.texture->Apply();
      e.version = img.version;
    }
    return e.material.get();
  }

  /// Fills the batch arrays from the drawing order; false when the atlas was emptied while
  /// the glyphs were gathered (the caller builds again).
  bool Build(UiDrawStats& stats) {
    positions.clear();
    colors.clear();
    uvs.clear();
    batches.clear();
    stats = {};
    uint64_t generation = GlyphAtlas::Get().generation();
    for (const DrawUnit& unit : CollectDrawOrder()) {
      for (Graphic* g : unit.graphics) {
        float alpha = CanvasGroup::EffectiveAlpha(g->transform());
        // Tested before PopulateMesh, so a fully faded graphic adds neither vertices nor a batch
        // break.
        if (alpha <= 0.0f) continue;
        builder.Clear();
        g->PopulateMesh(builder);
        if (builder.indices().empty()) continue;
        ++stats.graphics;
        const UiImage* image = g->mainTexture();
        // Only the last batch is compared, because joining an earlier one would change the drawing
        // order. Images A, A, B, A give three batches, not two.
        if (batches.empty() || batches.back().image != image) batches.push_back({image, {}});
        const Matrix4x4& m = g->transform()->localToWorldMatrix();
        // All batches share one vertex array, so a graphic's own indices are shifted by the
        // vertices already stored: with 8 stored, its index 2 becomes 10.
        auto base = static_cast<uint32_t>(positions.size());
        for (const UiVertex& v : builder.vertices()) {
          // Vertices are put into world space here, which is why Draw passes an identity matrix
          // for every batch.
          positions.push_back(m.MultiplyPoint3x4(v.position));
          colors.push_back({v.color.r, v.color.g, v.color.b, v.color.a * alpha});
          uvs.push_back(v.uv);
        }
        for (uint32_t i : builder.indices()) batches.back().indices.push_back(base + i);
      }
    }
    stats.vertices = static_cast<int>(positions.size());
    return generation == GlyphAtlas::Get().generation();
  }
};

UiSystem& UiSystem::Get() {
  static UiSystem system;
  return system;
}

UiSystem::UiSystem() : m_gpu(std::make_unique<Gpu>()) {
  EventSystem::current()->Reset();
  RenderSystem::Get().AddPass(&m_pass, RenderPassOrder::UI);
}
// The render system was given the address of m_pass, so the pass has to be taken out before the
// member is destroyed.
UiSystem::~UiSystem() { RenderSystem::Get().RemovePass(&m_pass); }

void UiSystem::Pass::DrawOverlay(const FrameTarget& frame) {
  PassTimer::Scope timing("ui");
  UiSystem::Get().Draw(frame.target);
}

void UiSystem::Install() { Application::Get().AddSystem(&Get()); }

void UiSystem::AfterUpdate() {
  // Layout comes first so that pointer input is handled against this frame's rectangles.
  UiLayout::UpdateAll();
  EventSystem::current()->Process();
}

void UiSystem::Draw(RenderTexture* target) {
  if (!GpuContext::Current()) return;
  UiLayout::UpdateAll();
  Gpu& g = *m_gpu;
  if (!g.EnsureShader()) return;
  // If the atlas was emptied midway, graphics gathered earlier hold texture coordinates into its
  // old contents, so everything is gathered again. This is done once at most; the second result is
  // drawn whatever Build returns.
  if (!g.Build(m_stats)) g.Build(m_stats);
  if (g.batches.empty()) return;

  RenderTexture* previous = Graphics::GetRenderTarget();
  if (target != previous) Graphics::SetRenderTarget(target);
  g.mesh.Clear();
  g.mesh.SetVertices(g.positions);
  g.mesh.SetColors(g.colors);
  g.mesh.SetUVs(0, g.uvs);
  // Submesh i belongs to batch i; the draw loop below relies on the same numbering.
  for (size_t i = 0; i < g.batches.size(); ++i) g.mesh.SetIndices(g.batches[i].indices, MeshTopology::Triangles, static_cast<int>(i));

  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  CameraView view;
  view.view = Matrix4x4::identity();
  // One world unit is one screen pixel: on a 1920 by 1080 screen the vertex (960, 540) lands in
  // the centre. The wide depth range keeps graphics with a moderate z offset from being clipped.
  view.projection = Matrix4x4::Ortho(0.0f, w, 0.0f, h, -1000.0f, 1000.0f);
  view.nearPlane = -1000.0f;
  view.farPlane = 1000.0f;
  for (size_t i = 0; i < g.batches.size(); ++i)
    Graphics::DrawMesh(g.mesh, static_cast<int>(i), Matrix4x4::identity(), *g.MaterialFor(g.batches[i].image), view);
  m_stats.drawCalls = static_cast<int>(g.batches.size());
  if (target != previous) Graphics::SetRenderTarget(previous);
}

}  // namespace Engine
