/*
 * Connects the rendering components and materials to the type registry and the JSON asset loader.
 * ReadMaterial builds a material from its document and wraps it in a LoadedMaterial, because the
 * loader deals in Asset pointers; the Serializer later loads that asset by path and unwraps it
 * into a component's field. RegisterRenderTypes has to run before materials or these components
 * can be read from JSON.
 */
#include "engine/render/render_types.h"

#include "engine/object/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/resources.h"

namespace Engine {

namespace {

/// Holds a material loaded by path; MeshRenderer fields take the material itself.
class LoadedMaterial : public Asset {
 public:
  std::shared_ptr<Material> material;
};

// The shader must exist before a Material can be made. Value errors arrive as FieldError and leave
// as AssetError with the file name in front.
std::shared_ptr<Asset> ReadMaterial(const Json& doc, const std::string& file) {
  if (!doc.contains("shader") || !doc["shader"].is_string()) throw AssetError(file + ": a material needs a \"shader\" name");
  auto shader = Shader::Find(doc["shader"].get<std::string>());
  if (!shader) throw AssetError(file + ": no shader named " + doc["shader"].dump());
  auto m = std::make_shared<Material>(shader, file);
  ReadContext ctx;
  try {
    if (doc.contains("colors"))
      for (auto it = doc["colors"].begin(); it != doc["colors"].end(); ++it) {
        Color c;
        Serializer<Color>::Read(it.value(), c, ctx);
        m->SetColor(it.key(), c);
      }
    if (doc.contains("floats"))
      for (auto it = doc["floats"].begin(); it != doc["floats"].end(); ++it) {
        // The check makes a wrong type a FieldError naming the key, which the catch below reports.
        if (!it.value().is_number()) throw FieldError(it.key() + ": expected a number");
        m->SetFloat(it.key(), it.value().get<float>());
      }
    if (doc.contains("vectors"))
      for (auto it = doc["vectors"].begin(); it != doc["vectors"].end(); ++it) {
        Vector4 v;
        Serializer<Vector4>::Read(it.value(), v, ctx);
        m->SetVector(it.key(), v);
      }
  } catch (const FieldError& e) {
    throw AssetError(file + ": " + e.what());
  }
  auto a = std::make_shared<LoadedMaterial>();
  a->material = m;
  return a;
}

}  // namespace

// The field is cleared first, so null or a failed read leaves it empty. A context without
// loadAsset fails like a path that is not a material.
void Serializer<std::shared_ptr<Material>>::Read(const Json& v, std::shared_ptr<Material>& out, ReadContext& ctx) {
  out.reset();
  if (v.is_null()) return;
  if (!v.is_string()) throw FieldError("expected a material path, got " + v.dump());
  auto a = std::dynamic_pointer_cast<LoadedMaterial>(ctx.loadAsset ? ctx.loadAsset(v.get<std::string>()) : nullptr);
  if (!a) throw FieldError("material not found: " + v.dump());
  out = a->material;
}

Json Serializer<std::shared_ptr<Material>>::Write(const std::shared_ptr<Material>&, WriteContext&) { return nullptr; }

namespace {
struct MeshRendererFields {
  static void Reflect(TypeBuilder<MeshRenderer>& t) { t.Field("sharedMaterials", &MeshRenderer::sharedMaterials); }
};
}  // namespace

void RegisterRenderTypes(TypeRegistry& r) {
  Resources::RegisterJsonType("Material", ReadMaterial);
  r.Component<Camera>("Camera");
  r.Component<SpriteRenderer>("SpriteRenderer");
  // Material fields are added here, where the material Serializer is declared.
  r.Component<LineRenderer>("LineRenderer").Field("material", &LineRenderer::material);
  r.Component<MeshFilter>("MeshFilter");
  auto meshRenderer = r.Component<MeshRenderer>("MeshRenderer");
  MeshRendererFields::Reflect(meshRenderer);
}

}  // namespace Engine
