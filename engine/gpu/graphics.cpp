/*
 * Turns mesh draw requests into OpenGL ES calls and keeps the device state those calls share: the
 * vertex array, the render target, the viewport, the built-in shader values and the warnings
 * already given. The public draw functions each pack a request for one internal routine, which
 * picks the shader variant, checks the buffers, sets values and attributes and issues the draw. A
 * draw list first records entries with their world bounds; rendering it then orders, filters and
 * culls them and feeds the survivors to those same draw functions. A GPU context must be current
 * before drawing, and the target and viewport stay in force until they are changed.
 */
#include "engine/gpu/graphics.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "engine/base/log.h"
#include "engine/gpu/buffer.h"
#include "engine/gpu/context.h"
#include "engine/gpu/gl.h"
#include "engine/gpu/mesh.h"
#include "engine/gpu/program.h"
#include "engine/gpu/shader.h"

namespace Engine {

namespace {

constexpr const char* INSTANCE_KEYWORD = "INSTANCE_BUFFER";
constexpr int MAX_TRACKED_ATTRIBUTES = 32;

// One instance serves the whole process. `target` is not owned, so ForgetTarget must clear it
// before the texture goes away. `enabled` mirrors which attribute arrays are on in `vao`; an array
// switched on or off elsewhere in that vertex array would make the mirror wrong and later draws
// would skip a needed change.
struct DeviceState {
  GLuint vao = 0;
  uint64_t generation = 0;
  RenderTexture* target = nullptr;
  std::array<int, 4> viewport{0, 0, 0, 0};
  ShaderProperties builtins;
  std::array<bool, MAX_TRACKED_ATTRIBUTES> enabled{};
  std::set<std::string> warned;
};

DeviceState& State() {
  static DeviceState s_state;
  return s_state;
}

// Makes the vertex array on the first draw of each context generation. A stale name is
// overwritten, not deleted, because it means nothing in the new context. A fresh vertex array has
// all its arrays off, so the mirror is reset with it.
void EnsureVertexArray(DeviceState& s) {
  if (GpuDetail::IsLive(s.generation)) return;
  s.generation = GpuDetail::Generation();
  glGenVertexArrays(1, &s.vao);
  s.enabled.fill(false);
}

// The full message text is the key, so two materials without a shader each warn once.
// ReleaseDeviceObjects empties the set, after which the same message can appear again.
void WarnOnce(const std::string& message) {
  if (State().warned.insert(message).second) Log::Warning(message);
}

GLenum Mode(MeshTopology t) {
  switch (t) {
    case MeshTopology::Triangles: return GL_TRIANGLES;
    case MeshTopology::Lines: return GL_LINES;
    case MeshTopology::Points: return GL_POINTS;
  }
  return GL_TRIANGLES;
}

// Sets depth, cull and blend state on every draw without caching, so nothing left by the previous
// shader leaks in. Polygon offset is left alone on purpose of order: Render sets it before the
// draw and it must last through this call.
void ApplyRenderState(const RenderState& r) {
  if (r.depthTest == DepthTest::Off) {
    glDisable(GL_DEPTH_TEST);
  } else {
    glEnable(GL_DEPTH_TEST);
    // With the depth test disabled GL writes no depth either, so a shader that should write depth
    // without comparing needs the GL_ALWAYS case, not DepthTest::Off.
    glDepthFunc(r.depthTest == DepthTest::Less ? GL_LESS : r.depthTest == DepthTest::LessEqual ? GL_LEQUAL : GL_ALWAYS);
  }
  glDepthMask(r.depthWrite ? GL_TRUE : GL_FALSE);
  if (r.cull == CullMode::Off) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    // GL takes counter-clockwise as front by default, so the clockwise rule has to be set before
    // GL_BACK or GL_FRONT means the intended side.
    glFrontFace(GL_CW);
    glCullFace(r.cull == CullMode::Back ? GL_BACK : GL_FRONT);
  }
  switch (r.blend) {
    case BlendMode::Off: glDisable(GL_BLEND); break;
    case BlendMode::Alpha:
      glEnable(GL_BLEND);
      // Alpha has its own factors so that coverage builds up in the target: source alpha 0.5 over
      // destination alpha 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. With the colour factors it would be
      // 0.5 * 0.5 + 0.5 * 0.5 = 0.5.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE);
      break;
    case BlendMode::Premultiplied:
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
  }
}

// The inverse transpose keeps normals perpendicular under uneven scale: a matrix that scales x by
// 2 scales the normal's x by 0.5. The length is not preserved.
Matrix4x4 NormalMatrix(const Matrix4x4& m) { return m.inverse().transpose(); }

bool IsIntegerType(GLenum type) {
  return type == GL_INT || type == GL_INT_VEC2 || type == GL_INT_VEC3 || type == GL_INT_VEC4 || type == GL_UNSIGNED_INT ||
         type == GL_UNSIGNED_INT_VEC2 || type == GL_UNSIGNED_INT_VEC3 || type == GL_UNSIGNED_INT_VEC4;
}

enum class DrawKind { Single, Instanced, Indirect };

// Borrowed pointers that need to live only for the Draw call. `instances` is read for Instanced
// draws, `args` and `argsOffset` for Indirect ones; `replacement` may be null.
struct DrawRequest {
  const Mesh* mesh;
  int submesh;
  const Material* material;
  const Matrix4x4* objectToWorld;
  const CameraView* view;
  Shader* replacement;
  DrawKind kind;
  int instances;
  const GpuBuffer* args;
  size_t argsOffset;
};

// Checks come first and the GL draw state is set after them, so a skipped draw leaves the bound
// program and attributes as they were. Only a missing context throws here; a missing shader,
// instance buffer or argument range warns and returns.
void Draw(const DrawRequest& r) {
  DeviceState& s = State();
  if (GpuDetail::Generation() == 0) throw std::logic_error("Graphics: no GPU context is current");
  // A replacement changes the shader alone. Keywords, values and the instance buffer are still
  // looked up in the material, under the names the replacement uses.
  Shader* shader = r.replacement != nullptr ? r.replacement : r.material->shader().get();
  if (shader == nullptr) {
    WarnOnce("Graphics: material " + r.material->name() + " has no shader; its draws are skipped");
    return;
  }
  const SubMeshDescriptor sub = r.mesh->GetSubMesh(r.submesh);
  const bool instanced = r.kind != DrawKind::Single;
  GpuDetail::Program* program;
  // The common case uses one shared empty set, which saves copying the material's keywords for
  // each draw.
  if (!instanced && r.material->keywords().empty()) {
    static const ShaderKeywords s_none;
    program = &shader->Variant(s_none);
  } else {
    ShaderKeywords keywords = r.material->keywords();
    if (instanced) keywords.insert(INSTANCE_KEYWORD);
    program = &shader->Variant(keywords);
  }

  const GpuBuffer* instanceBuffer = nullptr;
  if (instanced && !shader->instanceBuffer().empty()) {
    const std::string& name = shader->instanceBuffer();
    // The shared pointer is a local of this block; past it only the raw pointer is kept, and the
    // material or the global table that supplied the buffer holds the owning reference.
    std::shared_ptr<GpuBuffer> b = r.material->properties().GetBuffer(name);
    if (!b) b = GlobalShaderProperties().GetBuffer(name);
    if (!b || !b->IsValid()) {
      WarnOnce("Graphics: shader " + shader->name() + " draws instances from \"" + name +
               "\", which is not set; the draw is skipped");
      return;
    }
    instanceBuffer = b.get();
  }
  // The 3.0 path has no indirect draws: the arguments, which only the CPU writes there, come
  // from the buffer's CPU copy and the draw is a direct instanced one.
  std::array<uint32_t, 5> direct{};
  const bool indirectAsDirect = r.kind == DrawKind::Indirect && GpuDetail::OnEs30Path();
  if (r.kind == DrawKind::Indirect) {
    // The command is five 4-byte values, 20 bytes. In a 40-byte buffer offset 20 passes, since 20
    // + 20 is 40, while offset 24 is refused because it would end at 44.
    if (!r.args->IsValid() || r.argsOffset % 4 != 0 || r.argsOffset + 20 > r.args->sizeInBytes()) {
      WarnOnce("Graphics: indirect arguments out of range or released; the draw is skipped");
      return;
    }
    if (indirectAsDirect) {
      r.args->GetData(direct.data(), sizeof direct, r.argsOffset);
      if (direct[3] != 0) {
        WarnOnce("Graphics: an indirect draw with a base vertex cannot run on the OpenGL ES 3.0 path; it is skipped");
        return;
      }
      if (direct[0] == 0 || direct[1] == 0) return;
    }
  }

  r.mesh->Upload();
  EnsureVertexArray(s);

  ShaderProperties& b = s.builtins;
  const CameraView& v = *r.view;
  b.SetMatrix("u_ObjectToWorld", *r.objectToWorld);
  b.SetMatrix("u_NormalMatrix", NormalMatrix(*r.objectToWorld));
  b.SetMatrix("u_View", v.view);
  b.SetMatrix("u_Projection", v.projection);
  b.SetMatrix("u_ViewProjection", v.ViewProjection());
  b.SetVector("u_CameraPosition", {v.position, 1.0f});
  // The reciprocals here and below fall back to 0 for a zero far plane or an empty viewport, so
  // shaders never receive an infinity from them.
  b.SetVector("u_CameraPlanes", {v.nearPlane, v.farPlane, v.farPlane != 0.0f ? 1.0f / v.farPlane : 0.0f, 0.0f});
  const float vw = static_cast<float>(s.viewport[2]), vh = static_cast<float>(s.viewport[3]);
  b.SetVector("u_ViewportSize", {vw, vh, vw > 0 ? 1.0f / vw : 0.0f, vh > 0 ? 1.0f / vh : 0.0f});

  const ShaderProperties* sources[] = {&s.builtins, &r.material->properties(), &GlobalShaderProperties()};
  glUseProgram(program->id());
  program->Apply(sources);
  ApplyRenderState(shader->renderState());

  glBindVertexArray(s.vao);
  // The index buffer binding is stored in the bound vertex array, so this has to follow
  // glBindVertexArray.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.mesh->indexBuffer());
  std::array<bool, MAX_TRACKED_ATTRIBUTES> used{};
  const Mesh::Layout& layout = r.mesh->layout();
  // Marks a location as used by this draw and turns its array on only if the mirror says it is
  // off. Returns false for locations outside 0..31, which the callers then leave unset.
  auto enable = [&](GLint location) {
    if (location < 0 || location >= MAX_TRACKED_ATTRIBUTES) return false;
    used[static_cast<size_t>(location)] = true;
    if (!s.enabled[static_cast<size_t>(location)]) glEnableVertexAttribArray(static_cast<GLuint>(location));
    s.enabled[static_cast<size_t>(location)] = true;
    return true;
  };
  // A negative offset means the mesh lacks this attribute. The constant set then is read by every
  // vertex, but only while the array at that location is off; the loop after the attributes sees
  // to that, because the location was not marked used.
  auto meshAttribute = [&](GLint location, long offset, int components, Vector4 fallback) {
    if (offset < 0) {
      glVertexAttrib4f(static_cast<GLuint>(location), fallback.x, fallback.y, fallback.z, fallback.w);
      return;
    }
    if (!enable(location)) return;
    glBindBuffer(GL_ARRAY_BUFFER, r.mesh->vertexBuffer());
    // The pointer call captures the buffer bound to GL_ARRAY_BUFFER, so the bind must come first.
    // Stride 0 means tightly packed: each attribute is a block of its own, with positions 12 bytes
    // apart.
    glVertexAttribPointer(static_cast<GLuint>(location), components, GL_FLOAT, GL_FALSE, 0,
                          reinterpret_cast<const void*>(offset));
    // Reset every time, because an earlier instanced draw may have left divisor 1 at this location
    // in the shared vertex array.
    glVertexAttribDivisor(static_cast<GLuint>(location), 0);
  };
  for (const GpuDetail::AttributeInfo& a : program->attributes()) {
    const std::string& n = a.name;
    if (n == "in_Position") meshAttribute(a.location, layout.position, 3, {0, 0, 0, 1});
    else if (n == "in_Normal") meshAttribute(a.location, layout.normal, 3, {0, 0, 0, 0});
    else if (n == "in_Color") meshAttribute(a.location, layout.color, 4, {1, 1, 1, 1});
    else if (n == "in_TexCoord0") meshAttribute(a.location, layout.uv[0], 4, {0, 0, 0, 0});
    else if (n == "in_TexCoord1") meshAttribute(a.location, layout.uv[1], 4, {0, 0, 0, 0});
    else if (n == "in_TexCoord2") meshAttribute(a.location, layout.uv[2], 4, {0, 0, 0, 0});
    else {
      // The search does not stop at a match, so the last entry with this name wins. Non-instanced
      // draws have no instance buffer and take the zero constant below.
      const InstanceAttribute* ia = nullptr;
      if (instanceBuffer != nullptr)
        for (const InstanceAttribute& candidate : instanceBuffer->instanceLayout())
          if (candidate.name == n) ia = &candidate;
      if (ia == nullptr) {
        // Integer inputs need the integer form of the call; GL leaves the value undefined when the
        // type set and the type declared in the shader differ.
        if (IsIntegerType(a.type)) glVertexAttribI4i(static_cast<GLuint>(a.location), 0, 0, 0, 0);
        else glVertexAttrib4f(static_cast<GLuint>(a.location), 0, 0, 0, 0);
        continue;
      }
      glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer->handle());
      const GLsizei stride = instanceBuffer->stride();
      // A matrix fills four consecutive locations, one column of 16 bytes each. At location 4 and
      // offset 16, columns go to locations 4 to 7 and are read from bytes 16, 32, 48 and 64.
      int columns = ia->format == AttributeFormat::Matrix4 ? 4 : 1;
      for (int c = 0; c < columns; ++c) {
        GLint location = a.location + c;
        if (!enable(location)) continue;
        const void* offset = reinterpret_cast<const void*>(static_cast<uintptr_t>(ia->offset + c * 16));
        switch (ia->format) {
          case AttributeFormat::Float: glVertexAttribPointer(static_cast<GLuint>(location), 1, GL_FLOAT, GL_FALSE, stride, offset); break;
          case AttributeFormat::Float2: glVertexAttribPointer(static_cast<GLuint>(location), 2, GL_FLOAT, GL_FALSE, stride, offset); break;
          case AttributeFormat::Float3: glVertexAttribPointer(static_cast<GLuint>(location), 3, GL_FLOAT, GL_FALSE, stride, offset); break;
          case AttributeFormat::Float4:
          case AttributeFormat::Matrix4: glVertexAttribPointer(static_cast<GLuint>(location), 4, GL_FLOAT, GL_FALSE, stride, offset); break;
          case AttributeFormat::Int: glVertexAttribIPointer(static_cast<GLuint>(location), 1, GL_INT, stride, offset); break;
          case AttributeFormat::Int4: glVertexAttribIPointer(static_cast<GLuint>(location), 4, GL_INT, stride, offset); break;
        }
        // Divisor 1 advances the data once per instance instead of once per vertex.
        glVertexAttribDivisor(static_cast<GLuint>(location), 1);
      }
    }
  }
  // Arrays left on by an earlier draw are turned off here. Otherwise they would hide the constants
  // set above and keep fetching from that draw's buffers.
  for (int l = 0; l < MAX_TRACKED_ATTRIBUTES; ++l) {
    if (s.enabled[static_cast<size_t>(l)] && !used[static_cast<size_t>(l)]) {
      glDisableVertexAttribArray(static_cast<GLuint>(l));
      s.enabled[static_cast<size_t>(l)] = false;
    }
  }

  const GLenum mode = Mode(sub.topology);
  // GL wants a byte offset and indices are 32-bit, so indexStart 36 becomes 144.
  const void* first = reinterpret_cast<const void*>(static_cast<uintptr_t>(sub.indexStart) * 4);
  switch (r.kind) {
    case DrawKind::Single: glDrawElements(mode, sub.indexCount, GL_UNSIGNED_INT, first); break;
    case DrawKind::Instanced:
      if (r.instances > 0) glDrawElementsInstanced(mode, sub.indexCount, GL_UNSIGNED_INT, first, r.instances);
      break;
    case DrawKind::Indirect:
      if (indirectAsDirect) {
        // The index range comes from the arguments, not from the submesh, which supplies only the
        // topology. A first index of 12 becomes byte 48.
        glDrawElementsInstanced(mode, static_cast<GLsizei>(direct[0]), GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(static_cast<uintptr_t>(direct[2]) * 4),
                                static_cast<GLsizei>(direct[1]));
        break;
      }
      glBindBuffer(GL_DRAW_INDIRECT_BUFFER, r.args->handle());
      // With a buffer bound to GL_DRAW_INDIRECT_BUFFER, the pointer parameter is a byte offset
      // into it.
      GpuDetail::Es31().drawElementsIndirect(mode, GL_UNSIGNED_INT, reinterpret_cast<const void*>(r.argsOffset));
      glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
      break;
  }
  // Unbinding keeps index buffer bindings made elsewhere from being recorded in the shared vertex
  // array.
  glBindVertexArray(0);
}

}  // namespace

namespace GpuDetail {
void ReleaseDeviceObjects() {
  DeviceState& s = State();
  // The check must precede the reset of `generation`, since a name from another context could
  // belong to something else in this one. Generation 0 then makes the next draw create a new
  // vertex array.
  if (IsLive(s.generation) && s.vao != 0) glDeleteVertexArrays(1, &s.vao);
  s.vao = 0;
  s.generation = 0;
  s.target = nullptr;
  s.builtins.Clear();
  s.warned.clear();
  Shader::ClearCache();
  GlobalShaderProperties().Clear();
}
}  // namespace GpuDetail

CameraView CameraView::Perspective(Vector3 position, Quaternion rotation, float fieldOfView, float aspect,
                                   float nearPlane, float farPlane) {
  CameraView v;
  v.view = Matrix4x4::View(position, rotation);
  v.projection = Matrix4x4::Perspective(fieldOfView, aspect, nearPlane, farPlane);
  v.position = position;
  v.nearPlane = nearPlane;
  v.farPlane = farPlane;
  return v;
}

namespace Graphics {

// The target is stored first because binding and measuring both read it from the state. To draw
// into part of a target, call SetViewport after this, as it always covers the whole target.
void SetRenderTarget(RenderTexture* target) {
  DeviceState& s = State();
  s.target = target;
  BindActiveTarget();
  Vector2Int size = RenderTargetSize();
  SetViewport(0, 0, size.x, size.y);
}

RenderTexture* GetRenderTarget() { return State().target; }

Vector2Int RenderTargetSize() {
  DeviceState& s = State();
  if (s.target != nullptr) return {s.target->width(), s.target->height()};
  GpuContext* c = GpuContext::Current();
  return c != nullptr ? c->DrawableSize() : Vector2Int{0, 0};
}

void BindActiveTarget() {
  DeviceState& s = State();
  glBindFramebuffer(GL_FRAMEBUFFER, s.target != nullptr ? s.target->framebuffer() : 0);
}

// Does nothing unless `target` is the active one. The pointer is dropped even without a context,
// but GL is called only when one is current.
void ForgetTarget(const RenderTexture* target) {
  DeviceState& s = State();
  if (s.target == target) {
    s.target = nullptr;
    if (GpuDetail::Generation() != 0) glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
}

// The rectangle is recorded because Clear and u_ViewportSize read it from the state; a direct
// glViewport call would leave them with old numbers.
void SetViewport(int x, int y, int width, int height) {
  State().viewport = {x, y, width, height};
  glViewport(x, y, width, height);
}

void Clear(bool clearDepth, bool clearColor, Color color, float depth) {
  GLbitfield bits = 0;
  if (clearColor) {
    glClearColor(color.r, color.g, color.b, color.a);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (clearDepth) {
    glClearDepthf(depth);
    // glClear obeys the write masks, and the last shader drawn may have turned depth writes off;
    // without this the depth clear would have no effect.
    glDepthMask(GL_TRUE);
    bits |= GL_DEPTH_BUFFER_BIT;
  }
  if (bits == 0) return;
  // A clear is not bounded by the viewport; the scissor keeps it to a camera's part of the target.
  const std::array<int, 4>& v = State().viewport;
  const Vector2Int size = RenderTargetSize();
  // On a 1920 x 1080 target, viewport (960, 0, 960, 1080) starts right of 0 and needs the scissor,
  // while (0, 0, 1920, 1080) does not. The scissor is switched off again afterwards so it does not
  // cut later draws.
  const bool part = v[0] > 0 || v[1] > 0 || v[0] + v[2] < size.x || v[1] + v[3] < size.y;
  if (part) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(v[0], v[1], v[2], v[3]);
  }
  glClear(bits);
  if (part) glDisable(GL_SCISSOR_TEST);
}

void DrawMesh(const Mesh& mesh, int submesh, const Matrix4x4& objectToWorld, const Material& material,
              const CameraView& view, Shader* replacement) {
  Draw({&mesh, submesh, &material, &objectToWorld, &view, replacement, DrawKind::Single, 1, nullptr, 0});
}

void DrawMeshInstanced(const Mesh& mesh, int submesh, const Material& material, int instanceCount,
                       const CameraView& view, Shader* replacement) {
  // Instanced draws have no matrix of their own: u_ObjectToWorld gets this default one, and
  // placement is up to the shader's instance data.
  static const Matrix4x4 s_identity;
  Draw({&mesh, submesh, &material, &s_identity, &view, replacement, DrawKind::Instanced, instanceCount, nullptr, 0});
}

void DrawMeshInstancedIndirect(const Mesh& mesh, int submesh, const Material& material, const GpuBuffer& args,
                               size_t argsOffset, const CameraView& view, Shader* replacement) {
  static const Matrix4x4 s_identity;
  Draw({&mesh, submesh, &material, &s_identity, &view, replacement, DrawKind::Indirect, 0, &args, argsOffset});
}

bool CopyTarget(const RenderTexture& source, RenderTexture* destination, int x, int y, bool check) {
  // Errors recorded earlier are drained first, so the final glGetError speaks only for this copy.
  // Without `check` the result is true whatever the device did.
  if (check)
    while (glGetError() != GL_NO_ERROR) {
    }
  const int w = source.width(), h = source.height();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source.framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination != nullptr ? destination->framebuffer() : 0);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  // GL accepts only GL_NEAREST when depth is part of a blit. Both rectangles are w by h, so
  // nothing is scaled.
  glBlitFramebuffer(0, 0, w, h, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  // The copy changed both the read and the draw framebuffer, so later draws would go to the wrong
  // place without this.
  BindActiveTarget();
  return !check || glGetError() == GL_NO_ERROR;
}

void Flush() { glFlush(); }
void Finish() { glFinish(); }

// Takes each frustum plane as the matrix's last row plus or minus row 0, 1 or 2, and tests one box
// corner per plane. It may accept a box that lies outside near a frustum edge, but rejects only
// when the box is wholly behind one plane.
bool Intersects(const CameraView& view, const Bounds& b) {
  const Matrix4x4 m = view.ViewProjection();
  const Vector3 mn = b.min(), mx = b.max();
  for (int plane = 0; plane < 6; ++plane) {
    const int row = plane / 2;
    const float sign = plane % 2 == 0 ? 1.0f : -1.0f;
    float p[4];
    for (int c = 0; c < 4; ++c) p[c] = m(3, c) + sign * m(row, c);
    // Picks the corner furthest along the plane's normal; if even that one is behind, the whole
    // box is. With an identity matrix, plane 1 is (-1, 0, 0, 1), and a box from x = 2 to 3 gives
    // -2 + 1 = -1, so it is rejected.
    const Vector3 far{p[0] >= 0 ? mx.x : mn.x, p[1] >= 0 ? mx.y : mn.y, p[2] >= 0 ? mx.z : mn.z};
    if (p[0] * far.x + p[1] * far.y + p[2] * far.z + p[3] < 0.0f) return false;
  }
  return true;
}

void Render(const DrawList& list, const CameraView& view, int32_t cullingMask, Shader* replacement, int32_t cameraId) {
  // Unsigned, so -1 becomes all 32 bits set and the shift below brings in zeros.
  const auto mask = static_cast<uint32_t>(cullingMask);
  const auto& entries = list.entries();
  std::vector<size_t> order(entries.size());
  // Indices are sorted instead of entries, which leaves the caller's list untouched. The sort is
  // skipped when every offset is 0, and stability keeps recording order among equal offsets.
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (std::any_of(entries.begin(), entries.end(), [](const DrawList::Entry& e) { return e.queueOffset != 0; }))
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return entries[a].queueOffset < entries[b].queueOffset; });
  for (size_t i : order) {
    const DrawList::Entry& e = entries[i];
    // The range test comes first because shifting a 32-bit value by 32 or more, or by a negative
    // layer, would be undefined. Layer 5 passes mask 32, as 32 >> 5 is 1.
    if (e.layer < 0 || e.layer > 31 || ((mask >> static_cast<uint32_t>(e.layer)) & 1u) == 0) continue;
    if (e.mesh == nullptr || e.material == nullptr) continue;
    if (e.cameraId != 0 && e.cameraId != cameraId) continue;
    if (!Intersects(view, e.worldBounds)) continue;
    // Indirect entries take this branch first, so their depthBias and objectToWorld are not used.
    if (e.args != nullptr) {
      DrawMeshInstancedIndirect(*e.mesh, e.submesh, *e.material, *e.args, e.argsOffset, view, replacement);
    } else if (e.depthBias != 0.0f) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(e.depthBias, e.depthBias);
      DrawMesh(*e.mesh, e.submesh, e.objectToWorld, *e.material, view, replacement);
      // Put back after each biased entry, since no other step of a draw resets the offset.
      glPolygonOffset(0.0f, 0.0f);
      glDisable(GL_POLYGON_OFFSET_FILL);
    } else {
      DrawMesh(*e.mesh, e.submesh, e.objectToWorld, *e.material, view, replacement);
    }
  }
}

}  // namespace Graphics

// The world box is computed once, when the mesh is recorded. If the mesh's bounds change before
// rendering, culling still uses the old box.
void DrawList::AddMesh(const Mesh& mesh, int submesh, const Matrix4x4& objectToWorld, const Material& material,
                       int layer) {
  Entry e;
  e.mesh = &mesh;
  e.submesh = submesh;
  e.material = &material;
  e.layer = layer;
  e.objectToWorld = objectToWorld;
  // World box of the mesh's bounds: the eight corners through the matrix.
  const Bounds& local = mesh.bounds();
  const Vector3 mn = local.min(), mx = local.max();
  // Starts as a zero-size box at a transformed corner; starting from an empty box at the origin
  // would stretch every result to include the origin.
  Bounds world(objectToWorld.MultiplyPoint3x4(mn), Vector3::zero());
  for (int corner = 0; corner < 8; ++corner) {
    // Bits 0, 1 and 2 of `corner` choose max or min for x, y and z: corner 5 is max x, min y, max
    // z. All eight are needed because a rotation can make any of them the extreme one.
    Vector3 p{corner & 1 ? mx.x : mn.x, corner & 2 ? mx.y : mn.y, corner & 4 ? mx.z : mn.z};
    world.Encapsulate(objectToWorld.MultiplyPoint3x4(p));
  }
  e.worldBounds = world;
  m_entries.push_back(e);
}

// The caller supplies the box, which must enclose every instance: culling tests it as a whole, so
// one that is too small makes visible instances vanish together.
void DrawList::AddInstancedIndirect(const Mesh& mesh, int submesh, const Material& material, const GpuBuffer& args,
                                    size_t argsOffset, const Bounds& worldBounds, int layer) {
  Entry e;
  e.mesh = &mesh;
  e.submesh = submesh;
  e.material = &material;
  e.layer = layer;
  e.args = &args;
  e.argsOffset = argsOffset;
  e.worldBounds = worldBounds;
  m_entries.push_back(e);
}

}  // namespace Engine
