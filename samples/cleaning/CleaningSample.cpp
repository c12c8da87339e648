/*
 * Builds a scene in which a nozzle paints wood colour over a muddy crate, and measures how much of
 * the mud is gone. Build creates and wires the objects, then stores a CleaningController in
 * g_controller, through which Figures later reaches the scene. The controller toggles the nozzle,
 * stretches the visible water to the hit point and counts clean texels by reading the crate's
 * painted texture back. That count relies on the same face table and atlas layout that shaped the
 * crate's mesh, so a texel can be turned back into a place on the crate. Two painters work on
 * separate layers: one cleans the crate, the other puts splats on a quad in front of it.
 */
#include "samples/cleaning/CleaningSample.h"

#include <algorithm>
#include <cmath>

#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/gpu/graphics.h"
#include "engine/gpu/primitives.h"
#include "engine/gpu/shader.h"
#include "engine/input/input.h"
#include "engine/object/layers.h"
#include "engine/object/type_registry.h"
#include "engine/paint/paint.h"
#include "engine/physics_components/physics_components.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/board/GameManager.h"
#include "game/cleaning/DirtyObjectRig.h"
#include "game/cleaning/Nozzle.h"
#include "game/cleaning/PlayerController.h"
#include "game/cleaning/ProjectTexture.h"
#include "samples/sample_scene.h"
#include "ui/TouchArea.h"

namespace Millrace::Samples {

namespace {

using Engine::Color;
using Engine::Vector2;
using Engine::Vector3;

// Each painter's mask holds just one of these two layers, which keeps the nozzle's paint off the
// splat quad and the splats' paint off the crate's own texture.
constexpr int OBJECT_LAYER = 9;
constexpr int SPLAT_LAYER = 10;
constexpr int TEXTURE_SIZE = 256;
constexpr float CRATE_SIZE = 2.0f;
constexpr float SPLAT_SIZE = 2.5f;
// The crate's six faces share its texture as a 3 x 2 atlas, in this order.
const char* const FACE_NAMES[] = {"front", "back", "left", "right", "top", "bottom"};
// CleaningController::Count tells these two apart by red alone, with its limit at 0.6. Mud at its
// lightest reaches 0.30 * 1.15 = 0.345 and wood has 0.86, so a change to either colour must keep
// them on opposite sides of that limit.
const Color MUD{0.30f, 0.22f, 0.13f, 1.0f};
const Color WOOD{0.86f, 0.70f, 0.46f, 1.0f};
const Color SPLAT{0.24f, 0.17f, 0.10f, 1.0f};

// One face of the crate: its outward normal and the two in-plane axes that map to u and v.
struct Face {
  // In each entry of FACES the cross product of uAxis and vAxis is minus the normal. A new or
  // changed entry must keep this, or the shared index order in AtlasCube would turn that face
  // inside out.
  Vector3 normal, uAxis, vAxis;
};
// The order must match FACE_NAMES and the cells of FaceCell, since one index is used for all
// three.
const Face FACES[] = {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                      {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};

// Cells run left to right in rows of three. Face 4 gives column 4 % 3 = 1 and row 4 / 3 = 1, so
// its cell starts at (1/3, 1/2).
Engine::Rect FaceCell(int face) {
  return {static_cast<float>(face % 3) / 3.0f, static_cast<float>(face / 3) / 2.0f, 1.0f / 3.0f, 0.5f};
}

// A unit cube whose faces each own a cell of the texture, so a spot painted on one face shows
// on that face alone.
std::shared_ptr<Engine::Mesh> AtlasCube() {
  auto mesh = std::make_shared<Engine::Mesh>("AtlasCube");
  std::vector<Vector3> vertices, normals;
  std::vector<Vector2> uvs;
  std::vector<uint32_t> triangles;
  for (int f = 0; f < 6; ++f) {
    const Face& face = FACES[f];
    Engine::Rect cell = FaceCell(f);
    // Taken before the corners are added, so it is the index of this face's first vertex: 0, 4, 8
    // and so on. Faces share no vertices, because each needs its own normal and texture cell.
    auto base = static_cast<uint32_t>(vertices.size());
    for (int corner = 0; corner < 4; ++corner) {
      // Corners 0 to 3 go round the face as (0,0), (1,0), (1,1), (0,1) in u and v.
      float u = corner == 1 || corner == 2 ? 1.0f : 0.0f;
      float v = corner >= 2 ? 1.0f : 0.0f;
      // The normal moves the corner half a unit out from the centre, and the two axes spread it by
      // half a unit either way, which gives a cube of side 1.
      vertices.push_back(face.normal * 0.5f + face.uAxis * (u - 0.5f) + face.vAxis * (v - 0.5f));
      normals.push_back(face.normal);
      uvs.push_back({cell.x + u * cell.width, cell.y + v * cell.height});
    }
    // Two triangles that share the diagonal from corner 0 to corner 2, both wound the same way.
    triangles.insert(triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  }
  mesh->SetVertices(std::move(vertices));
  mesh->SetNormals(std::move(normals));
  mesh->SetUVs(0, uvs);
  mesh->SetTriangles(triangles);
  mesh->RecalculateBounds();
  return mesh;
}

// Mud with darker and lighter blotches, the same every run.
std::shared_ptr<Engine::Texture2D> MudTexture() {
  auto tex = std::make_shared<Engine::Texture2D>(TEXTURE_SIZE, TEXTURE_SIZE);
  // The fixed seed makes the blotches repeat.
  Engine::Rng rng(7);
  std::vector<Engine::Color32> pixels(TEXTURE_SIZE * TEXTURE_SIZE);
  for (auto& p : pixels) {
    float shade = 0.85f + 0.3f * rng.value();
    p = Engine::Color32::FromColor({MUD.r * shade, MUD.g * shade, MUD.b * shade, 1.0f});
  }
  tex->SetPixels32(pixels);
  tex->Apply();
  return tex;
}

// The splat quad's starting texture, with value-initialised texels and the same size as the mud.
std::shared_ptr<Engine::Texture2D> ClearTexture() {
  auto tex = std::make_shared<Engine::Texture2D>(TEXTURE_SIZE, TEXTURE_SIZE);
  tex->SetPixels32(std::vector<Engine::Color32>(TEXTURE_SIZE * TEXTURE_SIZE));
  tex->Apply();
  return tex;
}

// A round splat with a few lobes and a soft rim, in alpha.
std::shared_ptr<Engine::Texture2D> SplatBrush() {
  constexpr int SIZE = 64;
  auto tex = std::make_shared<Engine::Texture2D>(SIZE, SIZE);
  std::vector<Engine::Color32> pixels(SIZE * SIZE);
  for (int y = 0; y < SIZE; ++y)
    for (int x = 0; x < SIZE; ++x) {
      float dx = (static_cast<float>(x) + 0.5f) / SIZE * 2.0f - 1.0f, dy = (static_cast<float>(y) + 0.5f) / SIZE * 2.0f - 1.0f;
      // The rim's radius as a function of angle, between 0.47 and 0.93, so the splat stays inside
      // the texture's edge at 1. The factors 5 and 11 are whole numbers, so both waves meet
      // without a seam where atan2 jumps from pi to -pi.
      float edge = 0.7f + 0.15f * std::sin(5.0f * std::atan2(dy, dx)) + 0.08f * std::sin(11.0f * std::atan2(dy, dx) + 1.0f);
      // Alpha falls from 1 to 0 over the last 1/12 of the radius. Along angle 0 the rim lies at
      // about 0.767, so a texel at distance 0.7 gets about 0.81.
      float alpha = std::clamp((edge - std::sqrt(dx * dx + dy * dy)) * 12.0f, 0.0f, 1.0f);
      pixels[static_cast<size_t>(y * SIZE + x)] = Engine::Color32::FromColor({1, 1, 1, alpha});
    }
  tex->SetPixels32(pixels);
  tex->Apply();
  return tex;
}

// Falling drops: the drop template's look, added when a copy is made.
class SampleDrop : public Engine::Behaviour {
 public:
  void Awake() override {
    // Mesh and material are static, so all drops share one of each instead of building them per
    // copy.
    static std::shared_ptr<Engine::Mesh> sphere = Engine::Primitives::CreateSphere(12, 8);
    static std::shared_ptr<Engine::Material> water;
    if (!water) {
      water = std::make_shared<Engine::Material>(Engine::Shader::Find("Millrace/Diffuse"), "Drop");
      water->SetColor("_Color", {0.55f, 0.75f, 1.0f, 1.0f});
    }
    gameObject()->AddComponent<Engine::MeshFilter>()->mesh = sphere;
    gameObject()->AddComponent<Engine::MeshRenderer>()->sharedMaterials = {water};
  }
};

std::shared_ptr<Engine::Prefab> DropTemplate() {
  // The name registered here is the one the JSON gives for its last component, so the two strings
  // must stay equal.
  Engine::TypeRegistry::Get().Component<SampleDrop>("CleaningSampleDrop");
  return Engine::Prefab::FromJson(
      {{"type", "Prefab"},
       {"root",
        {{"name", "Drop"},
         {"transform", {{"type", "Transform"}, {"scale", {0.12, 0.12, 0.12}}}},
         {"components", {{{"type", "Rigidbody"}}, {{"type", "SphereCollider"}}, {{"type", "CleaningSampleDrop"}}}}}}},
      "CleaningSampleDrop");
}

// What the texture says: clean texels per face, and how far from where the water hits the
// farthest clean texel lies on the crate.
struct CleanCount {
  int total = 0;
  // Indexed in the order of FACES; the entries add up to total.
  int onFace[6] = {};
  float farthestFromHit = 0.0f;
};

class CleaningController : public Engine::Behaviour {
 public:
  Engine::Ref<DirtyObjectRig> rig;
  Engine::Ref<Nozzle> nozzle;
  Engine::Ref<PlayerController> player;
  Engine::Ref<Engine::MeshRenderer> crate;
  Engine::Ref<Engine::Transform> stream;
  CleanCount count;
  // Frame for which count was last filled; -1 means that nothing has been counted yet.
  int64_t countedFrame = -1;

  void Update() override {
    // The controller sits on an object of its own, so it still gets the key press that turns a
    // disabled nozzle back on.
    if (Engine::Input::GetKeyDown(Engine::KeyCode::Space)) nozzle->SetEnabled(!nozzle->enabled());
  }
  void LateUpdate() override {
    // The water: a thin column from the nozzle to where it hits.
    bool on = nozzle->enabled() && nozzle->hitting();
    stream->gameObject()->SetActive(on);
    if (!on) return;
    Vector3 from = nozzle->transform()->position(), to = nozzle->lastHitPoint();
    // The cube is centred halfway, turned so that its z axis runs along the water, and scaled in z
    // to the full distance. For a nozzle at (0,0,0) and a hit at (0,0,4), the centre is (0,0,2)
    // and the z scale 4.
    stream->SetPosition((from + to) * 0.5f);
    stream->SetRotation(Engine::Quaternion::LookRotation(to - from));
    stream->SetLocalScale({0.06f, 0.06f, Vector3::Distance(from, to)});
  }

  // The face (index into FACES) whose outward normal points most towards the nozzle.
  int HitFace() const {
    Engine::Transform* t = crate->transform();
    Vector3 toNozzle = (nozzle->transform()->position() - t->position()).normalized();
    int best = 0;
    // Lower than the dot product of any two unit vectors, so the first face is always taken. On a
    // tie the lower index stays.
    float bestDot = -2.0f;
    for (int f = 0; f < 6; ++f) {
      // The direction is measured from the crate's centre, not from the hit point. As built, the
      // front face wins, while the top face gets about 0.44.
      float d = Vector3::Dot(t->rotation() * FACES[f].normal, toNozzle);
      if (d > bestDot) {
        bestDot = d;
        best = f;
      }
    }
    return best;
  }

  // Reads the texture back at most once per frame, since copying it from the GPU and visiting
  // every texel is slow. The reference returned points at the member, so its contents change with
  // the next frame's count.
  const CleanCount& Count() {
    int64_t frame = Engine::Time::frameCount();
    if (frame == countedFrame) return count;
    // Set before the early return below, so a crate with no painted texture yet gives a zero count
    // that is also kept for the frame.
    countedFrame = frame;
    count = {};
    auto* surface = crate->GetComponent<Engine::PaintableSurface>();
    std::shared_ptr<Engine::RenderTexture> rt = surface ? surface->Find(0) : nullptr;
    if (!rt) return count;
    Engine::Texture2D read(rt->width(), rt->height());
    Engine::RenderTexture* previous = Engine::Graphics::GetRenderTarget();
    // ReadPixels copies from the current render target, so the painted texture has to be bound
    // first. The earlier target is put back afterwards so that later drawing goes where it did
    // before.
    Engine::Graphics::SetRenderTarget(rt.get());
    read.ReadPixels(0, 0, rt->width(), rt->height(), 0, 0);
    Engine::Graphics::SetRenderTarget(previous);
    Engine::Transform* t = crate->transform();
    for (int y = 0; y < rt->height(); ++y)
      for (int x = 0; x < rt->width(); ++x) {
        // Clean wood is much lighter than the mud.
        if (read.GetPixel(x, y).r < 0.6f) continue;
        float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(rt->width());
        float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(rt->height());
        // Inverse of FaceCell. In a 256 by 256 texture, texel (100, 200) has u = 0.393 and v =
        // 0.783, so column 1 and row 1, which is face 4, the top. The min calls keep rounding from
        // giving a fourth column or third row.
        int face = std::min(2, static_cast<int>(u * 3.0f)) + 3 * std::min(1, static_cast<int>(v * 2.0f));
        ++count.total;
        ++count.onFace[face];
        Engine::Rect cell = FaceCell(face);
        // Position within the cell, shifted to run from -0.5 to 0.5 as in AtlasCube. The texel
        // (100, 200) gives fu = -0.322 and fv = 0.066, so its local point on the top face is
        // (-0.322, 0.5, 0.066).
        float fu = (u - cell.x) / cell.width - 0.5f, fv = (v - cell.y) / cell.height - 0.5f;
        Vector3 local = FACES[face].normal * 0.5f + FACES[face].uAxis * fu + FACES[face].vAxis * fv;
        // TransformPoint applies the crate's scale and present pose, so the distance is in world
        // units and follows the crate as it moves.
        float d = Vector3::Distance(t->TransformPoint(local), nozzle->lastHitPoint());
        count.farthestFromHit = std::max(count.farthestFromHit, d);
      }
    return count;
  }
};

// Links Build to Figures, which takes only the JSON object and so has no other way to the scene.
Engine::Ref<CleaningController> g_controller;

std::shared_ptr<Engine::Material> WetMaterial() {
  auto m = std::make_shared<Engine::Material>(Engine::Shader::Find("Millrace/Wet"), "Crate");
  m->SetColor("_Color", Color::white());
  m->SetTexture("_MainTex", MudTexture());
  // Starting value; Build gives the projector this same property name.
  m->SetFloat("_SplatScale", 1.0f);
  return m;
}

void Build() {
  Engine::LayerNames::SetName(OBJECT_LAYER, "Object");
  Engine::LayerNames::SetName(SPLAT_LAYER, "Splats");
  Engine::GameObject* cam = CreateCamera({0, 3.2f, -7}, {0, 0.2f, 0}, {0.16f, 0.2f, 0.24f});
  // All layers but the splats' one, so this camera does not draw the quad itself.
  cam->GetComponent<Engine::Camera>()->cullingMask.value = ~(1 << SPLAT_LAYER);
  CreateShape("Floor", Shape::Cube, {0.35f, 0.4f, 0.35f, 1}, {0, -1.6f, 0}, 1.0f)->transform()->SetLocalScale({12, 0.2f, 12});
  Engine::GameObject* floor = Engine::World::Get().FindObjectsOfType<Engine::MeshRenderer>().back()->gameObject();
  floor->AddComponent<Engine::BoxCollider>();

  // The session controller keeps its screens on a canvas of its own, hidden in this sample.
  Engine::GameObject* sessionCanvas = Engine::GameObject::CreateWith<Engine::RectTransform>("SessionCanvas");
  sessionCanvas->AddComponent<Engine::Canvas>();
  sessionCanvas->SetActive(false);
  Engine::GameObject* session = Engine::GameObject::Create("GameManager");
  // Inactive while the canvas is assigned, so GameManager starts up with m_canvas already set.
  session->SetActive(false);
  session->AddComponent<GameManager>()->m_canvas = Engine::Ref<Engine::Canvas>(sessionCanvas->GetComponent<Engine::Canvas>());
  session->SetActive(true);

  // The rig: the crate, its drip corners, the drops and the splat quad move together.
  Engine::GameObject* rigObject = Engine::GameObject::Create("Rig");
  // Kept inactive until the whole rig is wired. Children are parented to it before they get their
  // components, so those components do not start with half their references missing.
  rigObject->SetActive(false);
  Engine::GameObject* crateObject = Engine::GameObject::Create("Crate");
  crateObject->transform()->SetParent(rigObject->transform(), false);
  crateObject->transform()->SetLocalScale(Vector3::one() * CRATE_SIZE);
  crateObject->transform()->SetRotation(Engine::Quaternion::Euler(0, 20, 0));
  crateObject->SetLayer(OBJECT_LAYER);
  crateObject->AddComponent<Engine::MeshFilter>()->mesh = AtlasCube();
  auto* crate = crateObject->AddComponent<Engine::MeshRenderer>();
  crate->sharedMaterials = {WetMaterial()};
  crateObject->AddComponent<Engine::BoxCollider>();
  auto* dirty = crateObject->AddComponent<DirtyObject>();
  dirty->m_meshRenderers = {crate};
  Engine::GameObject* corners = Engine::GameObject::Create("DripCorners");
  corners->transform()->SetParent(crateObject->transform(), false);
  dirty->m_dripPositionsParent = corners->transform();
  for (int i = 0; i < 8; ++i) {
    Engine::GameObject* c = Engine::GameObject::Create("DripCorner" + std::to_string(i));
    c->transform()->SetParent(corners->transform(), false);
    // The three bits of i choose the signs of x, y and z. For i = 5, binary 101, the corner is
    // (0.5, -0.5, 0.5), and the crate's scale puts it one unit from the centre along each axis.
    c->transform()->SetLocalPosition({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    c->AddComponent<DripPosition>();
  }

  Engine::GameObject* dripObject = Engine::GameObject::Create("Drips");
  dripObject->transform()->SetParent(rigObject->transform(), false);
  auto* drips = dripObject->AddComponent<Drips>();
  drips->m_dripPrefab = DropTemplate();
  drips->m_dripOffset = {0, -0.05f, 0};
  drips->m_dripSpawnOffset = {0, -0.12f, 0};
  drips->m_dripRate = 2.0f;
  // Same colour and 0.12 scale as the falling drops; change them together with SampleDrop and
  // DropTemplate.
  Engine::GameObject* forming = CreateShape("FormingDrop", Shape::Sphere, {0.55f, 0.75f, 1.0f, 1}, Vector3::zero(), 0.12f);
  forming->transform()->SetParent(dripObject->transform(), false);
  forming->transform()->SetLocalPosition({0, -0.06f, 0});
  drips->m_formingDrip = forming->transform();

  Engine::GameObject* quad = Engine::GameObject::Create("SplatQuad");
  quad->transform()->SetParent(rigObject->transform(), false);
  // Just clear of the crate: with a half width of 1 and a turn of 20 degrees, its nearest edge
  // reaches cos 20 + sin 20, about 1.28, towards the camera.
  quad->transform()->SetLocalPosition({0, 0, -1.3f});
  quad->transform()->SetLocalScale(Vector3::one() * SPLAT_SIZE);
  quad->SetLayer(SPLAT_LAYER);
  quad->AddComponent<Engine::MeshFilter>()->mesh = Engine::Primitives::CreateQuad();
  auto* quadRenderer = quad->AddComponent<Engine::MeshRenderer>();
  auto quadMaterial = std::make_shared<Engine::Material>(Engine::Shader::Find("Millrace/Unlit"), "Splats");
  quadMaterial->SetTexture("_MainTex", ClearTexture());
  quadRenderer->sharedMaterials = {quadMaterial};
  auto* splats = quad->AddComponent<DoSplats>();
  auto* decal = quad->AddComponent<Engine::DecalPainter>();
  decal->color = SPLAT;
  decal->brushTexture = SplatBrush();
  decal->hardness = 0.99f;
  decal->layerMask = 1 << SPLAT_LAYER;
  splats->m_paintDecal = decal;
  splats->m_quadMeshRenderer = quadRenderer;
  splats->m_splatRate = 6.0f;
  auto* projector = quad->AddComponent<ProjectTexture>();
  // Must equal the quad's local scale set above, hence the shared constant.
  projector->m_scale = SPLAT_SIZE;
  projector->m_matrixName = "_SplatMatrix";
  projector->m_scaleName = "_SplatScale";

  auto* rig = rigObject->AddComponent<DirtyObjectRig>();
  rig->m_dirtyObject = dirty;
  rig->m_drips = drips;
  rig->m_splatQuad = splats;
  // All references are in place by now, so the rig's components can start.
  rigObject->SetActive(true);

  // The nozzle, in front of the crate and above it, aiming its up axis at the crate.
  Engine::GameObject* nozzleObject = CreateShape("Nozzle", Shape::Cube, {0.75f, 0.75f, 0.8f, 1}, {0.9f, 1.7f, -3.4f}, 0.18f);
  Vector3 aim = (crateObject->transform()->TransformPoint({0.1f, 0.1f, -0.5f}) - nozzleObject->transform()->position()).normalized();
  // LookRotation takes forward first and up second, so aim goes in as up. The cross product
  // supplies a forward at right angles to it; this needs an aim that is not parallel to the x
  // axis, where the product would be zero.
  nozzleObject->transform()->SetRotation(Engine::Quaternion::LookRotation(Vector3::Cross(aim, Vector3::right()), aim));
  auto* nozzle = nozzleObject->AddComponent<Nozzle>();
  auto* sphere = nozzleObject->AddComponent<Engine::SpherePainter>();
  // Cleaning is painting in the wood's colour; the mud texture itself has no wood beneath it.
  sphere->color = WOOD;
  sphere->layerMask = 1 << OBJECT_LAYER;
  nozzle->m_paintSphere = sphere;
  nozzle->m_minRadius = 0.25f;
  nozzle->m_maxRadius = 0.6f;
  Engine::GameObject* stream = CreateShape("Water", Shape::Cube, {0.6f, 0.8f, 1.0f, 1}, Vector3::zero(), 0.05f);

  // The finger: one touch area over the whole screen.
  Engine::GameObject* touchCanvas = Engine::GameObject::CreateWith<Engine::RectTransform>("TouchCanvas");
  touchCanvas->AddComponent<Engine::Canvas>();
  Engine::GameObject* area = Engine::GameObject::CreateWith<Engine::RectTransform>("TouchArea", touchCanvas->transform());
  auto* areaRect = static_cast<Engine::RectTransform*>(area->transform());
  // Anchors at opposite corners with no extra size make the area follow the canvas at any
  // resolution.
  areaRect->SetAnchors({0, 0}, {1, 1});
  areaRect->SetSizeDelta({0, 0});
  area->AddComponent<Engine::Image>()->SetColor({0, 0, 0, 0});
  area->AddComponent<TQGameplay::TouchArea>();
  auto* player = Engine::GameObject::Create("Player")->AddComponent<PlayerController>();
  player->m_dirtyObjectRig = rig;

  auto* c = Engine::GameObject::Create("Cleaning")->AddComponent<CleaningController>();
  c->rig = rig;
  c->nozzle = nozzle;
  c->player = player;
  c->crate = crate;
  c->stream = stream->transform();
  // Stored last, when all the controller's references are set.
  g_controller = c;
}

void Figures(nlohmann::json& f) {
  CleaningController* c = g_controller.get();
  // Leaves the figures untouched before Build has run or once the controller or rig is gone.
  if (!c || !c->rig) return;
  DirtyObjectRig* rig = c->rig.get();
  f["wetness"] = rig->wetness();
  f["wetnessShader"] = DirtyObjectRig::WetnessShaderValue(rig->wetness());
  f["spraying"] = c->nozzle->enabled();
  // The hit flag counts only while the nozzle is enabled, the same test that shows or hides the
  // water.
  f["hitting"] = c->nozzle->enabled() && c->nozzle->hitting();
  f["sprayRadius"] = c->nozzle->RadiusAt(c->nozzle->paintTime());
  f["mode"] = c->player->moveMode() == PlayerController::MoveMode::ROTATE ? "rotate" : "translate";
  Engine::Vector3 turn = c->crate->transform()->eulerAngles();
  f["crateRotation"] = {turn.x, turn.y, turn.z};
  f["dropsFallen"] = rig->m_drips->dropsFallen();
  f["splats"] = rig->m_splatQuad->splatsPainted();
  const CleanCount& count = c->Count();
  f["cleanTexels"] = count.total;
  f["hitFace"] = FACE_NAMES[c->HitFace()];
  nlohmann::json faces = nlohmann::json::object();
  // Faces without clean texels are listed too, with 0, so the set of keys stays the same.
  for (int i = 0; i < 6; ++i) faces[FACE_NAMES[i]] = count.onFace[i];
  f["cleanTexelsByFace"] = faces;
  f["cleanFarthestFromHit"] = count.farthestFromHit;
}

}  // namespace

SampleInfo CleaningSample() {
  return {"cleaning",
          "wash a muddy crate: drag in the bottom square to move it, above to turn it; space stops and starts the water",
          Build, Figures};
}

}  // namespace Millrace::Samples
