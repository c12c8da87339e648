#pragma once
// Draws a frame: the cameras, in depth order (the main camera's fluid over its scene), then the
// UI over everything. Into the window each frame when there is one; headless, only when a
// picture is asked for. Both go through DrawFrame, so a picture is what the window shows.

#include <filesystem>
#include <memory>

#include "engine/gpu/texture.h"
#include "engine/loop/application.h"

namespace Engine {

class RenderSystem : public EngineSystem {
 public:
  static RenderSystem& Get();
  /// Adds the pass to the frame loop; safe to call again.
  static void Install();
  void Render() override;
  /// The whole frame at `width` x `height` into `target` (null: the window).
  void DrawFrame(RenderTexture* target, int width, int height);
  /// The cameras and the UI drawn at `width` x `height` into an image (needs a GPU context).
  std::unique_ptr<Texture2D> Capture(int width, int height);
  /// Capture written as PNG; false (and a log line) when it could not be made.
  bool SavePNG(const std::filesystem::path& file, int width, int height);
  /// Capture now, written as PNG on the picture writer's thread (PictureWriter); false (and a
  /// log line) when the capture could not be made.
  bool QueuePNG(const std::filesystem::path& file, int width, int height);

 private:
  RenderSystem() = default;
  void DrawCameras(RenderTexture* target, int width, int height);
};

}  // namespace Engine
