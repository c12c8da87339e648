#pragma once
// One step of drawing a frame, registered on the render system with an order key. For each
// camera that draws into the frame, the render system clears the camera's viewport (unless a
// pass will cover it whole) and runs every pass's DrawCamera, lowest key first; once the cameras are done, every pass's
// DrawOverlay, in the same order, over the whole frame. The window and every picture walk the
// same passes, so a picture is what the window shows.

namespace Engine {

class Camera;
class DrawList;
class RenderTexture;
struct CameraView;

/// Where a frame is drawn: into `target` (null: the window) at `width` x `height`.
struct FrameTarget {
  RenderTexture* target = nullptr;
  int width = 0;
  int height = 0;
};

/// One camera's turn in the frame: its view, where its viewport starts in the target, and what
/// the scene holds to draw this frame.
struct CameraPassContext {
  const FrameTarget& frame;
  Camera& camera;
  const CameraView& view;
  const DrawList& drawList;
  int viewportX = 0;
  int viewportY = 0;
};

class RenderPass {
 public:
  virtual ~RenderPass() = default;
  /// Draws into the camera's viewport, which holds what the lower passes drew for it.
  virtual void DrawCamera(const CameraPassContext& /*camera*/) {}
  /// True when this pass's DrawCamera will cover the camera's whole viewport, colour and
  /// depth: the render system then leaves out the clear before the camera (and the frame's,
  /// when the camera covers the frame). A pass that finds it cannot after all clears itself.
  virtual bool FillsViewport(const Camera& /*camera*/) const { return false; }
  /// Draws over the whole frame after every camera.
  virtual void DrawOverlay(const FrameTarget& /*frame*/) {}
};

/// Order keys of the engine's own passes: the scene, the main camera's fluid over it, the UI
/// over everything.
namespace RenderPassOrder {
inline constexpr int SCENE = 0;
inline constexpr int FLUID = 100;
inline constexpr int UI = 1000;
}  // namespace RenderPassOrder

}  // namespace Engine
