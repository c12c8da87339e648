#pragma once
// The stack of full screens under the root canvas. The top screen is shown; those below stay
// on the stack, deactivated (unless a push asked to keep them); screens that leave the stack
// are destroyed at the next swap. Screens are object templates addressed by resource path.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/MonoSingleton.h"
#include "engine/scene/prefab.h"
#include "engine/ui/canvas.h"
#include "ui/Screen.h"

namespace TQUserInterface {

class ScreenManager : public TQCore::Utils::MonoSingleton<ScreenManager> {
 public:
  using ScreenModel = std::shared_ptr<Engine::Prefab>;

  void Init() override {}

  /// The canvas screens are created under; must be set before the first push.
  void SetRootCanvas(Engine::Canvas* canvas);
  Engine::Canvas* GetCanvas() const { return m_canvas.get(); }
  /// The scaler's reference resolution; (0, 0) without a scaler.
  Engine::Vector2 GetCanvasRefResolution() const;
  /// Width and height of the canvas's rectangle.
  Engine::Vector2 GetCanvasResolution() const;

  const std::vector<Engine::Ref<Screen>>& GetScreenStack() const { return m_screenStack; }
  int GetScreenStackCount() const { return static_cast<int>(m_screenStack.size()); }
  /// The top screen, or null.
  Screen* GetCurrentScreen() const;

  /// The template at a resource path. Throws std::invalid_argument naming the path when there
  /// is no loadable template there.
  ScreenModel GetScreenModel(const std::string& screenDir) const;

  // Each operation throws before changing the stack when the template cannot be made into a
  // screen (no template, a malformed one, or no Screen on its root), or without a root canvas.
  Screen* PushScreen(const std::string& screenDir, bool pushBehind = false, bool disablePreviousScreen = true);
  Screen* PushScreen(const ScreenModel& screen, bool pushBehind = false, bool disablePreviousScreen = true);
  Screen* ReplaceScreen(const std::string& screenDir, bool pushBehind = false);
  Screen* ReplaceScreen(const ScreenModel& screen, bool pushBehind = false);
  void ReplaceScreenAtStackLevel(const std::string& screenDir, int stackLevel);
  Screen* ReplaceScreenAtStackLevel(const ScreenModel& screen, int stackLevel);
  /// Replacing at stack level 0: every screen goes.
  Screen* ReplaceAllScreens(const std::string& screenDir);
  Screen* ReplaceAllScreens(const ScreenModel& screen);
  /// Returns the screen that is current afterwards, or null. Throws std::logic_error on an
  /// empty stack (and changes nothing).
  Screen* PopScreen();

  /// Makes every screen on the stack whose template path `uses` accepts afresh from its template,
  /// at its place on the stack and under the canvas, shown or hidden as it was; the old copy is
  /// destroyed. The number of screens rebuilt. A template that cannot be built keeps its screen.
  int RebuildScreens(const std::function<bool(const std::string& path)>& uses);

  /// The last step of every operation: shows `newScreen`, hides `prevScreen` unless asked not
  /// to, and destroys the screens that left the stack.
  void DoScreenSwap(Screen* prevScreen, Screen* newScreen, bool disablePreviousScreen = true);

 private:
  Screen* CreateScreen(const ScreenModel& screen);
  Screen* Top() const;

  Engine::Ref<Engine::Canvas> m_canvas;
  Engine::Ref<Engine::CanvasScaler> m_canvasScaler;
  std::vector<Engine::Ref<Screen>> m_screenStack;
  std::vector<Engine::Ref<Screen>> m_screensToDestory;
};

}  // namespace TQUserInterface
