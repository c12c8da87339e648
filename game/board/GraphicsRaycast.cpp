/*
 * Raycast aims one hidden camera along the ray and gets its answer in one of three ways: computed
 * on the CPU, rendered and read back, or read back without drawing when the renderer reports that
 * the ray can see nothing. The camera, the renderer and the last colour live in one static state
 * shared by all callers, so each test overwrites what outputColor returned before. RayCam rebuilds
 * the camera whenever its object has gone, while the renderer is kept once made.
 */
#include "game/board/GraphicsRaycast.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "engine/base/log.h"
#include "engine/gpu/context.h"
#include "engine/gpu/graphics.h"
#include "engine/gpu/pass_timer.h"
#include "engine/object/type_registry.h"
#include "engine/object/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_scene.h"
#include "engine/scene/scene_manager.h"
#include "game/board/Bubbles.h"
#include "game/stream/bubble_simulation.h"
#include "game/stream/graphics_raycast.h"

namespace {

// RayCam also searches the world for this name, so a scene object called this becomes the ray
// camera.
constexpr const char* CAMERA_NAME = "Graphics Raycast camera";

// The camera object belongs to the world and is only referred to here, so it can vanish between
// tests. The renderer is owned and lasts as long as the program.
struct RayState {
  Engine::Ref<Engine::GameObject> rayCamObj;
  std::unique_ptr<Stream::GraphicsRaycastRenderer> renderer;
  Engine::Color outputColor;
  // Keeps the missing-context warning to one per run, as a test may be made every frame.
  bool warned = false;
};
RayState& S() {
  static RayState s;
  return s;
}

Stream::GraphicsRaycastRenderer& Renderer() {
  RayState& s = S();
  if (!s.renderer) s.renderer = std::make_unique<Stream::GraphicsRaycastRenderer>();
  return *s.renderer;
}

// The streams simulated on the CPU, whose bubbles a ray test can find without the GPU.
std::vector<const Stream::BubbleSimulation*> NativeStreams() {
  // These are borrowed pointers into the Bubbles components, so the list is gathered anew for each
  // test and must not be stored. Components without a simulation, or with one that does not use
  // the native kernel, are left out.
  std::vector<const Stream::BubbleSimulation*> streams;
  for (Bubbles* b : Engine::World::Get().FindObjectsOfType<Bubbles>())
    if (const Stream::BubbleSimulation* sim = b->simulation(); sim && sim->usesNativeKernel()) streams.push_back(sim);
  return streams;
}

// The render's answer: the scene drawn through the ray camera, its pixel read back.
Stream::GraphicsRaycastResult RenderedAnswer(Engine::Camera& cam, const Engine::DrawList& list,
                                             Engine::Vector3 origin, Engine::Vector3 direction, float farPlane) {
  cam.Render(list);
  return Renderer().ReadBack(origin, direction, farPlane);
}

}  // namespace

Engine::Camera* GraphicsRaycast::RayCam() {
  RayState& s = S();
  // The setup below runs only when the camera object is made or adopted, which is why settings
  // changed on it later stay in force.
  if (!s.rayCamObj) {
    Engine::GameObject* go = Engine::World::Get().Find(CAMERA_NAME);
    if (!go) go = Engine::GameObject::Create(CAMERA_NAME);
    // Without this a scene change would take the camera away, along with any settings changed on
    // it.
    Engine::SceneManager::DontDestroyOnLoad(go);
    auto* cam = go->GetComponent<Engine::Camera>();
    if (!cam) cam = go->AddComponent<Engine::Camera>();
    cam->SetReplacementShader(shader(), "");
    cam->fieldOfView = Stream::GraphicsRaycastRenderer::FIELD_OF_VIEW;
    cam->nearClipPlane = Stream::GraphicsRaycastRenderer::NEAR_PLANE;
    cam->depth = -100.0f;
    cam->backgroundColor = Engine::Color::clear();
    // The texture needs a GPU context. If there is none yet, Raycast assigns the texture later.
    if (Engine::GpuContext::Current()) cam->targetTexture = RT();
    cam->SetEnabled(false);  // renders only when asked
    s.rayCamObj = Engine::Ref<Engine::GameObject>(go);
  }
  return s.rayCamObj->GetComponent<Engine::Camera>();
}

const std::shared_ptr<Engine::RenderTexture>& GraphicsRaycast::RT() { return Renderer().RT(); }

std::shared_ptr<Engine::Shader> GraphicsRaycast::shader() { return Renderer().shader(); }

bool GraphicsRaycast::Raycast(Engine::Vector3 origin, Engine::Vector3 direction, GraphicsRaycastHit& hit, float maxDistance,
                              int layerMask) {
  RayState& s = S();
  // The caller's struct may hold an earlier result. It is cleared first, so an early return leaves
  // distance 0 and the point at the ray's origin.
  hit = GraphicsRaycastHit{};
  hit.point = origin;
  if (!Engine::GpuContext::Current()) {
    if (!s.warned) Engine::Log::Warning("GPU ray tests need a GPU context; every test misses until there is one");
    s.warned = true;
    return false;
  }
  Stream::GraphicsRaycastRenderer& renderer = Renderer();
  // A negative distance becomes 0 and one beyond MAX_DISTANCE is cut to it, so surfaces farther
  // off are not found even if the caller asks for more.
  const float farPlane = std::clamp(maxDistance, 0.0f, Stream::GraphicsRaycastRenderer::MAX_DISTANCE);
  Engine::Camera* cam = RayCam();
  // Position, rotation, mask and far plane are set for every test, so changes made to these on the
  // camera do not last.
  cam->transform()->SetPosition(origin);
  cam->transform()->SetRotation(Stream::GraphicsRaycastRenderer::FromToRotation(Engine::Vector3::forward(), direction.normalized()));
  cam->cullingMask.value = layerMask;
  cam->farClipPlane = farPlane;
  cam->targetTexture = RT();  // the pixel read back is RT's (made afresh for a new GPU context)
  Engine::PassTimer::Scope timing("ray test");
  Stream::GraphicsRaycastResult r;
  if (renderer.CanSee(direction, farPlane)) {
    Engine::DrawList list;
    Engine::RenderScene::Collect(list);
    // The CPU answers for the ray-test shader at its near plane; a camera set up otherwise renders.
    std::optional<Stream::GraphicsRaycastResult> cpu;
    // The optional stays empty when this check fails or when RaycastOnCpu gives no answer, and
    // then the scene is rendered instead.
    if (cam->replacementShader() == renderer.shader().get() &&
        cam->nearClipPlane == Stream::GraphicsRaycastRenderer::NEAR_PLANE)
      cpu = renderer.RaycastOnCpu(origin, direction, farPlane, layerMask, list, NativeStreams(), cam->GetInstanceID());
    r = cpu ? *cpu : RenderedAnswer(*cam, list, origin, direction, farPlane);
  } else {
    r = renderer.ReadBack(origin, direction, farPlane);
  }
  // Copied after whichever path was taken. A test that returned early for lack of a context leaves
  // the previous colour in place.
  s.outputColor = renderer.outputColor();
  hit.point = r.point;
  hit.normal = r.normal;
  hit.distance = r.distance;
  // The fields are filled in on a miss as well, so callers must go by the return value.
  // textureCoord is not set here and keeps its default.
  return r.hit;
}

Engine::Color GraphicsRaycast::outputColor() { return S().outputColor; }

void GraphicsRaycast::Cleanup() {
  // Makes sure there is an object to destroy, at the price of creating one first if no test has
  // run. A scene object adopted by name is destroyed too.
  RayCam();
  Engine::DestroyImmediate(S().rayCamObj.get());
  S().rayCamObj.reset();
}

// Only the distance is registered; hitSomething and hit are results that Update rewrites every
// frame.
void GraphicsRaycastTest::Reflect(Engine::TypeBuilder<GraphicsRaycastTest>& t) {
  t.Field("maxDistance", &GraphicsRaycastTest::maxDistance);
}
