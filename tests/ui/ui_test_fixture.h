#pragma once
// A running hub with the screen stack's root canvas (a root canvas scaled from 1080 x 1920,
// with a nested safe-area canvas that is the hub's pop-up canvas), recording audio and haptics
// managers, and pointer (tests/support/ui_input.h) and key helpers.

#include <string>
#include <vector>

#include "core/CoreTypes.h"
#include "engine/anim_components/animator.h"
#include "engine/input/input.h"
#include "engine/object/type_registry.h"
#include "engine/scene/prefab.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"
#include "tests/core/core_fixture.h"
#include "tests/support/recording_audio.h"
#include "tests/support/ui_input.h"
#include "ui/PopUpBase.h"
#include "ui/ScreenManager.h"
#include "ui/TarquelCanvas.h"
#include "ui/TouchArea.h"
#include "ui/UserInterfaceTypes.h"

namespace MillraceTest {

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
  RecordingAudio audio;
  RecordingHaptics haptics;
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
