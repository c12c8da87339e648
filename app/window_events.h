#pragma once
// The window's events: the mouse is finger 0 (the right button the secondary one), touches
// are fingers (the first one down while the mouse is free is finger 0), keys, full screen
// (F11, Alt+Enter), screenshots (PrintScreen, into the data folder), the frame counter (F3),
// closing (quits and saves), focus and minimising (pause).

#include <filesystem>
#include <optional>

#include "engine/base/math.h"
#include "engine/gpu/context.h"
#include "engine/input/input.h"
#include "engine/loop/application.h"
#include "engine/object/game_object.h"

namespace Millrace {

class WindowEvents : public Engine::EngineSystem {
 public:
  WindowEvents(Engine::GpuContext& gpu, std::filesystem::path screenshotFolder);
  void PollEvents() override;
  void EndFrame() override;

 private:
  Engine::GpuContext& m_gpu;
  std::filesystem::path m_screenshots;
  bool m_fullScreen = false;
  bool m_screenshotAsked = false;
  Engine::FingerSlots m_fingers;
  bool m_cursorShown = true;
};

/// Centre of a UI element's rectangle in screen pixels; none for objects without one.
std::optional<Engine::Vector2> UiCentre(Engine::GameObject* go);

}  // namespace Millrace
