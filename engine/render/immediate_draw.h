#pragma once
// Meshes drawn for the current frame only: a call during a frame queues one draw into that
// frame's scene pass; the next frame starts with an empty queue.
//
//   ImmediateDraw::DrawMesh(cube, matrix, material, {.layer = 3, .color = Color::red()});

#include <memory>
#include <optional>
#include <vector>

#include "engine/base/math.h"
#include "engine/gpu/graphics.h"
#include "engine/gpu/mesh.h"
#include "engine/gpu/shader.h"

namespace Engine {

class Camera;

struct DrawMeshSettings {
  int layer = 0;
  Camera* camera = nullptr;  // null: every camera
  int submesh = 0;
  std::optional<Color> color;  // replaces the material's "_Color" for this draw only
  float depthBias = 0.0f;
  int queueOffset = 0;  // drawn after the draws of a smaller offset
};

class ImmediateDraw {
 public:
  struct Queued {
    std::shared_ptr<const Mesh> mesh;
    Matrix4x4 matrix;
    std::shared_ptr<const Material> material;  // the draw's own copy when a colour is set
    DrawMeshSettings settings;
  };

  /// Queues the draw for this frame. Throws std::invalid_argument for a missing mesh or
  /// material, std::out_of_range for a sub-mesh the mesh does not have.
  static void DrawMesh(std::shared_ptr<const Mesh> mesh, const Matrix4x4& matrix,
                       std::shared_ptr<const Material> material, const DrawMeshSettings& settings = {});
  /// The draws queued during the current frame.
  static const std::vector<Queued>& ThisFrame();
  /// Adds this frame's draws to a render's list (the scene pass calls it).
  static void Collect(DrawList& out);
  static void Clear();
};

}  // namespace Engine
