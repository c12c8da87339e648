#include "engine/render/fluid_renderer.h"

#include <algorithm>

#include "engine/gpu/mesh.h"
#include "engine/gpu/pass_timer.h"

namespace Engine {

FluidRenderer& FluidRenderer::Get() {
  static FluidRenderer f;
  return f;
}

void FluidRenderer::Register(FluidParticleSystem* s) {
  if (std::find(m_systems.begin(), m_systems.end(), s) == m_systems.end()) m_systems.push_back(s);
}
void FluidRenderer::Unregister(FluidParticleSystem* s) { std::erase(m_systems, s); }

void FluidRenderer::Render(const CameraView& view, RenderTexture* target, int width, int height) {
  if (m_systems.empty()) return;
  auto smoothShader = Shader::Find("Hidden/FluidSmooth");
  auto compositeShader = Shader::Find("Hidden/FluidComposite");
  if (!smoothShader || !compositeShader) return;
  int w = std::max(1, width / downsample), h = std::max(1, height / downsample);
  if (!m_surface || w != m_w || h != m_h) {
    RenderTextureDescriptor d;
    d.width = w;
    d.height = h;
    d.depthBits = 24;
    d.colorFormat = RenderTextureFormat::ARGBHalf;
    d.name = "Fluid surface";
    m_surface = std::make_unique<RenderTexture>(d);
    d.depthBits = 0;
    d.name = "Fluid smoothed";
    m_smooth = std::make_unique<RenderTexture>(d);
    m_w = w;
    m_h = h;
  }
  if (!m_fullScreen) {
    m_fullScreen = std::make_shared<Mesh>("FullScreen");
    m_fullScreen->SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
    m_fullScreen->SetIndices({0, 2, 1, 0, 3, 2}, MeshTopology::Triangles);
    m_fullScreen->RecalculateBounds();
    m_smoothMaterial = std::make_unique<Material>(smoothShader, "FluidSmooth");
    m_compositeMaterial = std::make_unique<Material>(compositeShader, "FluidComposite");
  }
  // 1. The billboards: normals and coverage with their true depth.
  {
    PassTimer::Scope timing("fluid billboards");
    Graphics::SetRenderTarget(m_surface.get());
    Graphics::Clear(true, true, Color::clear());
    DrawList billboards;
    for (FluidParticleSystem* s : m_systems) s->RenderParticles(billboards);
    Graphics::Render(billboards, view, -1);
  }
  // 2. Smoothing.
  std::shared_ptr<Texture> surface(m_surface.get(), [](Texture*) {});
  CameraView flat;
  {
    PassTimer::Scope timing("fluid blur");
    Graphics::SetRenderTarget(m_smooth.get());
    Graphics::Clear(false, true, Color::clear());
    m_smoothMaterial->SetTexture("_MainTex", surface);
    m_smoothMaterial->SetVector("_TexelSize", {1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h), 0, 0});
    Graphics::DrawMesh(*m_fullScreen, 0, Matrix4x4::identity(), *m_smoothMaterial, flat);
  }
  // 3. Composite over the scene.
  PassTimer::Scope timing("fluid composite");
  Graphics::SetRenderTarget(target);
  Graphics::SetViewport(0, 0, width, height);
  std::shared_ptr<Texture> smooth(m_smooth.get(), [](Texture*) {});
  m_compositeMaterial->SetTexture("_MainTex", smooth);
  m_compositeMaterial->SetColor("_FluidColor", fluidColor);
  Graphics::DrawMesh(*m_fullScreen, 0, Matrix4x4::identity(), *m_compositeMaterial, flat);
}

}  // namespace Engine
