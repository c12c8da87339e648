/*
 * Runs the camera list and the ordered pass list against each other to make one frame. DrawFrame
 * binds a target, clears it if needed, hands the cameras to DrawCameras and then lets each pass
 * draw its overlay. Render feeds it the window and Capture an off-screen texture, which the two
 * PNG methods then save or queue. Camera::Render stands apart: it draws a single camera straight
 * through Graphics, without the passes.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <stdexcept>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/gpu/context.h"
#include "engine/gpu/graphics.h"
#include "engine/gpu/shader.h"
#include "engine/object/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/picture_writer.h"
#include "engine/render/render_scene.h"

namespace Engine {

RenderSystem& RenderSystem::Get() {
  static RenderSystem s;
  return s;
}

RenderSystem::RenderSystem() {
  AddPass(&m_scenePass, RenderPassOrder::SCENE);
  AddPass(&m_fluidPass, RenderPassOrder::FLUID);
}

void RenderSystem::Install() { Application::Get().AddSystem(&Get()); }

// Removing first keeps a pass in the list once, which is how a second call moves it. upper_bound
// finds the first larger key, so adding 20 to keys 10, 20, 30 puts it between 20 and 30. Passes
// must not call this or RemovePass while drawing, since m_passes is being iterated then.
void RenderSystem::AddPass(RenderPass* pass, int order) {
  RemovePass(pass);
  auto after = std::upper_bound(m_passes.begin(), m_passes.end(), order, [](int key, const auto& p) { return key < p.first; });
  m_passes.insert(after, {order, pass});
}

void RenderSystem::RemovePass(RenderPass* pass) {
  std::erase_if(m_passes, [pass](const auto& p) { return p.second == pass; });
}

// One pass saying yes is enough to skip the clear, so that pass has to overwrite whatever the
// target still holds in the viewport.
bool RenderSystem::Fills(const Camera& camera) const {
  return std::any_of(m_passes.begin(), m_passes.end(), [&](const auto& p) { return p.second->FillsViewport(camera); });
}

void RenderSystem::DrawCameras(const FrameTarget& frame, const std::vector<Camera*>& cameras) {
  // Animated shaders read the scaled clock: seconds, and seconds / 20, x 2, x 3.
  float t = static_cast<float>(Time::time());
  Shader::SetGlobalVector("_Time", {t, t / 20.0f, t * 2.0f, t * 3.0f});
  // Collected once and shared by the cameras of this frame, so providers run once however many
  // cameras there are.
  DrawList list;
  RenderScene::Collect(list);
  for (Camera* cam : cameras) {
    // Comes before the pixel size and aspect are read, as Camera::Render may have left the size of
    // another target.
    cam->SetTargetSize(frame.width, frame.height);
    Rect r = cam->rect;
    // The rect is in fractions of the frame: x 0.5 of a 1281 pixel width is 640.5, cut to 640.
    const int x = static_cast<int>(r.x * static_cast<float>(frame.width)), y = static_cast<int>(r.y * static_cast<float>(frame.height));
    Graphics::SetViewport(x, y, cam->pixelWidth(), cam->pixelHeight());
    if (!Fills(*cam)) Graphics::Clear(true, true, cam->backgroundColor);
    CameraView view = CameraView::Perspective(cam->transform()->position(), cam->transform()->rotation(), cam->fieldOfView,
                                              cam->aspect(), cam->nearClipPlane, cam->farClipPlane);
    CameraPassContext context{frame, *cam, view, list, x, y};
    for (const auto& [order, pass] : m_passes) pass->DrawCamera(context);
  }
  // The last camera may have left a smaller viewport; overlays start from the whole frame.
  Graphics::SetViewport(0, 0, frame.width, frame.height);
}

void RenderSystem::DrawFrame(RenderTexture* target, int width, int height, Color background) {
  FrameTarget frame{target, width, height};
  Graphics::SetRenderTarget(target);
  Graphics::SetViewport(0, 0, width, height);
  std::vector<Camera*> cameras = Camera::allCameras();
  std::erase_if(cameras, [](const Camera* c) { return c->targetTexture != nullptr; });  // those render on their own
  // A clear that a camera's passes will cover whole is work for nothing on a CPU rasterizer.
  const bool covered = std::any_of(cameras.begin(), cameras.end(), [&](const Camera* c) { return c->rect == Rect(0, 0, 1, 1) && Fills(*c); });
  // With no cameras, or only ones that fill part of the frame, covered is false and the background
  // shows.
  if (!covered) Graphics::Clear(true, true, background);
  DrawCameras(frame, cameras);
  for (const auto& [order, pass] : m_passes) pass->DrawOverlay(frame);
}

void Camera::Render() {
  DrawList list;
  RenderScene::Collect(list);
  Render(list);
}

void Camera::Render(const DrawList& list) {
  RenderTexture* previous = Graphics::GetRenderTarget();
  RenderTexture* target = targetTexture.get();
  if (target) Graphics::SetRenderTarget(target);
  // Asked after the switch, so it is the size of targetTexture when there is one, else of the
  // target already bound.
  Vector2Int size = Graphics::RenderTargetSize();
  SetTargetSize(size.x, size.y);
  Graphics::SetViewport(0, 0, pixelWidth(), pixelHeight());
  Graphics::Clear(true, true, backgroundColor);
  CameraView view = CameraView::Perspective(transform()->position(), transform()->rotation(), fieldOfView, aspect(),
                                            nearClipPlane, farClipPlane);
  Graphics::Render(list, view, cullingMask.value, replacementShader(), GetInstanceID());
  if (target) Graphics::SetRenderTarget(previous);
}

void RenderSystem::Render() {
  GpuContext* ctx = GpuContext::Current();
  // Headless contexts stop here and draw only through Capture.
  if (!ctx || ctx->Kind() != GpuContextKind::Window) return;
  Vector2Int size = ctx->DrawableSize();
  if (size.x <= 0 || size.y <= 0) return;
  DrawFrame(nullptr, size.x, size.y);
}

std::unique_ptr<Texture2D> RenderSystem::Capture(int width, int height, Color background) {
  if (!GpuContext::Current()) throw std::runtime_error("a picture needs a GPU context");
  RenderTextureDescriptor d;
  d.width = width;
  d.height = height;
  d.name = "Capture";
  RenderTexture rt(d);
  DrawFrame(&rt, width, height, background);
  auto image = std::make_unique<Texture2D>(width, height, FilterMode::Point);
  // Bound again for the read-back, whatever the passes left bound, and unbound before rt is
  // destroyed on return.
  Graphics::SetRenderTarget(&rt);
  image->ReadPixels(0, 0, width, height, 0, 0);
  Graphics::SetRenderTarget(nullptr);
  return image;
}

bool RenderSystem::SavePNG(const std::filesystem::path& file, int width, int height, Color background) {
  try {
    std::error_code ec;
    // A bare file name has no parent path to create. Passing ec keeps create_directories from
    // throwing.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    Capture(width, height, background)->SavePNG(file);
    return true;
  } catch (const std::exception& e) {
    Log::Error("picture ", file.string(), ": ", e.what());
    return false;
  }
}

bool RenderSystem::QueuePNG(const std::filesystem::path& file, int width, int height) {
  try {
    // The drawing and read-back happen on the calling thread; true means the pixels were handed
    // over, not that the file exists yet.
    std::unique_ptr<Texture2D> image = Capture(width, height);
    PictureWriter::Get().Write(file, width, height, image->GetPixels32());
    return true;
  } catch (const std::exception& e) {
    Log::Error("picture ", file.string(), ": ", e.what());
    return false;
  }
}

}  // namespace Engine
