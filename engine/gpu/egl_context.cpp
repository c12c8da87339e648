// The headless context: EGL's surfaceless platform with an OpenGL ES 3.1 (or 3.0) context and no surface.

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/gpu/context.h"
#include "engine/gpu/gl.h"

namespace Engine::GpuDetail {

namespace {

// eglGetError also resets the error, so this must be called once, straight after the call that
// failed.
std::string EglErrorText() {
  char buf[32];
  std::snprintf(buf, sizeof buf, "EGL error 0x%04x", static_cast<unsigned>(eglGetError()));
  return buf;
}

// Matches whole names in a space-separated list. Looking for EGL_EXT_foo in "EGL_EXT_foo_bar
// EGL_EXT_foo", the first hit is followed by an underscore and skipped, the second ends the string
// and counts. A null list holds nothing.
bool HasExtension(const char* list, const char* name) {
  if (list == nullptr) return false;
  size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
    bool startOk = p == list || p[-1] == ' ';
    bool endOk = p[n] == '\0' || p[n] == ' ';
    if (startOk && endOk) return true;
  }
  return false;
}

// A context without any window or surface, for drawing into render textures. Open makes the EGL
// context current, and Initialise, made public here, must follow it.
class SurfacelessContext final : public GpuContext {
 public:
  ~SurfacelessContext() override {
    // Also runs when Open or Initialise threw. Without a context there is nothing to undo; with
    // one, Shutdown must come before the context is released, as it still frees GL objects.
    if (m_context != EGL_NO_CONTEXT) {
      Shutdown();
      eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      eglDestroyContext(m_display, m_context);
    }
    // The display stays initialised for the process: terminating it unloads the driver,
    // which strands the driver's own allocations, and the next context would load it again.
  }

  // Goes from the client extensions to the display, then to the config and the context, as each
  // step needs the one before. Every failure throws GpuUnavailable naming the missing piece, which
  // lets GpuContext::Create report it.
  void Open(GpuPath path) {
    // Asked without a display, as none exists yet. EGL returns null where it has no client
    // extensions, which HasExtension treats as an empty list.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
      throw GpuUnavailable(
          "EGL: the surfaceless platform (EGL_MESA_platform_surfaceless) is not available; install Mesa's EGL "
          "(libegl-mesa0)");
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) throw GpuUnavailable("EGL: eglGetPlatformDisplayEXT is missing");
    m_display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, nullptr, nullptr);  // the default display
    if (m_display == EGL_NO_DISPLAY) throw GpuUnavailable("EGL: no surfaceless display (" + EglErrorText() + ")");
    EGLint major = 0, minor = 0;
    if (eglInitialize(m_display, &major, &minor) != EGL_TRUE) {
      throw GpuUnavailable("EGL: cannot initialise the surfaceless display (" + EglErrorText() +
                           "); is a Mesa driver (libgl1-mesa-dri) installed?");
    }
    // eglCreateContext makes a context for the API bound on this thread, so this has to precede
    // it.
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE) throw GpuUnavailable("EGL: the OpenGL ES API is not available");
    const char* extensions = eglQueryString(m_display, EGL_EXTENSIONS);
    // Needed because the context is made current below with no surface for drawing or reading.
    if (!HasExtension(extensions, "EGL_KHR_surfaceless_context")) {
      throw GpuUnavailable("EGL: contexts without a surface (EGL_KHR_surfaceless_context) are not supported");
    }
    EGLConfig config = nullptr;  // EGL_NO_CONFIG_KHR
    // Either extension allows a context without a config; only when both are absent is a real one
    // chosen.
    if (!HasExtension(extensions, "EGL_KHR_no_config_context") &&
        !HasExtension(extensions, "EGL_MESA_configless_context")) {
      const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
      EGLint found = 0;
      if (eglChooseConfig(m_display, wanted, &config, 1, &found) != EGL_TRUE || found == 0) {
        throw GpuUnavailable("OpenGL ES 3: EGL offers no configuration for OpenGL ES 3 contexts");
      }
    }
    // The 3.0 path asks for 3.0 (drivers may still give more); otherwise 3.1, then 3.0 where
    // the driver has nothing newer unless 3.1 was asked for.
    std::vector<EGLint> minors;
    // Auto tries 3.1 and then 3.0, Es31 only 3.1, and Es30 only 3.0.
    if (path != GpuPath::Es30) minors.push_back(1);
    if (path != GpuPath::Es31) minors.push_back(0);
    for (EGLint contextMinor : minors) {
      const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, contextMinor, EGL_NONE};
      m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, attributes);
      if (m_context != EGL_NO_CONTEXT) break;
    }
    // The error text belongs to the last version tried.
    if (m_context == EGL_NO_CONTEXT) {
      throw GpuUnavailable(std::string("OpenGL ES ") + (path == GpuPath::Es31 ? "3.1" : "3.0") +
                           ": the EGL driver cannot create the context (" + EglErrorText() + ")");
    }
    if (eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context) != EGL_TRUE) {
      throw GpuUnavailable("EGL: cannot make the OpenGL ES context current (" + EglErrorText() + ")");
    }
  }

  GpuContextKind Kind() const override { return GpuContextKind::Headless; }
  // With no window to show, this only submits the queued commands and does not wait for them to
  // finish.
  void Present() override { glFlush(); }
  Vector2Int DrawableSize() const override { return {0, 0}; }
  void* ProcAddress(const char* name) const override { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

  using GpuContext::Initialise;

 private:
  EGLDisplay m_display = EGL_NO_DISPLAY;
  // Tells the destructor whether there is a context to tear down.
  EGLContext m_context = EGL_NO_CONTEXT;
};

}  // namespace

// If either step throws, the unique_ptr destroys the half-made object and its destructor releases
// the EGL context, so a later attempt can start afresh.
std::unique_ptr<GpuContext> CreateSurfacelessContext(GpuPath path) {
  auto context = std::make_unique<SurfacelessContext>();
  context->Open(path);
  context->Initialise(path);
  return context;
}

}  // namespace Engine::GpuDetail
