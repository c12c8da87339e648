/*
 * Draws brush strokes into textures by way of a mesh's UVs. A painter's Paint call becomes a
 * command on one shared queue, and the same call registers a system with the application that
 * flushes the queue after updates and again at render. A flush sorts the commands by priority and
 * hands each to Draw, which narrows the scene step by step: layer mask, world box, then the UV box
 * of the triangles near the brush. Slots that survive get a paintable texture on demand. The
 * shaders, materials and quad are made on first use and kept until Reset.
 */
#include "engine/paint/paint.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/gpu/graphics.h"
#include "engine/gpu/primitives.h"
#include "engine/gpu/shader.h"
#include "engine/loop/application.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "engine/render/mesh_renderer.h"

namespace Engine {

namespace {

// A snapshot of the painter's brush at the time of the call, so later changes to the painter do
// not alter a paint that is already queued.
struct PaintCommand {
  bool decal = false;
  // World space to brush space, where the brush reaches from -1 to 1 on each of its own axes.
  Matrix4x4 worldToBrush;
  Vector3 forward;
  Bounds worldBounds;
  Color color;
  std::shared_ptr<Engine::Texture> brushTexture;
  float hardness = 0.8f;
  int32_t layerMask = -1;
  PaintCall call;
};

struct PaintState {
  std::vector<PaintCommand> pending;
  std::shared_ptr<Shader> paintShader;
  std::shared_ptr<Shader> copyShader;
  std::shared_ptr<Mesh> quad;
  std::unique_ptr<Material> sphere;
  std::unique_ptr<Material> decal;
};
// Built on first use, so it does not depend on the order in which other statics are set up.
PaintState& State() {
  static PaintState s;
  return s;
}

// Draws the queue once the frame's updates have run, and again before the frame is presented
// for paints asked for in late updates.
class PaintSystem : public EngineSystem {
 public:
  void AfterUpdate() override { PaintQueue::Flush(); }
  void Render() override { PaintQueue::Flush(); }
};
PaintSystem g_system;

// Sphere and decal brushes share one shader and differ only in the DECAL keyword, so each kind
// keeps its own material. Throws ShaderError when the shader cannot be found.
Material& PaintMaterial(bool decal) {
  PaintState& s = State();
  if (!s.paintShader) s.paintShader = Shader::Find("Hidden/Paint");
  if (!s.paintShader) throw ShaderError("the paint shader \"Hidden/Paint\" is missing from the shader folder");
  std::unique_ptr<Material>& m = decal ? s.decal : s.sphere;
  if (!m) {
    m = std::make_unique<Material>(s.paintShader, decal ? "PaintDecal" : "PaintSphere");
    if (decal) m->EnableKeyword("DECAL");
  }
  return *m;
}

// The world-space box around a renderer's mesh.
Bounds WorldBounds(const Mesh& mesh, const Matrix4x4& toWorld) {
  const Bounds& b = mesh.bounds();
  Vector3 lo = b.min(), hi = b.max();
  // Starts from corner 0; the loop adds the other seven, with one bit per axis choosing the high
  // side. Corner 5 (binary 101) is hi.x, lo.y, hi.z.
  Bounds out(toWorld.MultiplyPoint3x4(lo), Vector3::zero());
  for (int i = 1; i < 8; ++i)
    out.Encapsulate(toWorld.MultiplyPoint3x4({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
  return out;
}

// The UV box of the sub-mesh's triangles whose world box meets the brush's; none when no
// triangle comes near it.
std::optional<Rect> TouchedUVArea(const Mesh& mesh, int submesh, const std::vector<Vector3>& world, const Bounds& brush) {
  const std::vector<Vector4>& uvs = mesh.uvs(0);
  std::vector<uint32_t> indices = mesh.GetIndices(submesh);
  SubMeshDescriptor d = mesh.GetSubMesh(submesh);
  if (d.topology != MeshTopology::Triangles) return std::nullopt;
  // An inside-out box: the first triangle accepted replaces all four limits.
  float u0 = 1e30f, v0 = 1e30f, u1 = -1e30f, v1 = -1e30f;
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    size_t a = indices[t] + static_cast<size_t>(d.baseVertex), b = indices[t + 1] + static_cast<size_t>(d.baseVertex),
           c = indices[t + 2] + static_cast<size_t>(d.baseVertex);
    Bounds tri(world[a], Vector3::zero());
    tri.Encapsulate(world[b]);
    tri.Encapsulate(world[c]);
    // Compares boxes, not the triangle itself, so a triangle that only passes close by may be let
    // in. That costs a few extra texels and never loses a touched one.
    if (!tri.Intersects(brush)) continue;
    for (size_t i : {a, b, c}) {
      u0 = std::min(u0, uvs[i].x);
      v0 = std::min(v0, uvs[i].y);
      u1 = std::max(u1, uvs[i].x);
      v1 = std::max(v1, uvs[i].y);
    }
  }
  // Still inside out, so no triangle was accepted.
  if (u1 < u0) return std::nullopt;
  return Rect(u0, v0, u1 - u0, v1 - v0);
}

void Draw(const PaintCommand& c) {
  Material& m = PaintMaterial(c.decal);
  m.SetMatrix("_BrushMatrix", c.worldToBrush);
  m.SetColor("_BrushColor", c.color);
  // The remainder keeps the seed small enough for a float to hold exactly. The last component
  // tells the shader whether a brush texture is set.
  m.SetVector("_BrushParams", {std::clamp(c.call.pressure, 0.0f, 1.0f), c.hardness, static_cast<float>(c.call.seed % 100000),
                               c.brushTexture ? 1.0f : 0.0f});
  m.SetVector("_BrushForward", {c.forward.x, c.forward.y, c.forward.z, 0.0f});
  m.SetTexture("_BrushTex", c.brushTexture);
  CameraView view;
  // The search has already skipped inactive objects; the test below also drops renderers that are
  // switched off themselves.
  for (MeshRenderer* r : World::Get().FindObjectsOfType<MeshRenderer>()) {
    if (!r->isActiveAndEnabled() || !(c.layerMask & (1 << r->gameObject()->layer()))) continue;
    auto* filter = r->GetComponent<MeshFilter>();
    if (!filter || !filter->mesh || filter->mesh->uvs(0).empty()) continue;
    const Mesh& mesh = *filter->mesh;
    const Matrix4x4& toWorld = r->transform()->localToWorldMatrix();
    // A cheap rejection before every vertex is transformed for the triangle test.
    if (!WorldBounds(mesh, toWorld).Intersects(c.worldBounds)) continue;
    std::vector<Vector3> world(mesh.vertices().size());
    for (size_t i = 0; i < world.size(); ++i) world[i] = toWorld.MultiplyPoint3x4(mesh.vertices()[i]);
    PaintableSurface* surface = PaintableSurface::For(*r);
    // A sub-mesh without a material slot, or a slot without a sub-mesh, is not painted.
    int slots = std::min(mesh.subMeshCount(), static_cast<int>(r->sharedMaterials.size()));
    for (int slot = 0; slot < slots; ++slot) {
      std::optional<Rect> area = TouchedUVArea(mesh, slot, world, c.worldBounds);
      if (!area) continue;
      std::shared_ptr<RenderTexture> target = surface->Texture(slot);
      if (!target) continue;
      // Must follow Texture(), which puts the earlier target back after filling a new texture.
      Graphics::SetRenderTarget(target.get());
      // Only the texels of triangles near the brush are drawn: the viewport covers their UV
      // box (whole texels, one spare on each side) and the shader maps that box onto it.
      float w = static_cast<float>(target->width()), h = static_cast<float>(target->height());
      // With a 512 texel width and an area from u 0.25 to 0.35, x0 is 128 - 1 = 127 and x1 is 180
      // + 1 = 181. The limits are cut to the texture, so UVs outside 0..1 are not painted.
      int x0 = std::max(0, static_cast<int>(std::floor(area->x * w)) - 1);
      int y0 = std::max(0, static_cast<int>(std::floor(area->y * h)) - 1);
      int x1 = std::min(target->width(), static_cast<int>(std::ceil((area->x + area->width) * w)) + 1);
      int y1 = std::min(target->height(), static_cast<int>(std::ceil((area->y + area->height) * h)) + 1);
      // Happens when the whole area lies off the texture: u from 1.5 gives x0 = 767 against x1 =
      // 512.
      if (x1 <= x0 || y1 <= y0) continue;
      Graphics::SetViewport(x0, y0, x1 - x0, y1 - y0);
      // Passes the rounded texel box rather than the raw area, so that it matches the viewport
      // exactly.
      m.SetVector("_UVRect", {static_cast<float>(x0) / w, static_cast<float>(y0) / h, static_cast<float>(x1 - x0) / w,
                              static_cast<float>(y1 - y0) / h});
      Graphics::DrawMesh(mesh, slot, toWorld, m, view);
    }
  }
}

}  // namespace

// ---- paintable surfaces ----

PaintableSurface* PaintableSurface::For(MeshRenderer& renderer) {
  // One surface serves all later paints on the renderer, so strokes build up in the same textures.
  if (auto* s = renderer.GetComponent<PaintableSurface>()) return s;
  return renderer.gameObject()->AddComponent<PaintableSurface>();
}

std::shared_ptr<RenderTexture> PaintableSurface::Find(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(m_textures.size())) return nullptr;
  return m_textures[static_cast<size_t>(slot)];
}

std::shared_ptr<RenderTexture> PaintableSurface::Texture(int slot) {
  auto* renderer = GetComponent<MeshRenderer>();
  if (!renderer || slot < 0 || slot >= static_cast<int>(renderer->sharedMaterials.size()) ||
      !renderer->sharedMaterials[static_cast<size_t>(slot)])
    return nullptr;
  // Grows only as far as the slot asked for; lower slots stay null until they are painted.
  if (slot >= static_cast<int>(m_textures.size())) m_textures.resize(static_cast<size_t>(slot) + 1);
  std::shared_ptr<RenderTexture>& tex = m_textures[static_cast<size_t>(slot)];
  if (tex) return tex;

  // The renderer gets its own copy of the material, so painting one object leaves the others
  // that share the material alone.
  std::shared_ptr<Material>& material = renderer->sharedMaterials[static_cast<size_t>(slot)];
  material = std::make_shared<Material>(*material);
  const ShaderValue* base = material->properties().Find("_MainTex");
  // Takes its own reference to the base texture, because the material's "_MainTex" is replaced at
  // the end.
  std::shared_ptr<Engine::Texture> baseTexture = base && base->kind == ShaderValue::Kind::Texture ? base->texture : nullptr;

  RenderTextureDescriptor d;
  d.width = baseTexture ? baseTexture->width() : DEFAULT_SIZE;
  d.height = baseTexture ? baseTexture->height() : DEFAULT_SIZE;
  d.depthBits = 0;
  d.name = gameObject()->name() + " paint " + std::to_string(slot);
  tex = std::make_shared<RenderTexture>(d);

  // The caller may be in the middle of drawing to another target, so that target is put back
  // afterwards.
  RenderTexture* previous = Graphics::GetRenderTarget();
  Graphics::SetRenderTarget(tex.get());
  if (baseTexture) {
    PaintState& s = State();
    if (!s.copyShader) s.copyShader = Shader::Find("Hidden/PaintCopy");
    if (!s.copyShader) throw ShaderError("the paint shader \"Hidden/PaintCopy\" is missing from the shader folder");
    if (!s.quad) s.quad = Primitives::CreateQuad();
    Material copy(s.copyShader, "PaintCopy");
    copy.SetTexture("_MainTex", baseTexture);
    Graphics::DrawMesh(*s.quad, 0, Matrix4x4::identity(), copy, CameraView{});
  } else {
    Graphics::Clear(false, true, Color::white());
  }
  Graphics::SetRenderTarget(previous);
  material->SetTexture("_MainTex", tex);
  return tex;
}

// ---- painters ----

void Painter::Queue(Kind kind, Vector3 position, Quaternion rotation, Vector3 extents, PaintCall call) {
  PaintCommand c;
  c.decal = kind == Kind::Decal;
  // Read right to left: move the brush centre to the origin, undo its rotation, divide by its
  // extents. For a sphere of radius 0.5 at (2, 0, 0), the point (2.5, 0, 0) becomes (0.5, 0, 0)
  // and then (1, 0, 0). Extents must not be zero, which both Paint methods check.
  c.worldToBrush = Matrix4x4::Scale({1.0f / extents.x, 1.0f / extents.y, 1.0f / extents.z}) *
                   Matrix4x4::Rotate(rotation.Inverse()) * Matrix4x4::Translate(-position);
  c.forward = rotation * Vector3::forward();
  // The box that holds the brush in any rotation.
  c.worldBounds = Bounds(position, Vector3::one() * (2.0f * extents.magnitude()));
  c.color = color;
  c.brushTexture = brushTexture;
  c.hardness = hardness;
  c.layerMask = layerMask;
  c.call = call;
  State().pending.push_back(std::move(c));
  // This hooks the flush into the frame; without it only a direct PaintQueue::Flush would draw the
  // command.
  Application::Get().AddSystem(&g_system);
}

void SpherePainter::Paint(Vector3 position, Quaternion rotation, PaintCall call) {
  if (radius <= 0.0f) return;
  Queue(Kind::Sphere, position, rotation, Vector3::one() * radius, call);
}

void DecalPainter::Paint(Vector3 position, Quaternion rotation, PaintCall call) {
  if (radius <= 0.0f || depthScale <= 0.0f) return;
  // The last extent is half the depth: radius 0.5 with depthScale 2 gives 0.5, a box 1 deep.
  Queue(Kind::Decal, position, rotation, {radius, radius, radius * depthScale * 0.5f}, call);
}

// ---- the queue ----

namespace PaintQueue {

void Flush() {
  PaintState& s = State();
  if (s.pending.empty()) return;
  // The queue is emptied before drawing, so a paint queued meanwhile waits for the next flush and
  // cannot disturb the loop.
  std::vector<PaintCommand> commands = std::move(s.pending);
  s.pending.clear();
  std::stable_sort(commands.begin(), commands.end(),
                   [](const PaintCommand& a, const PaintCommand& b) { return a.call.priority < b.call.priority; });
  // Draw leaves the render target on the last texture it painted.
  RenderTexture* previous = Graphics::GetRenderTarget();
  for (const PaintCommand& c : commands) Draw(c);
  Graphics::SetRenderTarget(previous);
}

size_t PendingCount() { return State().pending.size(); }

// Textures already held by surfaces stay; the next paint looks the shaders up again.
void Reset() {
  PaintState& s = State();
  s.pending.clear();
  s.sphere.reset();
  s.decal.reset();
  s.paintShader.reset();
  s.copyShader.reset();
  s.quad.reset();
}

}  // namespace PaintQueue

}  // namespace Engine
