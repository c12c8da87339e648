#pragma once
// The UI pass of the frame loop. After the scene's updates it lays the canvases out and
// hands the frame's pointer input to the event system. Draw lays them out again (updates may
// have moved things) and draws every canvas in one batched pass: one draw call per run of
// graphics that sample the same image, in drawing order.
//
// The render system calls Draw last in every frame it draws (window or picture), so the UI
// is always over the scene and its fluid. Capture and SavePNG draw the UI alone into an image
// (tests).

#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/base/math.h"
#include "engine/loop/application.h"

namespace Engine {

class RenderTexture;
class Texture2D;

struct UiDrawStats {
  int drawCalls = 0;
  int vertices = 0;
  int graphics = 0;
};

class UiSystem : public EngineSystem {
 public:
  static UiSystem& Get();
  /// Adds the pass to the frame loop; safe to call again (after an application reset).
  static void Install();

  void AfterUpdate() override;

  /// Draws every canvas over what `target` holds (null: the window).
  void Draw(RenderTexture* target);
  /// The UI drawn over `background` at the screen's size. Needs a current GPU context;
  /// throws std::runtime_error without one.
  std::unique_ptr<Texture2D> Capture(Color background);
  /// Capture written as a PNG file (folders made as needed).
  void SavePNG(const std::filesystem::path& file, Color background);

  const UiDrawStats& lastDrawStats() const { return m_stats; }

  ~UiSystem() override;

 private:
  UiSystem();
  struct Gpu;
  std::unique_ptr<Gpu> m_gpu;
  UiDrawStats m_stats;
};

}  // namespace Engine
