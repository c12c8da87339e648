// The play context: an SDL2 window with an OpenGL ES 3.1 (or 3.0) context, and the window's events.

#include <SDL.h>

#include "engine/gpu/context.h"
#include "engine/gpu/gl.h"
#include "engine/gpu/leak_check.h"
#include "engine/gpu/sdl_events.h"
#include "engine/input/input.h"

namespace Engine::GpuDetail {

namespace {

class WindowContext final : public GpuContext {
 public:
  ~WindowContext() override {
    if (m_context != nullptr) {
      // Called while the GL context still exists. Only m_context is tested, so this also runs when
      // Initialise threw after a successful Open.
      Shutdown();
      SDL_GL_MakeCurrent(m_window, nullptr);
      SDL_GL_DeleteContext(m_context);
    }
    if (m_window != nullptr) SDL_DestroyWindow(m_window);
    if (m_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void Open(const GpuContextSettings& settings, GpuPath path) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      throw GpuUnavailable(std::string("SDL2: cannot start video (") + SDL_GetError() + ")");
    }
    m_videoStarted = true;
    // Without a display SDL falls back to drivers that draw nowhere; playing needs a real
    // window unless someone asked for such a driver by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        (requested == nullptr || SDL_strcmp(requested, driver) != 0)) {
      throw GpuUnavailable(std::string("SDL2: no display to open a window on (only the \"") + driver +
                           "\" video driver is available)");
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, path == GpuPath::Es30 ? 0 : 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Asking for a stencil too makes GLX give 24 depth bits beside it (without one it picks the
    // deepest buffer, 32 bits on Mesa), a format render targets share, so targets copy into the window.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    m_window = SDL_CreateWindow(settings.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                settings.windowWidth, settings.windowHeight,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (m_window == nullptr) throw GpuUnavailable(std::string("SDL2: cannot open a window (") + SDL_GetError() + ")");
    m_context = SDL_GL_CreateContext(m_window);
    if (m_context == nullptr && path == GpuPath::Auto) {
      // A device with nothing newer than 3.0 runs the 3.0 path.
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
      m_context = SDL_GL_CreateContext(m_window);
    }
    if (m_context == nullptr) {
      throw GpuUnavailable(std::string("OpenGL ES ") + (path == GpuPath::Es30 ? "3.0" : "3.1") +
                           ": SDL2 cannot create the context (" + SDL_GetError() + ")");
    }
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    // The window's close unloads the driver this context loaded.
    KeepLoadedLibrariesForLeakCheck();
  }

  GpuContextKind Kind() const override { return GpuContextKind::Window; }
  void* ProcAddress(const char* name) const override { return SDL_GL_GetProcAddress(name); }
  void Present() override { SDL_GL_SwapWindow(m_window); }
  Vector2Int DrawableSize() const override {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return {w, h};
  }

  std::vector<WindowEvent> PumpEvents() override {
    // Both sizes are read once per pump, so every event of the batch is scaled alike, even when a
    // resize is among them.
    Vector2Int drawable = DrawableSize();
    Screen::SetSize(drawable.x, drawable.y);
    Vector2Int points{1, 1};
    SDL_GetWindowSize(m_window, &points.x, &points.y);
    // SDL is called only when the wish changes; m_cursorShown starts true because SDL shows the
    // cursor by default.
    if (Input::cursorVisible() != m_cursorShown) {
      m_cursorShown = Input::cursorVisible();
      SDL_ShowCursor(m_cursorShown ? SDL_ENABLE : SDL_DISABLE);
    }
    std::vector<WindowEvent> events;
    SDL_Event e;
    while (SDL_PollEvent(&e)) m_translator.Translate(e, drawable, points, events);
    return events;
  }

  void SetFullScreen(bool fullScreen) override {
    // The desktop variant keeps the display's resolution and 0 goes back to a window. The new
    // drawable size reaches Screen at the next PumpEvents.
    SDL_SetWindowFullscreen(m_window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    Screen::SetFullScreen(fullScreen);
  }

  using GpuContext::Initialise;

 private:
  SDL_Window* m_window = nullptr;
  SDL_GLContext m_context = nullptr;
  bool m_videoStarted = false;
  bool m_cursorShown = true;
  // Kept for the life of the window, since a finger's down and up can arrive in different pumps.
  SdlEventTranslator m_translator;
};

}  // namespace

std::unique_ptr<GpuContext> CreateWindowContext(const GpuContextSettings& settings, GpuPath path) {
  auto context = std::make_unique<WindowContext>();
  context->Open(settings, path);
  context->Initialise(path);
  return context;
}

}  // namespace Engine::GpuDetail
