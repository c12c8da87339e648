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
  if (std::find(m_systems.begin(), m_systems.end(), s) == m_systems.end()) m_systems.push_back(s);
}
void FluidRenderer::Unregister(FluidParticleSystem* s) { std::erase(m_systems, s); }

bool FluidRenderer::EnsureResources() {
  if (m_fullScreen) return true;
  auto blur = Shader::Find("Hidden/FluidBlur");
  auto shade = Shader::Find("Hidden/FluidShade");
  auto composite = Shader::Find("Hidden/FluidComposite");
  if (!blur || !shade || !composite) return false;
  m_blurMaterial = std::make_unique<Material>(blur, "FluidBlur");
  m_shadeMaterial = std::make_unique<Material>(shade, "FluidShade");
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
  d.depthBits = 0;
  d.name = "Fluid smoothed across";
  m_across = std::make_unique<RenderTexture>(d);
  d.name = "Fluid shaded";
  m_shaded = std::make_unique<RenderTexture>(d);
  m_w = w;
  m_h = h;
  m_blurMaterial->SetTexture("_MainTex", Borrow(*m_surface));
  m_blurMaterial->SetVector("_BlurStep", {1.0f / static_cast<float>(w), 0, 0, 0});
  m_shadeMaterial->SetTexture("_MainTex", Borrow(*m_across));
  m_shadeMaterial->SetVector("_BlurStep", {0, 1.0f / static_cast<float>(h), 0, 0});
  m_compositeMaterial->SetTexture("_MainTex", Borrow(*m_shaded));
}

void FluidRenderer::DrawFullScreen(Material& material, const CameraView& view) {
  Graphics::DrawMesh(*m_fullScreen, 0, Matrix4x4::identity(), material, view);
}

void FluidRenderer::Render(const CameraView& view, RenderTexture* target, int width, int height) {
  if (m_systems.empty() || width <= 0 || height <= 0 || !EnsureResources()) return;
  const int h = std::clamp(surfaceHeight, 1, height);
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
    DrawFullScreen(*m_shadeMaterial, view);
  }
  PassTimer::Scope timing("fluid composite");
  Graphics::SetRenderTarget(target);
  Graphics::SetViewport(0, 0, width, height);
  m_compositeMaterial->SetColor("_FluidColor", fluidColor);
  DrawFullScreen(*m_compositeMaterial, view);
}

}  // namespace Engine
