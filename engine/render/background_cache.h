#pragma once
// A camera's cached background: the draws marked `background` (still and unchanging, such as
// a backdrop and the posts standing on it) are drawn once into a texture the size of the
// camera's viewport, colour and depth, and copied into the viewport each frame before the rest
// of the scene, in place of drawing them again. The cache is drawn again when anything it was
// drawn from differs: the viewport's size, the target's formats, the view, the culling mask,
// the clear colour, or any draw (mesh, matrix, material, its shader, keywords and values).
// What it cannot see: a mesh or a texture whose content changes in place, and global values a
// shader reads (such as the clock); background draws use neither.

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/gpu/graphics.h"
#include "engine/gpu/shader.h"
#include "engine/render/render_pass.h"

namespace Engine {

class BackgroundCache {
 public:
  /// Fills the camera's viewport with its background (drawn again first when it differs) and
  /// true; false when the device cannot copy into this target, and the caller draws the
  /// background itself. The viewport is set and its depth holds the background's.
  bool Draw(const CameraPassContext& camera, const DrawList& background);

 private:
  // What a copy's success depends on.
  struct TargetKind {
    RenderTextureFormat colorFormat = RenderTextureFormat::ARGB32;
    bool sRGB = false;
    int depthBits = 0;
    int stencilBits = 0;
    bool window = false;
    friend bool operator==(const TargetKind&, const TargetKind&) = default;
  };
  struct Inputs {
    int width = 0, height = 0;
    TargetKind target;
    std::array<float, 16> view{}, projection{};
    Color clear;
    int32_t cullingMask = 0;
    int32_t cameraId = 0;
    friend bool operator==(const Inputs&, const Inputs&) = default;
  };
  struct DrawKey {
    const Mesh* mesh = nullptr;
    int submesh = 0;
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    ShaderKeywords keywords;
    ShaderProperties properties;
    std::array<float, 16> objectToWorld{};
    int layer = 0, queueOffset = 0;
    float depthBias = 0.0f;
    int32_t cameraId = 0;
    static DrawKey Of(const DrawList::Entry& e);
    bool Matches(const DrawList::Entry& e) const;
  };

  static Inputs InputsOf(const CameraPassContext& camera);
  bool Matches(const Inputs& inputs, const DrawList& background) const;
  void Redraw(const CameraPassContext& camera, const Inputs& inputs, const DrawList& background);

  std::unique_ptr<RenderTexture> m_texture;
  Inputs m_inputs;
  std::vector<DrawKey> m_draws;
  bool m_copyChecked = false;  // the first copy after a redraw asks the device whether it took
  std::optional<TargetKind> m_refused;  // the device will not copy into targets of this kind
};

}  // namespace Engine
