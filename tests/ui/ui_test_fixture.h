#pragma once
// A running hub with the screen stack's root canvas (a root canvas scaled from 1080 x 1920,
// with a nested safe-area canvas that is the hub's pop-up canvas), fake audio and haptics
// managers, and pointer (tests/support/ui_input.h) and key helpers.

#include <string>
#include <vector>

#include "audio/base/AudioSoundList.h"
#include "core/CoreTypes.h"
#include "engine/anim_components/animator.h"
#include "engine/input/input.h"
#include "engine/scene/prefab.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"
#include "tests/core/core_fixture.h"
#include "tests/support/ui_input.h"
#include "ui/PopUpBase.h"
#include "ui/ScreenManager.h"
#include "ui/TarquelCanvas.h"
#include "ui/TouchArea.h"
#include "ui/UserInterfaceTypes.h"

namespace MillraceTest {

/// Records what the UI asks of the audio manager.
class FakeAudio : public TQCore::AudioAccess {
 public:
  struct Played {
    std::string clip;  // the sound list entry's name
    int channel;
    bool force;
  };
  TQAudio::AudioSoundList sounds;
  std::vector<Played> played;
  bool music = true, sfx = true;
  int switchWrites = 0;

  std::string NameOf(const TQAudio::AudioClipReference& c) const {
    if (&c == &sounds.ButtonPositive) return "ButtonPositive";
    if (&c == &sounds.ButtonNegative) return "ButtonNegative";
    return "other";
  }
  std::vector<std::string> Clips() const {
    std::vector<std::string> out;
    for (const auto& p : played) out.push_back(p.clip);
    return out;
  }

  void Play(const TQAudio::AudioClipReference& clipRef, int channel, uint64_t, bool force, bool, Callback, float) override {
    played.push_back({NameOf(clipRef), channel, force});
  }
  void PlayOneShot(const TQAudio::AudioClipReference& clip, int channel, float, float) override {
    played.push_back({NameOf(clip), channel, false});
  }
  void PlayClipAtPoint(const TQAudio::AudioClipReference&, Engine::Vector3) override {}
  void Stop(int) override {}
  void SetLooping(int, bool) override {}
  Engine::Component* GetChannel(int) override { return nullptr; }
  Engine::AudioSource GetAudioSourceForChannel(int) override { return {}; }
  void SetChannelVolume(int, float) override {}
  void SetChannelVolumeInTime(int, float, float) override {}
  void PauseChannel(int, float) override {}
  void UnpauseChannel(int, float) override {}
  bool MusicEnabled() const override { return music; }
  void SetMusicEnabled(bool e) override {
    music = e;
    ++switchWrites;
  }
  bool SFXEnabled() const override { return sfx; }
  void SetSFXEnabled(bool e) override {
    sfx = e;
    ++switchWrites;
  }
  const TQAudio::AudioSoundList* AudioSoundList() const override { return &sounds; }
  void HandleAdStartedShow() override {}
  void HandleAdShown(const std::string&) override {}
  void HandleAdFailedShow() override {}
};

class FakeHaptics : public TQCore::HapticsAccess {
 public:
  bool supported = true, enabled = true;
  int sets = 0;
  void Trigger(HapticType) override {}
  void TriggerBurst(int, float, HapticType, bool, Callback onComplete) override {
    if (onComplete) onComplete();
  }
  bool GetSupported() const override { return supported; }
  bool GetEnabled() const override { return enabled; }
  void SetEnabled(bool e) override {
    enabled = e;
    ++sets;
  }
};

constexpr const char* ROOT_CANVAS_TEMPLATE = R"({"type": "Prefab", "root": {
  "name": "Canvas", "transform": {"type": "RectTransform"},
  "components": [{"type": "Canvas"},
                 {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920],
                  "matchWidthOrHeight": 0.5}],
  "children": [{"name": "SafeArea", "id": "safe",
                "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                "components": [{"type": "Canvas"},
                               {"type": "TarquelCanvas", "m_canvas": {"ref": "safe"}, "m_overrideCanvas": true,
                                "m_useTopSafeArea": true, "m_useBottomSafeArea": true}]}]}})";

class UiGameFixture : public PointerInput<CoreFixture> {
 protected:
  FakeAudio audio;
  FakeHaptics haptics;
  Engine::GameObject* rootCanvas = nullptr;
  Engine::Canvas* safeCanvas = nullptr;
  /// Frames per second of the simulated clock; a derived fixture sets it before SetUp.
  double fps = 60.0;

  void SetUp() override {
    CoreFixture::SetUp();
    UseFrameRate(fps);
    auto& r = Engine::TypeRegistry::Get();
    Engine::RegisterEngineObjectTypes(r);
    Engine::RegisterUiTypes(r);
    Engine::RegisterAnimTypes(r);
    TQCore::RegisterCoreTypes(r);
    TQUserInterface::RegisterUserInterfaceTypes(r);
    Engine::Screen::SetSize(540, 960);
    Engine::Screen::SetSafeArea({});
    Engine::EventSystem::current()->Reset();
    Engine::UiSystem::Install();
    TQCore::UI::PopUpBase::ResetCount();
    TQGameplay::TouchArea::ResetPressed();
    Ostrum::Instance()->SetAudio(&audio);
    Ostrum::Instance()->SetHaptics(&haptics);
    rootCanvas = Build(ROOT_CANVAS_TEMPLATE, nullptr);
    safeCanvas = rootCanvas->transform()->Find("SafeArea")->gameObject()->GetComponent<Engine::Canvas>();
    TQUserInterface::ScreenManager::Instance()->SetRootCanvas(safeCanvas);
    Step();  // the canvas starts: the hub's pop-up canvas is set
  }
  void TearDown() override {
    Engine::World::Get().Reset();
    Engine::EventSystem::current()->Reset();
    TQCore::UI::PopUpBase::ResetCount();
    CoreFixture::TearDown();
  }

  /// Instantiates a template given as JSON text.
  static Engine::GameObject* Build(const std::string& json, Engine::Transform* parent, const std::string& file = "test.json") {
    auto prefab = Engine::Prefab::FromJson(Engine::Json::parse(json), file);
    return Engine::Instantiate(*prefab, parent);
  }
  static std::shared_ptr<Engine::Prefab> Template(const std::string& json, const std::string& file = "test.json") {
    return Engine::Prefab::FromJson(Engine::Json::parse(json), file);
  }

  void BackKey() {
    Engine::Input::FeedKey(Engine::KeyCode::Escape, true);
    Step();
    Engine::Input::FeedKey(Engine::KeyCode::Escape, false);
    Step();
  }
};

}  // namespace MillraceTest
