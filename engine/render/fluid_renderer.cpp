/*
 * Draws registered particle systems as one smooth liquid by way of four offscreen textures. Render
 * fills m_surface with billboards, blurs it into m_across, blurs and shades that into m_shaded,
 * derives m_tiles from the surface and the shaded result, then composites onto the caller's
 * target. The stages read what earlier ones wrote, so their order is fixed. Materials and the
 * full-screen quad are built once, while the textures and the tile grid are rebuilt when the size
 * changes. Systems are held as raw pointers, so each must unregister before it is destroyed.
 */
#include "engine/render/fluid_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/gpu/mesh.h"
#include "engine/gpu/pass_timer.h"

namespace Engine {

namespace {
// A texture the renderer owns, handed to a material without passing ownership.
std::shared_ptr<Texture> Borrow(RenderTexture& t) { return {&t, [](Texture*) {}}; }
}  // namespace

FluidRenderer& FluidRenderer::Get() {
  static FluidRenderer f;
  return f;
}

void FluidRenderer::Register(FluidParticleSystem* s) {
  // The search keeps a repeated registration from drawing a system's billboards twice.
  if (std::find(m_systems.begin(), m_systems.end(), s) == m_systems.end()) m_systems.push_back(s);
}
void FluidRenderer::Unregister(FluidParticleSystem* s) { std::erase(m_systems, s); }

bool FluidRenderer::EnsureResources() {
  // The quad is created after all four shaders have been found, so it doubles as the sign that the
  // materials exist. A missing shader leaves it null, and the next call looks again.
  if (m_fullScreen) return true;
  auto blur = Shader::Find("Hidden/FluidBlur");
  auto shade = Shader::Find("Hidden/FluidShade");
  auto tiles = Shader::Find("Hidden/FluidTiles");
  auto composite = Shader::Find("Hidden/FluidComposite");
  if (!blur || !shade || !tiles || !composite) return false;
  m_blurMaterial = std::make_unique<Material>(blur, "FluidBlur");
  m_shadeMaterial = std::make_unique<Material>(shade, "FluidShade");
  m_tilesMaterial = std::make_unique<Material>(tiles, "FluidTiles");
  m_compositeMaterial = std::make_unique<Material>(composite, "FluidComposite");
  m_fullScreen = std::make_shared<Mesh>("FullScreen");
  m_fullScreen->SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
  m_fullScreen->SetIndices({0, 2, 1, 0, 3, 2}, MeshTopology::Triangles);
  m_fullScreen->RecalculateBounds();
  return true;
}

void FluidRenderer::EnsureSurfaces(int w, int h) {
  if (m_surface && w == m_w && h == m_h) return;
  RenderTextureDescriptor d;
  d.width = w;
  d.height = h;
  d.colorFormat = RenderTextureFormat::ARGBHalf;
  d.depthBits = 16;
  d.name = "Fluid surface";
  m_surface = std::make_unique<RenderTexture>(d);
  // The descriptor is reused, so a change carries on to the textures made after it; only the
  // billboard surface has a depth buffer.
  d.depthBits = 0;
  d.name = "Fluid smoothed across";
  m_across = std::make_unique<RenderTexture>(d);
  d.name = "Fluid tile corners";
  // Rounding up covers a partial last tile, and n tiles have n + 1 corners: 356 texels give 89
  // tiles and 90 corners.
  d.width = (w + TILE - 1) / TILE + 1;
  d.height = (h + TILE - 1) / TILE + 1;
  d.filter = FilterMode::Point;
  m_tiles = std::make_unique<RenderTexture>(d);
  d.name = "Fluid shaded";
  d.width = w;
  d.height = h;
  d.colorFormat = RenderTextureFormat::ARGB32;
  d.filter = FilterMode::Bilinear;
  m_shaded = std::make_unique<RenderTexture>(d);
  m_w = w;
  m_h = h;
  // The materials hold these textures without owning them, so they must be bound again whenever
  // the textures are replaced; otherwise they would point at destroyed ones.
  m_blurMaterial->SetTexture("_MainTex", Borrow(*m_surface));
  m_blurMaterial->SetVector("_BlurStep", {1.0f / static_cast<float>(w), 0, 0, 0});
  m_shadeMaterial->SetTexture("_MainTex", Borrow(*m_across));
  m_shadeMaterial->SetVector("_BlurStep", {0, 1.0f / static_cast<float>(h), 0, 0});
  m_tilesMaterial->SetTexture("_MainTex", Borrow(*m_surface));
  m_tilesMaterial->SetTexture("_Shaded", Borrow(*m_shaded));
  m_tilesMaterial->SetVector("_TileShape", {static_cast<float>(TILE), 0, 0, 0});
  m_compositeMaterial->SetTexture("_MainTex", Borrow(*m_shaded));
  m_compositeMaterial->SetTexture("_FluidTiles", Borrow(*m_tiles));
  BuildTileGrid(w, h);
}

// One quad per tile with corners of its own (a tile folds away alone), in clip space; each
// corner knows its grid point and its tile's first grid point. Shared edges are computed by the
// same expression, so neighbouring tiles meet without gaps or double blending.
void FluidRenderer::BuildTileGrid(int w, int h) {
  const int tx = (w + TILE - 1) / TILE, ty = (h + TILE - 1) / TILE;
  // The last tile may reach past the surface, so its far edge is held at 1: for a width of 10,
  // corners at 0, 4, 8 and 12 map to -1, -0.2, 0.6 and 1.
  auto clip = [](int texel, int size) { return std::min(1.0f, static_cast<float>(texel) / static_cast<float>(size)) * 2.0f - 1.0f; };
  std::vector<Vector3> corners;
  std::vector<Vector4> grid;
  std::vector<uint32_t> indices;
  corners.reserve(static_cast<size_t>(tx * ty * 4));
  grid.reserve(corners.capacity());
  indices.reserve(static_cast<size_t>(tx * ty * 6));
  for (int j = 0; j < ty; ++j)
    for (int i = 0; i < tx; ++i) {
      const auto first = static_cast<uint32_t>(corners.size());
      for (auto [di, dj] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
        corners.push_back({clip((i + di) * TILE, w), clip((j + dj) * TILE, h), 0});
        grid.push_back({static_cast<float>(i + di), static_cast<float>(j + dj), static_cast<float>(i), static_cast<float>(j)});
      }
      for (uint32_t k : {0u, 2u, 1u, 0u, 3u, 2u}) indices.push_back(first + k);
    }
  m_tileGrid = std::make_shared<Mesh>("Fluid tiles");
  m_tileGrid->SetVertices(std::move(corners));
  m_tileGrid->SetUVs(0, std::move(grid));
  m_tileGrid->SetIndices(indices, MeshTopology::Triangles);
  m_tileGrid->RecalculateBounds();
}

void FluidRenderer::DrawFullScreen(Material& material, const CameraView& view) {
  Graphics::DrawMesh(*m_fullScreen, 0, Matrix4x4::identity(), material, view);
}

void FluidRenderer::Render(const CameraView& view, RenderTexture* target, int width, int height) {
  // EnsureResources comes last, so no shader is looked up before there is a system and an area to
  // draw. The positive height also keeps the clamp's range valid and the division below defined.
  if (m_systems.empty() || width <= 0 || height <= 0 || !EnsureResources()) return;
  const int h = std::clamp(surfaceHeight, 1, height);
  // Keeps the target's proportions: 1920 x 1080 with 200 rows gives 355.6, rounded to 356. A very
  // narrow target still gets one column.
  const int w = std::max(1, static_cast<int>(std::lround(static_cast<double>(width) * h / height)));
  EnsureSurfaces(w, h);
  {
    PassTimer::Scope timing("fluid billboards");
    Graphics::SetRenderTarget(m_surface.get());
    Graphics::Clear(true, true, Color::clear());
    DrawList billboards;
    for (FluidParticleSystem* s : m_systems) s->RenderParticles(billboards);
    Graphics::Render(billboards, view, -1);
  }
  {
    PassTimer::Scope timing("fluid blur");
    Graphics::SetRenderTarget(m_across.get());
    DrawFullScreen(*m_blurMaterial, view);
    Graphics::SetRenderTarget(m_shaded.get());
    m_shadeMaterial->SetColor("_FluidColor", fluidColor);
    DrawFullScreen(*m_shadeMaterial, view);
  }
  {
    PassTimer::Scope timing("fluid tiles");
    // Must follow the shading, because m_tilesMaterial samples both m_surface and m_shaded.
    Graphics::SetRenderTarget(m_tiles.get());
    DrawFullScreen(*m_tilesMaterial, view);
  }
  PassTimer::Scope timing("fluid composite");
  Graphics::SetRenderTarget(target);
  Graphics::SetViewport(0, 0, width, height);
  Graphics::DrawMesh(*m_tileGrid, 0, Matrix4x4::identity(), *m_compositeMaterial, view);
}

}  // namespace Engine
