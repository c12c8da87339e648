/*
 * Draws a hierarchy's meshes at a chosen placement, copies a render texture's pixels into a
 * texture, and hands out two shared materials. The overload taking a position, rotation and scale
 * only builds a matrix and passes it on, so the selection of renderers and materials happens in
 * one place.
 */
#include "devtools/debugdraw/GraphicsUtils.h"

#include <algorithm>

#include "engine/gpu/graphics.h"
#include "engine/render/immediate_draw.h"
#include "engine/render/mesh_renderer.h"

namespace TQTools {

void GraphicsUtils::DrawMeshRecursive(Engine::GameObject* object, Engine::Vector3 position, Engine::Quaternion rotation,
                                      Engine::Vector3 scale, std::shared_ptr<Engine::Material> overriddenMaterial) {
  DrawMeshRecursive(object, Engine::Matrix4x4::TRS(position, rotation, scale), std::move(overriddenMaterial));
}

void GraphicsUtils::DrawMeshRecursive(Engine::GameObject* object, const Engine::Matrix4x4& matrix,
                                      std::shared_ptr<Engine::Material> overriddenMaterial, Engine::Camera* camera) {
  if (!object) return;
  // Cancels the root's own placement before applying `matrix`. Without rotation or scale, a root
  // at x = 10 with a child at x = 12, drawn at x = 5, puts the child at 5 + (12 - 10) = 7.
  const Engine::Matrix4x4 toRoot = matrix * object->transform()->worldToLocalMatrix();
  for (Engine::MeshFilter* filter : object->GetComponentsInChildren<Engine::MeshFilter>()) {
    auto* renderer = filter->GetComponent<Engine::MeshRenderer>();
    if (!renderer || !renderer->enabled() || !filter->mesh) continue;
    const Engine::Matrix4x4 m = toRoot * filter->transform()->localToWorldMatrix();
    Engine::DrawMeshSettings settings;
    settings.layer = filter->gameObject()->layer();
    settings.camera = camera;
    // The two counts can differ, and the smaller keeps both lookups in range: 3 materials on 2
    // sub-meshes draw slots 0 and 1.
    const int slots = std::min(static_cast<int>(renderer->sharedMaterials.size()), filter->mesh->subMeshCount());
    for (int slot = 0; slot < slots; ++slot) {
      std::shared_ptr<Engine::Material> material =
          overriddenMaterial ? overriddenMaterial : renderer->sharedMaterials[static_cast<size_t>(slot)];
      if (!material) continue;
      settings.submesh = slot;
      Engine::ImmediateDraw::DrawMesh(filter->mesh, m, material, settings);
    }
  }
}

void GraphicsUtils::GetRTPixels(Engine::RenderTexture& renderTexture, Engine::Texture2D& texture) {
  // The current target is saved when `restore` is constructed, so it must stay above the switch to
  // `renderTexture`; declared below it, it would save and restore the wrong target.
  struct RestoreTarget {
    Engine::RenderTexture* previous = Engine::Graphics::GetRenderTarget();
    ~RestoreTarget() { Engine::Graphics::SetRenderTarget(previous); }
  } restore;
  Engine::Graphics::SetRenderTarget(&renderTexture);
  // Reading past the render texture's edge, or writing past the texture's, is refused by
  // the device: only the part both have is copied.
  const int width = std::min(renderTexture.width(), texture.width());
  const int height = std::min(renderTexture.height(), texture.height());
  texture.ReadPixels(0, 0, width, height, 0, 0);
}

std::shared_ptr<Engine::Material> DefaultMaterials::HighlightOverlay() {
  // Built once, on the first call, and then shared: a change made through one returned pointer
  // shows for every other holder.
  static std::shared_ptr<Engine::Material> s_material =
      std::make_shared<Engine::Material>(Engine::Shader::Find("UI/Default"), "HighlightOverlay");
  return s_material;
}

std::shared_ptr<Engine::Material> DefaultMaterials::HighlightColored() {
  static std::shared_ptr<Engine::Material> s_material =
      std::make_shared<Engine::Material>(Engine::Shader::Find("Millrace/Unlit"), "HighlightColored");
  return s_material;
}

}  // namespace TQTools
