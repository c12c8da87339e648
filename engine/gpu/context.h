#pragma once
// The OpenGL ES 3.1 context everything on the GPU runs in: an SDL2 window when playing (which
// also pumps the window's events), EGL's surfaceless platform when headless and in tests. Exactly one is current at a time,
// on the thread that made it.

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

struct GpuContextSettings {
  GpuContextKind kind = GpuContextKind::Headless;
  std::string windowTitle = "Millrace";
  int windowWidth = 540;
  int windowHeight = 960;
  bool vsync = true;
};

/// What the device allows, read once when the context is made.
struct GpuLimits {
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
};

/// No usable GPU: the message names what is missing (EGL, OpenGL ES 3.1, compute support).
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
  /// Reads the device strings and limits and checks for ES 3.1 with compute; the
  /// implementation's context must already be current. Throws GpuUnavailable.
  void Initialise();
  /// The implementation's destructor calls this while its context is still current.
  void Shutdown();

 private:
  std::string m_renderer;
  std::string m_version;
  GpuLimits m_limits;
  bool m_software = false;
  bool m_initialised = false;
};

namespace GpuDetail {
std::unique_ptr<GpuContext> CreateSurfacelessContext();
std::unique_ptr<GpuContext> CreateWindowContext(const GpuContextSettings& settings);
}  // namespace GpuDetail

}  // namespace Engine
