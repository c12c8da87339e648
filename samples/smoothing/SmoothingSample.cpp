/*
 * Runs three spheres that chase one target at different smoothing times, next to a small pool of
 * spheres worked by mouse clicks. Build creates the scene and hands everything to one controller,
 * whose Update moves the target, then the followers, then handles the clicks. Figures reads the
 * same controller through a global reference and reports distances and pool counts.
 */
#include "samples/smoothing/SmoothingSample.h"

#include <deque>
#include <memory>

#include "engine/base/color.h"
#include "engine/input/input.h"
#include "engine/render/mesh_renderer.h"
#include "motion/Pool.h"
#include "motion/SmoothDamp.h"
#include "samples/sample_scene.h"

namespace Millrace::Samples {

namespace {

using Engine::Vector3;

constexpr int POOL_SIZE = 5;
// Build walks this array and uses the same index into FOLLOWER_NAMES, as does Figures, so the two
// arrays must keep equal lengths and matching order.
constexpr float SMOOTH_TIMES[] = {0.1f, 0.35f, 1.0f};
const char* const FOLLOWER_NAMES[] = {"FollowerFast", "FollowerMedium", "FollowerSlow"};

class SmoothingController : public Engine::Behaviour {
 public:
  struct Follower {
    Engine::Ref<Engine::GameObject> object;
    TQGameplay::SmoothDampVector3 smooth;
  };
  std::vector<Follower> followers;
  Engine::Ref<Engine::GameObject> target;
  std::unique_ptr<TQGameplay::Pool<Engine::MeshRenderer>> pool;
  // Spheres now out of the pool, oldest at the front: Take appends and ReturnOldest removes from
  // the front.
  std::deque<Engine::Ref<Engine::MeshRenderer>> out;
  int takes = 0, refusals = 0;

  void Update() override {
    // The pointer is projected on the plane z = 0. When there is no hit the target stays put, and
    // the followers go on closing in on it.
    if (auto p = PointerOnPlane(Vector3::zero(), Vector3::back())) target->transform()->SetPosition(*p);
    // Read after the target has moved, so followers and a taken sphere use this frame's position.
    Vector3 goal = target->transform()->position();
    for (Follower& f : followers) f.object->transform()->SetPosition(f.smooth.SmoothDamp(goal));
    if (Engine::Input::GetMouseButtonDown(0)) Take(goal);
    if (Engine::Input::GetMouseButtonDown(1)) ReturnOldest();
  }

  void Take(Vector3 at) {
    Engine::MeshRenderer* sphere = pool->GetElement();
    // A null element means the pool gave nothing; the click is counted as refused and the queue
    // stays as it was.
    if (!sphere) {
      ++refusals;
      return;
    }
    ++takes;
    sphere->transform()->SetPosition(at);
    out.emplace_back(sphere);
  }

  void ReturnOldest() {
    if (out.empty()) return;
    // The entry is popped even when its sphere no longer exists, so a dead reference cannot block
    // the ones behind it.
    if (Engine::MeshRenderer* sphere = out.front().get()) pool->ReturnElement(sphere);
    out.pop_front();
  }
};

Engine::Ref<SmoothingController> g_controller;

void Build() {
  CreateCamera({0, 0, -10}, Vector3::zero(), {0.1f, 0.12f, 0.1f});
  Engine::GameObject* go = Engine::GameObject::Create("Smoothing");
  auto* c = go->AddComponent<SmoothingController>();
  c->target = CreateShape("Target", Shape::Cube, {1, 1, 1, 1}, Vector3::zero(), 0.25f);
  for (size_t i = 0; i < std::size(SMOOTH_TIMES); ++i) {
    // Hues step through 0.1, 0.4 and 0.7, giving each follower a clearly different colour.
    Engine::Color colour = Engine::Colors::HSVToRGB(0.1f + 0.3f * static_cast<float>(i), 0.7f, 1.0f);
    Engine::GameObject* f = CreateShape(FOLLOWER_NAMES[i], Shape::Sphere, colour, {0, -3, 0}, 0.6f);
    // The smoother starts from the same point as its sphere; a different start would make the
    // sphere jump on the first Update.
    c->followers.push_back({f, TQGameplay::SmoothDampVector3({0, -3, 0}, SMOOTH_TIMES[i])});
  }
  Engine::GameObject* idle = Engine::GameObject::Create("PoolIdle");
  auto make = [](Engine::Transform* parent) {
    // The blend lies 0.3 of the way to white, which gives about (0.51, 0.72, 1).
    Engine::GameObject* s = CreateShape("PoolSphere", Shape::Sphere, Engine::Color::Lerp({0.3f, 0.6f, 1, 1}, {1, 1, 1, 1}, 0.3f),
                                        Vector3::zero(), 0.4f);
    s->transform()->SetParent(parent, false);
    return s->GetComponent<Engine::MeshRenderer>();
  };
  // The controller owns the pool, while the pool's spheres are made by the lambda under the
  // transform it is given.
  c->pool = std::make_unique<TQGameplay::Pool<Engine::MeshRenderer>>(false, make, POOL_SIZE, idle->transform());
  g_controller = c;
}

void Figures(nlohmann::json& f) {
  SmoothingController* c = g_controller.get();
  // Without a live controller the figures are left untouched.
  if (!c) return;
  Vector3 goal = c->target->transform()->position();
  for (size_t i = 0; i < c->followers.size(); ++i)
    f[std::string(FOLLOWER_NAMES[i]) + "Distance"] = Vector3::Distance(c->followers[i].object->transform()->position(), goal);
  f["poolIdle"] = c->pool->idleCount();
  f["poolOut"] = c->out.size();
  f["taken"] = c->takes;
  f["refused"] = c->refusals;
}

}  // namespace

SampleInfo SmoothingSample() {
  return {"smoothing", "followers smooth towards the pointer at three speeds; clicks take spheres from a pool of five, right clicks return them",
          Build, Figures};
}

}  // namespace Millrace::Samples
