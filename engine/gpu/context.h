#pragma once
// The OpenGL ES context everything on the GPU runs in: an SDL2 window when playing (which
// also pumps the window's events), EGL's surfaceless platform when headless and in tests. Exactly one is current at a time,
// on the thread that made it.
//
// The GPU layer runs on one of two paths, chosen from the context's version: OpenGL ES 3.1 and
// up (compute, storage buffers, indirect draws, buffer mapping) or OpenGL ES 3.0, which is also
// what WebGL 2 offers (no compute; buffers keep a CPU copy; indirect draws become direct ones).
// The 3.0 path can be forced on a newer device, by the settings or by MILLRACE_GLES=3.0.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/gpu/window_events.h"

namespace Engine {

enum class GpuContextKind {
  Headless,  // EGL surfaceless: no window, render into render textures only
  Window,    // SDL2 window with a drawable
  Auto,      // a window when a display can be opened, else headless
};

/// The feature level the GPU layer works at.
enum class GpuPath {
  Auto,  // settings only: from the context's version (or MILLRACE_GLES)
  Es30,
  Es31,
};

struct GpuContextSettings {
  GpuContextKind kind = GpuContextKind::Headless;
  /// Es30 forces the 3.0 path on a device that offers more; Auto reads MILLRACE_GLES ("3.0" or
  /// "3.1") and otherwise takes what the context offers. Es31 fails on a 3.0-only device.
  GpuPath path = GpuPath::Auto;
  std::string windowTitle = "Millrace";
  int windowWidth = 540;
  int windowHeight = 960;
  bool vsync = true;
};

/// What the device allows, read once when the context is made.
struct GpuLimits {
  /// Compute shaders and storage buffers (the 3.1 path only).
  bool compute = false;
  int maxUniformBlockSize = 0;
  int maxComputeWorkGroupSizeX = 0;
  int maxComputeWorkGroupInvocations = 0;
  int maxComputeWorkGroupCountX = 0;
  int maxVertexAttribs = 0;
  int maxVertexShaderStorageBlocks = 0;
  int maxTextureSize = 0;
  /// Buffers readable as textures (samplerBuffer), and how many texels such a view may hold.
  bool textureBuffers = false;
  int maxTextureBufferSize = 0;
  /// The window's depth and stencil buffer (what the window asked for until the device says).
  int windowDepthBits = 24;
  int windowStencilBits = 0;
};

/// No usable GPU: the message names what is missing (EGL, OpenGL ES 3.0 or the 3.1 asked for).
class GpuUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class GpuContext {
 public:
  GpuContext(const GpuContext&) = delete;
  GpuContext& operator=(const GpuContext&) = delete;
  virtual ~GpuContext();

  /// Makes a context of the requested kind current. Throws GpuUnavailable.
  static std::unique_ptr<GpuContext> Create(const GpuContextSettings& settings = {});
  /// The context made last and not yet destroyed, or null.
  static GpuContext* Current();

  virtual GpuContextKind Kind() const = 0;
  /// Shows what was drawn into the window (headless: hands the work to the device).
  virtual void Present() = 0;
  /// Pixel size of the window's drawable; (0, 0) when headless.
  virtual Vector2Int DrawableSize() const = 0;
  /// The window's events since the last call. Pointer, touch and key input goes to Input (in
  /// drawable pixels, y up), the drawable's size to Screen, and the system pointer is shown or
  /// hidden as Input asks; what is left for the application comes back in order. Headless: none.
  virtual std::vector<WindowEvent> PumpEvents() { return {}; }
  /// Full screen at the desktop's size, or back to the window; Screen follows. Headless: nothing.
  virtual void SetFullScreen(bool /*fullScreen*/) {}

  const std::string& Renderer() const { return m_renderer; }
  const std::string& Version() const { return m_version; }
  const GpuLimits& Limits() const { return m_limits; }
  /// The path the GPU layer runs on (never Auto).
  GpuPath Path() const { return m_path; }
  /// "3.0" or "3.1", as the log and the dump name the path.
  static const char* PathName(GpuPath path);
  /// The path settings ask for once MILLRACE_GLES (`environment`, may be null) is read. Throws
  /// std::invalid_argument naming a value that is neither "3.0" nor "3.1".
  static GpuPath RequestedPath(GpuPath setting, const char* environment);
  /// The path a context of `major`.`minor` runs on when `requested` is asked for. Throws
  /// GpuUnavailable below 3.0, or below 3.1 when 3.1 is asked for.
  static GpuPath ChoosePath(GpuPath requested, int major, int minor);
  /// True for Mesa's CPU rasterizers (llvmpipe, softpipe).
  bool IsSoftwareRasterizer() const { return m_software; }

  /// True when GL_RENDERER names a CPU rasterizer.
  static bool IsSoftwareRendererName(const std::string& renderer);

  /// Rasterizer threads Mesa's llvmpipe is given for a context of `kind` on `cores` usable
  /// cores. A headless frame draws little beyond the one-pixel ray test, where waking a thread
  /// per core costs more than it shares out; a window draws the whole screen every frame.
  static int RasterizerThreadsFor(GpuContextKind kind, int cores);
  static constexpr int MAX_HEADLESS_RASTERIZER_THREADS = 2;
  static constexpr int MAX_WINDOW_RASTERIZER_THREADS = 4;
  /// The value to give LP_NUM_THREADS before a context of `kind` is made: none when the user
  /// set it (`userValue` not null), as theirs is kept.
  static std::optional<int> RasterizerThreadsSetting(GpuContextKind kind, int cores, const char* userValue);

 protected:
  GpuContext() = default;
  /// Reads the device strings and limits and chooses the path (`requested`: Auto, Es30 or
  /// Es31, from RequestedPath); the implementation's context must already be current.
  /// Throws GpuUnavailable.
  void Initialise(GpuPath requested);
  /// The implementation's destructor calls this while its context is still current.
  void Shutdown();
  /// The address of a GL entry point of this context, or null where it has none.
  virtual void* ProcAddress(const char* name) const = 0;

 private:
  /// Compute, storage and texture-buffer limits; throws GpuUnavailable without compute.
  void ReadEs31Limits(int major, int minor);

  std::string m_renderer;
  std::string m_version;
  GpuLimits m_limits;
  GpuPath m_path = GpuPath::Es31;
  bool m_software = false;
  bool m_initialised = false;
};

namespace GpuDetail {
/// `path` is the requested one (RequestedPath's answer); the context is made for it.
std::unique_ptr<GpuContext> CreateSurfacelessContext(GpuPath path);
std::unique_ptr<GpuContext> CreateWindowContext(const GpuContextSettings& settings, GpuPath path);
}  // namespace GpuDetail

}  // namespace Engine
