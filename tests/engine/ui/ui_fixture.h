/*
 * Brings the engine to the same state before each test: types registered, a 540 x 960 screen, an
 * event system without leftover pointer state and the UI system installed. The builders then
 * create a canvas first and elements below it, each returning the component a test is most likely
 * to configure. Expected coordinates throughout the tests depend on that screen size, so changing
 * it here invalidates them.
 */
#pragma once
// A running engine with the UI pass installed, element builders and the pointer helpers of
// tests/support/ui_input.h.

#include <string>

#include "engine/input/input.h"
#include "engine/object/sprite.h"
#include "engine/object/type_registry.h"
#include "engine/object/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/ui_input.h"

namespace MillraceTest {

// Derived fixtures that override SetUp must call this one before building elements, since the
// builders need the registered types and the screen size.
class UiFixture : public PointerInput<EngineFixture> {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Registration comes right after the engine starts, before a test can load a template that
    // names these types.
    Engine::RegisterEngineObjectTypes(Engine::TypeRegistry::Get());
    Engine::RegisterUiTypes(Engine::TypeRegistry::Get());
    Engine::Screen::SetSize(540, 960);
    Engine::Screen::SetSafeArea({});
    // The event system is reached through a static accessor and can carry state over from an
    // earlier test, so it is reset both here and in TearDown.
    Engine::EventSystem::current()->Reset();
    Engine::UiSystem::Install();
  }
  void TearDown() override {
    // Objects go first, while the engine is still running. The base fixture is torn down last, the
    // reverse of SetUp.
    Engine::World::Get().Reset();
    Engine::EventSystem::current()->Reset();
    EngineFixture::TearDown();
  }

  /// A root canvas covering the screen, scaled from a reference resolution when given.
  Engine::Canvas* MakeCanvas(const std::string& name = "Canvas", Engine::Vector2 referenceResolution = {}) {
    Engine::GameObject* go = Engine::GameObject::CreateWith<Engine::RectTransform>(name);
    auto* canvas = go->AddComponent<Engine::Canvas>();
    // Only x decides whether a scaler is added, so the default of {} leaves the canvas at one unit
    // per pixel. A reference of 540 x 960 on a 1080 x 1920 screen gives a factor of 2.
    if (referenceResolution.x > 0) {
      auto* scaler = go->AddComponent<Engine::CanvasScaler>();
      scaler->SetUiScaleMode(Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
      scaler->SetReferenceResolution(referenceResolution);
    }
    // Gives the canvas its size and scale before it is returned, so children created next can be
    // measured without another update.
    Engine::Canvas::ForceUpdateCanvases();
    return canvas;
  }
  /// A child rectangle anchored at its parent's centre.
  static Engine::RectTransform* MakeRect(const std::string& name, Engine::Transform* parent, Engine::Vector2 position,
                                         Engine::Vector2 size) {
    // The static cast is valid because CreateWith was asked for a RectTransform as the object's
    // transform. Anchors and pivot keep their centred defaults, so position is the offset between
    // the two centres.
    auto* rt = static_cast<Engine::RectTransform*>(Engine::GameObject::CreateWith<Engine::RectTransform>(name, parent)->transform());
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
  }
  static Engine::Image* MakeImage(const std::string& name, Engine::Transform* parent, Engine::Vector2 position,
                                  Engine::Vector2 size, Engine::Color color = Engine::Color::white()) {
    Engine::RectTransform* rt = MakeRect(name, parent, position, size);
    auto* img = rt->gameObject()->AddComponent<Engine::Image>();
    img->SetColor(color);
    return img;
  }
  static Engine::Button* MakeButton(const std::string& name, Engine::Transform* parent, Engine::Vector2 position,
                                    Engine::Vector2 size) {
    Engine::Image* img = MakeImage(name, parent, position, size);
    // The button goes on the image's own object, so both share one rectangle. The image can be
    // reached again through the button's game object.
    return img->gameObject()->AddComponent<Engine::Button>();
  }

  /// Screen pixel of a canvas point given relative to the screen centre (canvas scale 1).
  static Engine::Vector2 Centre(Engine::Vector2 offset = {}) {
    // On the default screen an offset of (0, 300) gives (270, 780). The offset is added as raw
    // pixels, so on a scaled canvas the caller has to multiply it by the scale factor first.
    return {static_cast<float>(Engine::Screen::width()) * 0.5f + offset.x, static_cast<float>(Engine::Screen::height()) * 0.5f + offset.y};
  }
};

}  // namespace MillraceTest
