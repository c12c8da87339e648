/*
 * Answers which surface a ray meets first, either by drawing the scene into one pixel and decoding
 * it or by intersecting the same draw entries on the CPU. The render path aims a narrow camera
 * along the ray, clears, draws with the replacement shader, then reads the pixel back: colour
 * carries the normal and alpha the distance as a fraction of the far plane. The CPU path first
 * sorts the entries whose bounds the ray crosses into meshes and bubble streams, and gives up with
 * nullopt on one it cannot resolve. It then keeps one nearest hit across both lists. Both paths
 * pass through CanSee and Miss and leave their result's colour in m_outputColor.
 */
#include "game/stream/graphics_raycast.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/base/log.h"
#include "engine/gpu/graphics.h"
#include "engine/gpu/mesh.h"
#include "engine/gpu/pass_timer.h"
#include "engine/gpu/shader.h"
#include "engine/gpu/texture.h"
#include "game/stream/bubble_simulation.h"

namespace Stream {

namespace {

// The nearest hit so far, handed from mesh to mesh so that each search only accepts something
// closer.
struct SurfaceHit {
  float distance = std::numeric_limits<float>::infinity();
  Engine::Vector3 normal;
};

// Whether the ray meets the box between its origin and `far`. The box is closed, so a ray
// along one of its faces still counts.
bool RayMeetsBox(Engine::Vector3 origin, Engine::Vector3 direction, const Engine::Bounds& box, float far) {
  const Engine::Vector3 mn = box.min(), mx = box.max();
  // The ray's interval inside the box, narrowed axis by axis. Starting at 0 rejects boxes behind
  // the origin and lets an origin inside the box count. Looking along +z at a box spanning z 5 to
  // 7 gives enter 5 and leave 7, a hit; with far at 4, leave stays 4 and the box is missed.
  float enter = 0.0f, leave = far;
  for (int axis = 0; axis < 3; ++axis) {
    const float o = origin[axis], d = direction[axis];
    // A ray parallel to this pair of faces never crosses them, so only the origin's place between
    // them matters. Dividing instead could give 0/0 for an origin lying on a face.
    if (std::fabs(d) < 1e-12f) {
      if (o < mn[axis] || o > mx[axis]) return false;
      continue;
    }
    float t0 = (mn[axis] - o) / d, t1 = (mx[axis] - o) / d;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

// The nearest front face of the mesh's triangles along the ray, as the ray-test shader draws
// it: faces wound clockwise on screen face the camera (the rest are culled), and the normal is
// the vertex normals' blend at the hit, through the normal matrix.
void NearestTriangle(const Engine::Mesh& mesh, int submesh, const Engine::Matrix4x4& objectToWorld,
                     Engine::Vector3 origin, Engine::Vector3 direction, float near, SurfaceHit& best) {
  const Engine::SubMeshDescriptor sub = mesh.GetSubMesh(submesh);
  const std::vector<uint32_t> indices = mesh.GetIndices(submesh);
  const std::vector<Engine::Vector3>& vertices = mesh.vertices();
  const std::vector<Engine::Vector3>& normals = mesh.normals();
  // Without one normal per vertex the blend below would index out of range, so such meshes get the
  // flat face normal.
  const bool smooth = normals.size() == vertices.size();
  const auto base = static_cast<size_t>(sub.baseVertex);
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const size_t ia = base + indices[i], ib = base + indices[i + 1], ic = base + indices[i + 2];
    if (ia >= vertices.size() || ib >= vertices.size() || ic >= vertices.size()) continue;
    const Engine::Vector3 a = objectToWorld.MultiplyPoint3x4(vertices[ia]);
    const Engine::Vector3 e1 = objectToWorld.MultiplyPoint3x4(vertices[ib]) - a;
    const Engine::Vector3 e2 = objectToWorld.MultiplyPoint3x4(vertices[ic]) - a;
    const Engine::Vector3 face = Engine::Vector3::Cross(e1, e2);
    if (Engine::Vector3::Dot(face, direction) >= 0.0f) continue;  // a back face
    // Moller and Trumbore's test.
    const Engine::Vector3 p = Engine::Vector3::Cross(direction, e2);
    const float det = Engine::Vector3::Dot(e1, p);
    // After the back-face cull det is positive, being minus the dot product just tested, so this
    // drops triangles seen almost edge-on or nearly without area before the division.
    if (std::fabs(det) < 1e-12f) continue;
    const float inv = 1.0f / det;
    const Engine::Vector3 s = origin - a;
    const float u = Engine::Vector3::Dot(s, p) * inv;
    if (u < 0.0f || u > 1.0f) continue;
    const Engine::Vector3 q = Engine::Vector3::Cross(s, e1);
    const float v = Engine::Vector3::Dot(direction, q) * inv;
    if (v < 0.0f || u + v > 1.0f) continue;
    const float t = Engine::Vector3::Dot(e2, q) * inv;
    // The direction has unit length, so t is a world distance. On a tie the earlier triangle
    // stays.
    if (t < near || t >= best.distance) continue;
    best.distance = t;
    if (smooth) {
      const Engine::Vector3 n = normals[ia] * (1.0f - u - v) + normals[ib] * u + normals[ic] * v;
      // The inverse transpose keeps normals perpendicular under uneven scale: with scale (2, 1,
      // 1), a normal along (1, 1, 0) becomes (0.5, 1, 0) before normalizing.
      best.normal = objectToWorld.inverse().transpose().MultiplyVector(n).normalized();
    } else {
      best.normal = face.normalized();
    }
  }
}

// Matches only streams on the native twin, whose particles can be searched on the CPU; null
// pointers in the list are skipped.
const BubbleSimulation* StreamDrawnBy(const Engine::DrawList::Entry& e, std::span<const BubbleSimulation* const> streams) {
  for (const BubbleSimulation* s : streams)
    if (s && s->usesNativeKernel() && s->DrawsRecords(e.mesh, e.args)) return s;
  return nullptr;
}

}  // namespace

// Defined here, where Texture2D is complete, because the header only forward-declares it and
// unique_ptr needs the full type to delete it.
GraphicsRaycastRenderer::GraphicsRaycastRenderer() = default;
GraphicsRaycastRenderer::~GraphicsRaycastRenderer() = default;

const std::shared_ptr<Engine::RenderTexture>& GraphicsRaycastRenderer::RT() {
  // Made again when the texture is no longer valid, so callers should fetch it through RT() rather
  // than keep an old pointer.
  if (!m_rt || !m_rt->IsValid()) {
    Engine::RenderTextureDescriptor d;
    d.width = 1;
    d.height = 1;
    d.depthBits = 24;
    d.colorFormat = Engine::RenderTextureFormat::ARGB32;
    // The channels hold encoded numbers, not colours, so an sRGB conversion would distort the
    // normal.
    d.sRGB = false;
    d.filter = Engine::FilterMode::Point;
    d.name = "Graphics Raycast RenderTexture";
    m_rt = std::make_shared<Engine::RenderTexture>(d);
  }
  return m_rt;
}

std::shared_ptr<Engine::Shader> GraphicsRaycastRenderer::shader() const { return Engine::Shader::Find("Hidden/Raycast"); }

Engine::Quaternion GraphicsRaycastRenderer::FromToRotation(Engine::Vector3 from, Engine::Vector3 to) {
  const float d = Engine::Vector3::Dot(from, to);
  if (d > 0.999999f) return Engine::Quaternion::identity();
  // For opposite vectors the cross product and 1 + d both vanish and leave no axis, so a half turn
  // about any perpendicular serves: up x from, or right x from when `from` is itself near
  // vertical.
  if (d < -0.999999f) {
    Engine::Vector3 axis = Engine::Vector3::Cross(Engine::Vector3::up(), from);
    if (axis.sqrMagnitude() < 1e-6f) axis = Engine::Vector3::Cross(Engine::Vector3::right(), from);
    return Engine::Quaternion::AngleAxis(180.0f, axis);
  }
  const Engine::Vector3 c = Engine::Vector3::Cross(from, to);
  // The cross product has length sin and w is 1 + cos, which normalize to the half-angle form.
  // Forward to right gives (0, 1, 0, 1), a 90 degree turn about y.
  return Engine::Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

bool GraphicsRaycastRenderer::CanSee(Engine::Vector3 direction, float farPlane) {
  // Written as a negated comparison so that a NaN far plane is refused too.
  if (!(farPlane > NEAR_PLANE) || direction.sqrMagnitude() == 0.0f) return false;
  if (shader()) return true;
  if (!m_warnedMissingShader) Engine::Log::Error("GraphicsRaycast: the shader Hidden/Raycast is missing");
  m_warnedMissingShader = true;
  return false;
}

GraphicsRaycastResult GraphicsRaycastRenderer::Raycast(Engine::Vector3 origin, Engine::Vector3 direction,
                                                       float maxDistance, int layerMask, const Engine::DrawList& scene) {
  Engine::PassTimer::Scope timing("ray test");
  const float farPlane = Engine::Mathf::Clamp(maxDistance, 0.0f, MAX_DISTANCE);
  const Engine::Vector3 dir = direction.normalized();
  if (!CanSee(dir, farPlane)) return Miss(origin);
  const Engine::CameraView view =
      Engine::CameraView::Perspective(origin, FromToRotation(Engine::Vector3::forward(), dir), FIELD_OF_VIEW, 1.0f,
                                      NEAR_PLANE, farPlane);
  Engine::RenderTexture* previous = Engine::Graphics::GetRenderTarget();
  Engine::Graphics::SetRenderTarget(RT().get());
  // Must precede the render: pixels no surface covers keep alpha 0, which ReadBack takes as a
  // miss.
  Engine::Graphics::Clear(true, true, Engine::Color::clear());
  Engine::Graphics::Render(scene, view, layerMask, shader().get());
  Engine::Graphics::SetRenderTarget(previous);
  return ReadBack(origin, dir, farPlane);
}

std::optional<GraphicsRaycastResult> GraphicsRaycastRenderer::RaycastOnCpu(
    Engine::Vector3 origin, Engine::Vector3 direction, float maxDistance, int layerMask, const Engine::DrawList& scene,
    std::span<const BubbleSimulation* const> streams, int32_t cameraId) {
  const float farPlane = Engine::Mathf::Clamp(maxDistance, 0.0f, MAX_DISTANCE);
  const Engine::Vector3 dir = direction.normalized();
  if (!CanSee(dir, farPlane)) return Miss(origin);
  const auto mask = static_cast<uint32_t>(layerMask);
  std::vector<const Engine::DrawList::Entry*> meshes;
  std::vector<const BubbleSimulation*> bubbles;
  for (const Engine::DrawList::Entry& e : scene.entries()) {
    // The entries the render would draw, as Graphics::Render picks them.
    if (e.layer < 0 || e.layer > 31 || ((mask >> static_cast<uint32_t>(e.layer)) & 1u) == 0) continue;
    if (e.mesh == nullptr || e.material == nullptr) continue;
    if (e.cameraId != 0 && e.cameraId != cameraId) continue;
    // Tested before the kind of entry, so one that cannot be resolved here forces the render only
    // if the ray crosses its bounds.
    if (!RayMeetsBox(origin, dir, e.worldBounds, farPlane)) continue;
    // Every draw of a stream's records (its bubbles, the spray over them) is answered as its bubbles.
    if (const BubbleSimulation* stream = StreamDrawnBy(e, streams)) {
      // A stream can appear in several draws; it is searched once.
      if (std::find(bubbles.begin(), bubbles.end(), stream) == bubbles.end()) bubbles.push_back(stream);
    } else if (e.args != nullptr) {
      // The instances' placement comes through GPU buffers, so the mesh alone does not tell where
      // they are.
      return std::nullopt;
    } else if (e.submesh >= 0 && e.submesh < e.mesh->subMeshCount() &&
               e.mesh->GetSubMesh(e.submesh).topology == Engine::MeshTopology::Triangles) {
      meshes.push_back(&e);
    } else if (e.submesh >= 0 && e.submesh < e.mesh->subMeshCount()) {
      return std::nullopt;
    }
  }
  SurfaceHit best;
  // Starting at the far plane makes it the limit for both searches, and a distance still equal to
  // it afterwards means a miss.
  best.distance = farPlane;
  for (const Engine::DrawList::Entry* e : meshes)
    NearestTriangle(*e->mesh, e->submesh, e->objectToWorld, origin, dir, NEAR_PLANE, best);
  for (const BubbleSimulation* stream : bubbles)
    if (const std::optional<BubbleHit> hit = stream->NearestBubbleHit(origin, dir, NEAR_PLANE, farPlane);
        hit && hit->distance < best.distance)
      best = {hit->distance, hit->normal};
  if (!(best.distance < farPlane)) return Miss(origin);
  GraphicsRaycastResult result;
  result.hit = true;
  result.distance = best.distance;
  result.point = origin + dir * best.distance;
  result.normal = best.normal;
  // The same n * 0.5 + 0.5 encoding as the shader's, so outputColor() agrees between the paths: a
  // normal of (0, 1, 0) gives (0.5, 1, 0.5, 1).
  m_outputColor = Engine::Color(best.normal.x * 0.5f + 0.5f, best.normal.y * 0.5f + 0.5f, best.normal.z * 0.5f + 0.5f, 1.0f);
  return result;
}

// Also resets the output colour to opaque black, so an earlier hit's colour does not linger.
GraphicsRaycastResult GraphicsRaycastRenderer::Miss(Engine::Vector3 origin) {
  m_outputColor = Engine::Color(0, 0, 0, 1);
  GraphicsRaycastResult result;
  result.point = origin;
  return result;
}

GraphicsRaycastResult GraphicsRaycastRenderer::ReadBack(Engine::Vector3 origin, Engine::Vector3 direction, float farPlane) {
  const Engine::Vector3 dir = direction.normalized();
  if (!(farPlane > NEAR_PLANE) || dir.sqrMagnitude() == 0.0f) return Miss(origin);  // nothing was drawn for this ray
  // Starts from a miss so the normal stays zero unless the pixel holds a hit.
  GraphicsRaycastResult result = Miss(origin);
  if (!m_pixel) m_pixel = std::make_unique<Engine::Texture2D>(1, 1, Engine::FilterMode::Point, false);
  Engine::RenderTexture* previous = Engine::Graphics::GetRenderTarget();
  // ReadPixels takes from the bound target, so RT() is bound for the read and the caller's target
  // restored after it.
  Engine::Graphics::SetRenderTarget(RT().get());
  m_pixel->ReadPixels(0, 0, 1, 1, 0, 0);
  Engine::Graphics::SetRenderTarget(previous);

  const Engine::Color c = m_pixel->GetPixel(0, 0);
  const float a = c.a;
  result.hit = a > 0.0f;
  // With a far plane of 50, alpha 0.5 decodes to 25. Alpha has 8 bits, so distances come in steps
  // of farPlane / 255.
  result.distance = farPlane * a;
  result.point = origin + dir * result.distance;
  // All three channels are decoded as 2c - 1. The shader writes n * 0.5 + 0.5 in each of
  // them, so decoding the green channel too is what gives back the surface's normal; taking
  // green as read, as x and z are not, would tilt every normal toward +y.
  if (result.hit) result.normal = {2.0f * c.r - 1.0f, 2.0f * c.g - 1.0f, 2.0f * c.b - 1.0f};
  m_outputColor = Engine::Color(c.r, c.g, c.b, 1.0f);
  return result;
}

}  // namespace Stream
