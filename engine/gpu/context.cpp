/*
 * Creates the one GPU context and keeps the process-wide state that the rest of the GPU layer asks
 * for. Create settles the requested path and the rasterizer threads, then hands over to the
 * surfaceless or the window implementation. Initialise, run with that context current, checks the
 * version, picks the path, reads the limits and only then publishes the context with a new
 * generation number. Shutdown takes all of this back while the GL context still exists.
 */
#include "engine/gpu/context.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <type_traits>

#include "engine/base/cpu_count.h"
#include "engine/base/log.h"
#include "engine/gpu/gl.h"

namespace Engine {

namespace {
GpuContext* s_current = nullptr;
// Number of the current context, 0 when there is none.
uint64_t s_generation = 0;
// Only ever counts up, so a number is not reused: the first context gets 1, Shutdown sets the
// generation to 0, and the next context gets 2. A stored number thus tells whether an object
// belongs to the present context.
uint64_t s_nextGeneration = 1;
// Entry points looked up at run time. They stay null on the 3.0 path, so callers must know they
// are on 3.1 before using them.
GpuDetail::Es31Functions s_es31;

// Starts from 0 because GL leaves the variable untouched when it rejects the name; an unsupported
// limit then reads as 0.
int GetInt(GLenum name) {
  GLint v = 0;
  glGetIntegerv(name, &v);
  return v;
}
}  // namespace

namespace GpuDetail {
uint64_t Generation() { return s_generation; }
// Also false when there is no context at all.
bool OnEs30Path() { return s_current != nullptr && s_current->Path() == GpuPath::Es30; }
const Es31Functions& Es31() { return s_es31; }

std::string ErrorName(GLenum error) {
  switch (error) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: {
      char buf[16];
      std::snprintf(buf, sizeof buf, "0x%04x", error);
      return buf;
    }
  }
}

// Throws for the first pending error, which may stem from any GL call since the last check, not
// just the one named. The others are drained so that they are not blamed on a later call.
void CheckError(const char* what) {
  GLenum e = glGetError();
  if (e == GL_NO_ERROR) return;
  while (glGetError() != GL_NO_ERROR) {
  }
  throw std::runtime_error(std::string(what) + ": " + ErrorName(e));
}
}  // namespace GpuDetail

// Covers a context destroyed without Shutdown, so that Current never returns a dead pointer.
GpuContext::~GpuContext() {
  if (s_current == this) {
    s_current = nullptr;
    s_generation = 0;
  }
}

GpuContext* GpuContext::Current() { return s_current; }

bool GpuContext::IsSoftwareRendererName(const std::string& renderer) {
  return renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos;
}

// With 8 cores a headless context gets 2 threads and a window 4; a core count of 0 still gives 1.
int GpuContext::RasterizerThreadsFor(GpuContextKind kind, int cores) {
  const int most = kind == GpuContextKind::Headless ? MAX_HEADLESS_RASTERIZER_THREADS : MAX_WINDOW_RASTERIZER_THREADS;
  return std::clamp(cores, 1, most);
}

// Only null means unset: an empty string from the user also counts as their choice.
std::optional<int> GpuContext::RasterizerThreadsSetting(GpuContextKind kind, int cores, const char* userValue) {
  if (userValue != nullptr) return std::nullopt;
  return RasterizerThreadsFor(kind, cores);
}

namespace {
int UsableCores() { return UsableCpuCount(); }

// llvmpipe reads LP_NUM_THREADS when its screen is made, that is while the context is created.
void ChooseRasterizerThreads(GpuContextKind kind) {
  // The user's own value, read before this process first wrote the variable.
  static const std::optional<std::string> s_userValue = [] {
    // Runs once and copies the text, since setenv below may invalidate getenv's pointer. Without
    // the stored answer, a headless attempt after a failed window would take the 4 written for the
    // window as the user's own value.
    const char* v = std::getenv("LP_NUM_THREADS");
    return v ? std::optional<std::string>(v) : std::nullopt;
  }();
  auto threads = GpuContext::RasterizerThreadsSetting(kind, UsableCores(), s_userValue ? s_userValue->c_str() : nullptr);
  if (!threads) {
    Log::Debug("LP_NUM_THREADS=", *s_userValue, " as set by the user");
    return;
  }
  setenv("LP_NUM_THREADS", std::to_string(*threads).c_str(), 1);
}
}  // namespace

const char* GpuContext::PathName(GpuPath path) {
  switch (path) {
    case GpuPath::Es30: return "3.0";
    case GpuPath::Es31: return "3.1";
    case GpuPath::Auto: return "auto";
  }
  return "auto";
}

// An explicit setting wins, and the variable is then not even checked for validity. An empty
// variable counts as unset.
GpuPath GpuContext::RequestedPath(GpuPath setting, const char* environment) {
  if (setting != GpuPath::Auto || environment == nullptr || *environment == '\0') return setting;
  const std::string value = environment;
  if (value == "3.0") return GpuPath::Es30;
  if (value == "3.1") return GpuPath::Es31;
  throw std::invalid_argument("MILLRACE_GLES: expected 3.0 or 3.1, got \"" + value + "\"");
}

// For a 3.2 context, Auto and Es31 give Es31 while Es30 gives Es30. For a 3.0 context, Auto gives
// Es30 and Es31 throws.
GpuPath GpuContext::ChoosePath(GpuPath requested, int major, int minor) {
  const bool es31 = major > 3 || (major == 3 && minor >= 1);
  if (major < 3) {
    throw GpuUnavailable("OpenGL ES 3.0 is not available: the context is version " + std::to_string(major) + "." +
                         std::to_string(minor));
  }
  if (requested == GpuPath::Es31 && !es31) {
    throw GpuUnavailable("OpenGL ES 3.1 was asked for, the context is version " + std::to_string(major) + "." +
                         std::to_string(minor));
  }
  if (requested == GpuPath::Es30) return GpuPath::Es30;
  return es31 ? GpuPath::Es31 : GpuPath::Es30;
}

std::unique_ptr<GpuContext> GpuContext::Create(const GpuContextSettings& settings) {
  if (s_current != nullptr) throw std::logic_error("GpuContext::Create: a context already exists");
  // Resolved before any context is made, so a misspelt variable is reported as such and not as a
  // missing GPU.
  const GpuPath path = RequestedPath(settings.path, std::getenv("MILLRACE_GLES"));
  auto headless = [path] {
    ChooseRasterizerThreads(GpuContextKind::Headless);
    return GpuDetail::CreateSurfacelessContext(path);
  };
  auto window = [&settings, path] {
    ChooseRasterizerThreads(GpuContextKind::Window);
    return GpuDetail::CreateWindowContext(settings, path);
  };
  switch (settings.kind) {
    case GpuContextKind::Headless: return headless();
    case GpuContextKind::Window: return window();
    case GpuContextKind::Auto:
      // Only GpuUnavailable leads to the headless attempt; any other exception goes straight to
      // the caller. If both attempts fail, the message carries both reasons.
      try {
        return window();
      } catch (const GpuUnavailable& windowError) {
        Log::Info("No window (", windowError.what(), "); running on the surfaceless platform");
        try {
          return headless();
        } catch (const GpuUnavailable& eglError) {
          throw GpuUnavailable(std::string("no GPU context: window: ") + windowError.what() +
                               "; headless: " + eglError.what());
        }
      }
  }
  throw std::invalid_argument("GpuContext::Create: unknown context kind");
}

// Calls the virtual Kind and ProcAddress, so it must run on a fully constructed object, never from
// a base constructor.
void GpuContext::Initialise(GpuPath requested) {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  m_renderer = renderer ? renderer : "";
  m_version = version ? version : "";
  if (m_version.rfind("OpenGL ES", 0) != 0) {
    throw GpuUnavailable("OpenGL ES 3.0 is not available: the driver offers \"" + m_version + "\" on \"" +
                         m_renderer + "\"");
  }
  const int major = GetInt(GL_MAJOR_VERSION), minor = GetInt(GL_MINOR_VERSION);
  m_path = ChoosePath(requested, major, minor);
  // Clears what an earlier, failed attempt may have left behind.
  s_es31 = {};
  m_limits.maxUniformBlockSize = GetInt(GL_MAX_UNIFORM_BLOCK_SIZE);
  m_limits.maxVertexAttribs = GetInt(GL_MAX_VERTEX_ATTRIBS);
  m_limits.maxTextureSize = GetInt(GL_MAX_TEXTURE_SIZE);
  if (m_path == GpuPath::Es31) ReadEs31Limits(major, minor);
  if (Kind() == GpuContextKind::Window) {
    // Framebuffer 0 is the window's own; its real depth and stencil sizes replace the defaults in
    // GpuLimits.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                          &m_limits.windowDepthBits);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                          &m_limits.windowStencilBits);
  }
  // Queries above may have raised errors, which the first CheckError would otherwise report
  // against an unrelated call.
  while (glGetError() != GL_NO_ERROR) {
  }
  m_software = IsSoftwareRendererName(m_renderer);
  // Nothing is published until all checks have passed, so a throw above leaves no current context
  // and Shutdown then does nothing.
  m_initialised = true;
  s_current = this;
  s_generation = s_nextGeneration++;
  Log::Info("GPU: ", m_renderer, " (", m_version, "), the OpenGL ES ", PathName(m_path), " path",
            m_path == GpuPath::Es30 && (major > 3 || minor > 0) ? " (forced)" : "");
}

void GpuContext::ReadEs31Limits(int major, int minor) {
  GpuDetail::Es31Functions& f = s_es31;
  // Fills the slot with the first name that has an address, or null when none has. The cast takes
  // the function type from the slot.
  auto find = [this](auto& slot, std::initializer_list<const char*> names) {
    slot = nullptr;
    for (const char* name : names) {
      if (slot == nullptr) slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(ProcAddress(name));
    }
  };
  find(f.dispatchCompute, {"glDispatchCompute"});
  find(f.memoryBarrier, {"glMemoryBarrier"});
  find(f.drawElementsIndirect, {"glDrawElementsIndirect"});
  find(f.getProgramInterfaceiv, {"glGetProgramInterfaceiv"});
  find(f.getProgramResourceiv, {"glGetProgramResourceiv"});
  find(f.getProgramResourceName, {"glGetProgramResourceName"});
  if (!f.dispatchCompute || !f.memoryBarrier || !f.drawElementsIndirect || !f.getProgramInterfaceiv ||
      !f.getProgramResourceiv || !f.getProgramResourceName) {
    throw GpuUnavailable("OpenGL ES 3.1: the driver of \"" + m_renderer + "\" lacks some of its entry points");
  }
  GLint groupX = 0, countX = 0;
  glGetIntegeri_v(GL_MAX_COMPUTE_WORK_GROUP_SIZE, 0, &groupX);
  glGetIntegeri_v(GL_MAX_COMPUTE_WORK_GROUP_COUNT, 0, &countX);
  m_limits.maxComputeWorkGroupSizeX = groupX;
  m_limits.maxComputeWorkGroupCountX = countX;
  m_limits.maxComputeWorkGroupInvocations = GetInt(GL_MAX_COMPUTE_WORK_GROUP_INVOCATIONS);
  m_limits.maxVertexShaderStorageBlocks = GetInt(GL_MAX_VERTEX_SHADER_STORAGE_BLOCKS);
  // Texture buffers are core from 3.2 on; below that, one of the two extensions must be listed.
  // The loop stops at the first match.
  bool textureBuffers = major > 3 || (major == 3 && minor >= 2);
  const int extensions = GetInt(GL_NUM_EXTENSIONS);
  for (int i = 0; i < extensions && !textureBuffers; ++i) {
    const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    const std::string e = name ? name : "";
    textureBuffers = e == "GL_OES_texture_buffer" || e == "GL_EXT_texture_buffer";
  }
  // Looked up only once support is established, because some loaders return an address even for
  // functions the context does not support.
  if (textureBuffers) find(f.texBuffer, {"glTexBuffer", "glTexBufferOES", "glTexBufferEXT"});
  textureBuffers = textureBuffers && f.texBuffer != nullptr;
  m_limits.textureBuffers = textureBuffers;
  if (textureBuffers) m_limits.maxTextureBufferSize = GetInt(GL_MAX_TEXTURE_BUFFER_SIZE);
  // The least the GPU layer accepts. A limit whose query failed reads as 0 and is refused here
  // too.
  if (groupX < 64 || m_limits.maxComputeWorkGroupInvocations < 64 || GetInt(GL_MAX_COMPUTE_SHADER_STORAGE_BLOCKS) < 4) {
    throw GpuUnavailable("compute support is missing on \"" + m_renderer +
                         "\": work groups of 64 threads with storage buffers are required");
  }
  m_limits.compute = true;
}

// Does nothing for a context that never finished Initialise, or when called a second time.
void GpuContext::Shutdown() {
  if (!m_initialised || s_current != this) return;
  // Must come first: releasing GL objects needs the context, and the entry points and generation
  // are still valid at this point.
  GpuDetail::ReleaseDeviceObjects();
  s_es31 = {};
  s_current = nullptr;
  s_generation = 0;
  m_initialised = false;
}

}  // namespace Engine
