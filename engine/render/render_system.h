#pragma once
// Draws a frame through its ordered list of passes (render_pass.h): the cameras, in depth
// order, each with the scene and (the main camera) the fluid over it, then the overlays such as
// the UI, which registers its own pass. Into the window each frame when there is one; headless,
// only when a picture is asked for. Both go through DrawFrame, so a picture is what the window
// shows.

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/math.h"
#include "engine/gpu/texture.h"
#include "engine/loop/application.h"
#include "engine/render/camera_passes.h"
#include "engine/render/render_pass.h"

namespace Engine {

class RenderSystem : public EngineSystem {
 public:
  static RenderSystem& Get();
  /// Adds the pass to the frame loop; safe to call again.
  static void Install();
  void Render() override;

  /// Adds `pass` to every frame at `order` (after passes of the same key); the caller keeps it
  /// alive until RemovePass. Adding a pass already added moves it to `order`.
  void AddPass(RenderPass* pass, int order);
  void RemovePass(RenderPass* pass);

  /// The whole frame at `width` x `height` into `target` (null: the window), over `background`
  /// where no camera draws.
  void DrawFrame(RenderTexture* target, int width, int height, Color background = Color::black());
  /// The frame drawn at `width` x `height` into an image. Needs a current GPU context; throws
  /// std::runtime_error without one.
  std::unique_ptr<Texture2D> Capture(int width, int height, Color background = Color::black());
  /// Capture written as PNG (folders made as needed); false (and a log line) when it could not
  /// be made.
  bool SavePNG(const std::filesystem::path& file, int width, int height, Color background = Color::black());
  /// Capture now, written as PNG on the picture writer's thread (PictureWriter); false (and a
  /// log line) when the capture could not be made.
  bool QueuePNG(const std::filesystem::path& file, int width, int height);

 private:
  RenderSystem();
  void DrawCameras(const FrameTarget& frame, const std::vector<Camera*>& cameras);
  /// Some pass covers the camera's whole viewport, so it needs no clear.
  bool Fills(const Camera& camera) const;

  ScenePass m_scenePass;
  FluidPass m_fluidPass;
  std::vector<std::pair<int, RenderPass*>> m_passes;  // by order key
};

}  // namespace Engine
