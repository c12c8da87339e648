/*
 * Assembles the whole scene in code and keeps handles to its parts in one State, which Build fills
 * and VideoScreen and Figures read. The timeline's signal is passed on as a level-complete event,
 * and the continue button goes through the level-complete screen, which holds Reload as its
 * callback. Reload clears the scene and leaves only a Rebuilder, whose Update calls Build again,
 * so the sample can go round any number of times.
 */
#include "samples/capture/CaptureSample.h"

#include "devtools/capture/CPIAnimationPlayer.h"
#include "devtools/capture/CPIScreens.h"
#include "engine/anim/animator_controller.h"
#include "engine/base/time.h"
#include "engine/gpu/primitives.h"
#include "engine/object/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "samples/sample_scene.h"
#include "ui/TouchArea.h"

// A capture scene: a bobbing cube (an animation), a cube carried across by a timeline and a
// screen showing the capture clip (a video) run while the pointer is held anywhere, and slow
// to a standstill over half a second when it is let go. The timeline's last signal ends the
// capture: the level-complete screen fades in, and its button builds the scene again.

namespace Millrace::Samples {
namespace {

constexpr float RAMP_SECONDS = 0.5f;

// The height goes from 0.5 to 1.5 and back within one second. The first and last keys are equal,
// so the loop has no jump, and Build places the cube at the same 0.5.
const char* const BOB = R"({"type": "AnimatorController", "name": "Bob",
  "clips": {"bob": {"loop": true, "curves": [{"path": "", "property": "localPosition.y",
    "curve": {"keys": [{"time": 0, "value": 0.5}, {"time": 0.5, "value": 1.5}, {"time": 1, "value": 0.5}]}}]}},
  "layers": [{"name": "Base Layer", "defaultState": "Bob", "states": [{"name": "Bob", "clip": "bob"}]}]})";

// The target must match the name Build gives the carried cube, and `from` matches its starting
// position. The clip covers 6 units in 4 seconds; the signal follows half a second later, exactly
// at the timeline's duration. Its name must match the one tested in Build's signal handler.
const char* const TIMELINE = R"({"duration": 4.5,
  "tracks": [{"type": "clip", "clips": [{"target": "Carried", "start": 0, "duration": 4, "from": [-3, 0.5, 0], "to": [3, 0.5, 0]}]},
             {"type": "signal", "signals": [{"time": 4.5, "name": "LevelComplete"}]}]})";

// Scene objects are held by Ref and are tested for null before use, because a reload destroys
// them. The material is not a scene object, so it is shared with the renderer instead.
struct State {
  Engine::Ref<TQTools::CPIAnimationPlayer> player;
  Engine::Ref<Engine::TimelinePlayer> director;
  Engine::Ref<Engine::VideoPlayer> video;
  Engine::Ref<TQTools::CPIFTUE> hint;
  Engine::Ref<Engine::GameObject> levelComplete;
  Engine::Ref<Engine::Text> videoNotice;
  std::shared_ptr<Engine::Material> screenMaterial;
};
State& S() {
  static State s;
  return s;
}
// Kept outside State because Build replaces the State, which would set the count back to 0 on each
// reload.
int g_reloads = 0;

void Build();

/// Shows the video's picture on its quad once the video has one, or why there is none.
class VideoScreen : public Engine::Behaviour {
 public:
  void LateUpdate() override {
    // A video that is present implies a material, since Build stores screenMaterial before video;
    // that is why only the video is tested here.
    Engine::VideoPlayer* v = S().video.get();
    if (v && v->texture()) S().screenMaterial->SetTexture("_MainTex", v->texture());
    Engine::Text* notice = S().videoNotice.get();
    // The text is set only when it differs from the failure, so an unchanged notice is not set
    // again every frame.
    if (v && notice && notice->text() != v->failure()) notice->SetText(v->failure());
  }
};

/// Builds the scene again one frame after everything was destroyed.
class Rebuilder : public Engine::Behaviour {
 public:
  void Update() override {
    // The object removes itself so that one reload leads to one rebuild. Build is a free function
    // and uses nothing of this component.
    Engine::Destroy(gameObject());
    Build();
  }
};

void Reload() {
  ++g_reloads;
  // The Rebuilder has to be created after this loop; made earlier, it would be among the roots and
  // be destroyed with them.
  for (Engine::GameObject* go : Engine::SceneManager::GetActiveScene().GetRootGameObjects()) Engine::Destroy(go);
  Engine::Time::SetTimeScale(1.0f);
  Engine::GameObject::Create("Rebuilder")->AddComponent<Rebuilder>();
}

Engine::RectTransform* UiChild(const std::string& name, Engine::Transform* parent, Engine::Vector2 anchorMin,
                               Engine::Vector2 anchorMax) {
  auto* rt = static_cast<Engine::RectTransform*>(Engine::GameObject::CreateWith<Engine::RectTransform>(name, parent)->transform());
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetSizeDelta({0, 0});
  rt->SetAnchoredPosition({0, 0});
  return rt;
}

void BuildUi() {
  Engine::GameObject* canvas = Engine::GameObject::CreateWith<Engine::RectTransform>("CaptureCanvas");
  // Stays inactive until the whole tree is built and CPICanvas knows its level-complete screen;
  // the last line of this function activates it.
  canvas->SetActive(false);
  canvas->AddComponent<Engine::Canvas>();
  // Spans the whole canvas with a fully transparent image, so it takes input anywhere without
  // being seen. It is created first, so the hint, notice and panel lie over it.
  Engine::RectTransform* surface = UiChild("TouchSurface", canvas->transform(), {0, 0}, {1, 1});
  surface->gameObject()->AddComponent<Engine::Image>()->SetColor({0, 0, 0, 0});
  surface->gameObject()->AddComponent<TQGameplay::TouchArea>();

  Engine::RectTransform* hint = UiChild("Hint", canvas->transform(), {0.1f, 0.12f}, {0.9f, 0.2f});
  auto* hintText = hint->gameObject()->AddComponent<Engine::Text>();
  hintText->SetFontSize(28);
  hintText->SetColor(Engine::Color::white());
  hintText->SetAlignment(Engine::TextAnchor::MiddleCenter);
  hintText->SetText("Hold to play");
  S().hint = hint->gameObject()->AddComponent<TQTools::CPIFTUE>();

  Engine::RectTransform* notice = UiChild("VideoNotice", canvas->transform(), {0.05f, 0.24f}, {0.95f, 0.34f});
  auto* noticeText = notice->gameObject()->AddComponent<Engine::Text>();
  noticeText->SetFontSize(22);
  noticeText->SetColor({1.0f, 0.85f, 0.5f, 1});
  noticeText->SetAlignment(Engine::TextAnchor::MiddleCenter);
  S().videoNotice = noticeText;

  Engine::RectTransform* panel = UiChild("LevelComplete", canvas->transform(), {0.1f, 0.35f}, {0.9f, 0.65f});
  panel->gameObject()->AddComponent<Engine::Image>()->SetColor({0.1f, 0.3f, 0.5f, 0.9f});
  panel->gameObject()->AddComponent<Engine::CanvasGroup>();
  auto* screen = panel->gameObject()->AddComponent<TQTools::CPILevelCompleteScreen>();
  screen->m_reload = Reload;
  Engine::RectTransform* title = UiChild("LevelCompleteTitle", panel, {0, 0.55f}, {1, 1});
  auto* titleText = title->gameObject()->AddComponent<Engine::Text>();
  titleText->SetFontSize(34);
  titleText->SetColor(Engine::Color::white());
  titleText->SetAlignment(Engine::TextAnchor::MiddleCenter);
  titleText->SetText("Level complete");
  // These anchors are fractions of the panel, not of the canvas: 0.5 of the panel's 0.8 width is
  // 40% of the canvas, and 0.33 of its 0.3 height is about 10%.
  Engine::RectTransform* button = UiChild("ContinueButton", panel, {0.25f, 0.12f}, {0.75f, 0.45f});
  button->gameObject()->AddComponent<Engine::Image>()->SetColor({0.95f, 0.7f, 0.2f, 1});
  auto* pressed = button->gameObject()->AddComponent<Engine::Button>();
  pressed->onClick().AddListener(Engine::Delegate<void()>::FromCallable(screen, [screen] { screen->PressedContinue(); }));
  Engine::RectTransform* label = UiChild("ContinueLabel", button, {0, 0}, {1, 1});
  auto* labelText = label->gameObject()->AddComponent<Engine::Text>();
  labelText->SetFontSize(26);
  labelText->SetColor({0.1f, 0.1f, 0.1f, 1});
  labelText->SetAlignment(Engine::TextAnchor::MiddleCenter);
  labelText->SetText("Continue");
  S().levelComplete = panel->gameObject();
  canvas->AddComponent<TQTools::CPICanvas>()->m_levelCompleteScreen = panel->gameObject();
  canvas->SetActive(true);
}

void Build() {
  // Drops the handles of the previous scene first, so nothing stale remains if a part is not set
  // again.
  S() = State{};
  Engine::Time::SetTimeScale(1.0f);
  CreateCamera({0, 4, -9}, {0, 1, 0}, {0.09f, 0.09f, 0.12f, 1});
  Engine::GameObject* content = Engine::GameObject::Create("Content");
  // Content stays inactive until the animator has its controller, the director its asset and the
  // video its url, so all three start fully configured and together.
  content->SetActive(false);

  Engine::GameObject* bob = CreateShape("Bobbing", Shape::Cube, {0.9f, 0.5f, 0.3f, 1}, {-2.5f, 0.5f, 2});
  bob->transform()->SetParent(content->transform());
  auto* animator = bob->AddComponent<Engine::Animator>();
  animator->runtimeAnimatorController = std::make_shared<Engine::AnimatorControllerAsset>();
  animator->runtimeAnimatorController->controller = Engine::AnimatorController::FromJson(nlohmann::json::parse(BOB));

  CreateShape("Carried", Shape::Cube, {0.4f, 0.8f, 0.5f, 1}, {-3, 0.5f, 0}, 0.8f)->transform()->SetParent(content->transform());
  auto* director = Engine::GameObject::Create("Director", content->transform())->AddComponent<Engine::TimelinePlayer>();
  director->asset = std::make_shared<Engine::TimelineAsset>(Engine::TimelineAsset::FromJson(nlohmann::json::parse(TIMELINE)));
  director->onSignal.Add(Engine::Delegate<void(const std::string&)>::FromCallable(director, [](const std::string& name) {
    if (name == "LevelComplete") TQTools::CPICompletedEvent::SendLevelCompleteEvent();
  }));
  S().director = director;

  Engine::GameObject* screen = Engine::GameObject::Create("VideoScreen", content->transform());
  screen->transform()->SetPosition({1.3f, 1.7f, 2});
  // 2.4 by 1.35 gives the screen 16:9 proportions.
  screen->transform()->SetLocalScale({2.4f, 1.35f, 1});
  screen->AddComponent<Engine::MeshFilter>()->mesh = Engine::Primitives::CreateQuad();
  S().screenMaterial = std::make_shared<Engine::Material>(Engine::Shader::Find("Millrace/Sprite"), "VideoScreen");
  S().screenMaterial->SetColor("_Color", Engine::Color::white());
  S().screenMaterial->SetVector("_UVRect", {0, 0, 1, 1});
  // The renderer gets the same material instance that State holds, so the texture VideoScreen sets
  // on it shows on this quad. A copy here would leave the screen without a picture.
  screen->AddComponent<Engine::MeshRenderer>()->sharedMaterials.push_back(S().screenMaterial);
  auto* video = screen->AddComponent<Engine::VideoPlayer>();
  video->url = "capture_clip.y4m";
  video->isLooping = true;
  S().video = video;
  screen->AddComponent<VideoScreen>();
  content->SetActive(true);

  Engine::GameObject* holder = Engine::GameObject::Create("CapturePlayer");
  // Configured while inactive, as Content was, and activated only after Content, so the player
  // starts with its object list and ramp time in place.
  holder->SetActive(false);
  auto* player = holder->AddComponent<TQTools::CPIAnimationPlayer>();
  player->m_gameObjects.emplace_back(content);
  player->m_playStopTime = RAMP_SECONDS;
  holder->SetActive(true);
  S().player = player;
  BuildUi();
  // Text over the touch surface lets presses through to it.
  for (const char* name : {"Hint", "LevelCompleteTitle", "ContinueLabel"})
    if (Engine::GameObject* go = Engine::World::Get().Find(name))
      if (auto* text = go->GetComponent<Engine::Text>()) text->SetRaycastTarget(false);
}

void Figures(nlohmann::json& f) {
  const State& s = S();
  f["reloads"] = g_reloads;
  f["touching"] = TQGameplay::TouchArea::IsInputDown();
  TQTools::CPIAnimationPlayer* player = s.player.get();
  // Without a player, as between Reload and the next Build, only the reload count and the touch
  // state are reported.
  if (!player) return;
  f["speed"] = player->speed();
  f["timeScale"] = Engine::Time::timeScale();
  f["touchEnabled"] = player->enabledForInput();
  if (Engine::TimelinePlayer* d = s.director.get()) {
    f["timelineTime"] = d->time();
    f["timelinePlaying"] = d->isPlaying();
  }
  if (Engine::VideoPlayer* v = s.video.get()) {
    f["videoFrame"] = v->frame();
    f["videoPlaying"] = v->isPlaying();
  }
  // Gives what the hint last played while its object is active, and "hidden" once it is switched
  // off.
  if (TQTools::CPIFTUE* h = s.hint.get()) f["hint"] = h->gameObject()->activeSelf() ? h->lastPlayed() : "hidden";
  Engine::GameObject* lc = s.levelComplete.get();
  f["levelComplete"] = lc && lc->activeSelf();
}

}  // namespace

SampleInfo CaptureSample() {
  return {"capture", "hold to play an animation, a timeline and a video; let go and they slow to a stop", Build,
          Figures};
}

}  // namespace Millrace::Samples
