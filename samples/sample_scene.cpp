/*
 * Builds the scene pieces that samples share and turns their figures into text. Shapes draw on
 * cached meshes and one cached material, so they differ in transform and renderer colour.
 * PointerOnPlane turns the mouse position into a world point through the main camera and yields
 * nothing without one. CreateHud puts a text on its own canvas, and a behaviour on that text then
 * refills it from CurrentFigures every frame.
 */
#include "samples/sample_scene.h"

#include <cmath>
#include <cstdio>

#include "engine/gpu/primitives.h"
#include "engine/gpu/shader.h"
#include "engine/input/input.h"
#include "engine/object/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "samples/sample.h"

namespace Millrace::Samples {

namespace {

std::shared_ptr<Engine::Mesh> SharedMesh(Shape shape) {
  static std::shared_ptr<Engine::Mesh> cube, sphere;
  // Binding by reference lets the next line fill the cache itself. The statics keep their meshes
  // until the program ends, so all cubes share one mesh and all spheres another.
  auto& m = shape == Shape::Cube ? cube : sphere;
  if (!m) m = shape == Shape::Cube ? Engine::Primitives::CreateCube() : Engine::Primitives::CreateSphere();
  return m;
}

std::string FormatValue(const nlohmann::json& v) {
  if (v.is_number_float()) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", v.get<double>());
    // Three fixed decimals are trimmed: 2.500 becomes 2.5, while 100.000 stops at the point, which
    // then goes too and leaves 100. A tiny negative such as -0.0001 prints as -0.000 and ends as
    // -0, hence the last check.
    std::string s = text;
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
  }
  if (v.is_string()) return v.get<std::string>();
  if (v.is_array()) {
    std::string s;
    for (const auto& e : v) s += (s.empty() ? "" : ", ") + FormatValue(e);
    return s;
  }
  // Integers, booleans, null and nested objects take their plain JSON form.
  return v.dump();
}

/// Shows the running sample's figures in its text, every frame after the sample's updates.
class SampleHud : public Engine::Behaviour {
 public:
  void LateUpdate() override {
    if (auto* text = GetComponent<Engine::Text>()) text->SetText(FiguresText(CurrentFigures()));
  }
};

}  // namespace

Engine::GameObject* CreateCamera(Engine::Vector3 position, Engine::Vector3 target, Engine::Color background) {
  Engine::GameObject* go = Engine::GameObject::Create("Main Camera");
  go->SetTag("MainCamera");
  go->transform()->SetPosition(position);
  // The direction comes from the difference of the two points, so they must not coincide.
  go->transform()->SetRotation(Engine::Quaternion::LookRotation(target - position));
  auto* cam = go->AddComponent<Engine::Camera>();
  cam->backgroundColor = background;
  return go;
}

Engine::GameObject* CreateShape(const std::string& name, Shape shape, Engine::Color color, Engine::Vector3 position,
                                float size) {
  static std::shared_ptr<Engine::Material> lit;
  if (!lit) lit = std::make_shared<Engine::Material>(Engine::Shader::Find("Millrace/Diffuse"), "SampleLit");
  Engine::GameObject* go = Engine::GameObject::Create(name);
  go->transform()->SetPosition(position);
  go->transform()->SetLocalScale({size, size, size});
  go->AddComponent<Engine::MeshFilter>()->mesh = SharedMesh(shape);
  auto* r = go->AddComponent<Engine::MeshRenderer>();
  r->sharedMaterials.push_back(lit);
  r->SetColor(color);
  return go;
}

void SetShapeColor(Engine::GameObject* go, Engine::Color color) {
  if (auto* r = go ? go->GetComponent<Engine::MeshRenderer>() : nullptr) r->SetColor(color);
}

// Solves for the distance along the ray: from z -10 looking along +z at the plane z = 0 with
// normal (0, 0, -1), it is -10 / -1 = 10. The normal's sign cancels out, so either facing gives
// the same point.
std::optional<Engine::Vector3> PointerOnPlane(Engine::Vector3 origin, Engine::Vector3 normal) {
  Engine::Camera* cam = Engine::Camera::main();
  if (!cam) return std::nullopt;
  Engine::Ray ray = cam->ScreenPointToRay(Engine::Input::mousePosition());
  float along = Engine::Vector3::Dot(ray.direction, normal);
  // A ray almost parallel to the plane would make the division below blow up.
  if (std::fabs(along) < 1e-6f) return std::nullopt;
  float distance = Engine::Vector3::Dot(origin - ray.origin, normal) / along;
  if (distance < 0.0f) return std::nullopt;
  return ray.GetPoint(distance);
}

std::string FiguresText(const nlohmann::json& figures) {
  std::string out;
  for (const auto& [key, value] : figures.items()) out += key + ": " + FormatValue(value) + "\n";
  // Drops the newline after the last figure; with no figures there is none to drop.
  if (!out.empty()) out.pop_back();
  return out;
}

void CreateHud() {
  Engine::GameObject* root = Engine::GameObject::CreateWith<Engine::RectTransform>("SampleHud");
  root->AddComponent<Engine::Canvas>();
  Engine::GameObject* label = Engine::GameObject::CreateWith<Engine::RectTransform>("SampleFigures", root->transform());
  auto* rt = static_cast<Engine::RectTransform*>(label->transform());
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({-24, -24});
  rt->SetAnchoredPosition({0, 0});
  auto* text = label->AddComponent<Engine::Text>();
  text->SetFontSize(18);
  text->SetColor(Engine::Color::white());
  text->SetAlignment(Engine::TextAnchor::UpperLeft);
  text->SetRaycastTarget(false);  // the figures never take a press from the scene below
  // Filled here so that the text is right before the first LateUpdate.
  text->SetText(FiguresText(CurrentFigures()));
  text->SetRaycastTarget(false);  // the figures lie over the whole screen: presses go through
  label->AddComponent<SampleHud>();
  Engine::Canvas::ForceUpdateCanvases();
}

}  // namespace Millrace::Samples
