#pragma once
// The UI pass of the frame loop. After the scene's updates it lays the canvases out and
// hands the frame's pointer input to the event system. Draw lays them out again (updates may
// have moved things) and draws every canvas in one batched pass: one draw call per run of
// graphics that sample the same image, in drawing order.
//
// Drawing is a pass of the render system (added when this system is first used), the last of
// every frame it draws (window or picture), so the UI is always over the scene and its fluid;
// pictures of the UI are the render system's (RenderSystem::Capture).

#include <memory>

#include "engine/loop/application.h"
#include "engine/render/render_pass.h"

namespace Engine {

class RenderTexture;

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

  const UiDrawStats& lastDrawStats() const { return m_stats; }

  ~UiSystem() override;

 private:
  UiSystem();
  struct Gpu;
  /// The render system's overlay pass that calls Draw.
  class Pass : public RenderPass {
   public:
    void DrawOverlay(const FrameTarget& frame) override;
  };
  std::unique_ptr<Gpu> m_gpu;
  Pass m_pass;
  UiDrawStats m_stats;
};

}  // namespace Engine
