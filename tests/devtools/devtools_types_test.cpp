// The developer tools' components can be placed in scene files with their settings.

#include <gtest/gtest.h>

#include "devtools/capture/CPIAnimationPlayer.h"
#include "devtools/capture/CaptureTypes.h"
#include "devtools/debugdraw/Billboard.h"
#include "devtools/debugdraw/ColliderRenderer.h"
#include "devtools/debugdraw/DebugDrawTypes.h"
#include "devtools/debugdraw/KillMePlease.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/object/sprite.h"
#include "engine/object/type_registry.h"
#include "engine/scene/prefab.h"
#include "engine/video/video_player.h"
#include "tests/support/engine_fixture.h"

namespace {

// Loads a prefab from JSON text and checks that each component's settings arrive in its fields.
// SetUp registers the engine's types and the tools' two groups, because the loader can only make a
// component whose "type" is known to the registry. The test then goes the whole way from text to
// prefab to live object and reads the fields there.
class DevtoolsTypes : public MillraceTest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Engine::RegisterEngineObjectTypes(Engine::TypeRegistry::Get());
    TQTools::RegisterDebugDrawTypes(Engine::TypeRegistry::Get());
    TQTools::RegisterCaptureTypes(Engine::TypeRegistry::Get());
  }
};

TEST_F(DevtoolsTypes, ComponentsAreReadWithTheirSettings) {
  auto prefab = Engine::Prefab::FromJson(Engine::Json::parse(R"({"type": "Prefab", "root": {"name": "Tools",
      "components": [
        {"type": "ColliderRenderer", "m_layers": 6, "m_color": [1, 0, 0, 0.5]},
        {"type": "Billboard", "m_useHandleSize": true, "m_handleSizeScale": 2},
        {"type": "KillMePlease", "m_onAwake": false, "m_killTime": 3},
        {"type": "NavMeshStatic", "area": 4},
        {"type": "VideoPlayer", "url": "capture_clip.y4m", "isLooping": true},
        {"type": "CPIAnimationPlayer", "m_playStopTime": 0.75}]}})"), "tools.json");
  // No frame is stepped afterwards, so the fields are checked as loaded, before any per-frame work
  // or the 3 s kill time could matter.
  Engine::GameObject* go = Engine::Instantiate(*prefab);
  // Stops the test here, since the checks below go through this pointer.
  ASSERT_NE(go, nullptr);
  auto* colliders = go->GetComponent<TQTools::ColliderRenderer>();
  ASSERT_NE(colliders, nullptr);
  EXPECT_EQ(colliders->m_layers, 6);
  // 0.5, like 0.75 below, is exact in binary, so it can be compared without a tolerance.
  EXPECT_EQ(colliders->m_color.a, 0.5f);
  EXPECT_EQ(go->GetComponent<TQTools::Billboard>()->m_handleSizeScale, 2.0f);
  EXPECT_FALSE(go->GetComponent<TQTools::KillMePlease>()->m_onAwake);
  EXPECT_EQ(go->GetComponent<Engine::NavMeshStatic>()->area, 4);
  EXPECT_TRUE(go->GetComponent<Engine::VideoPlayer>()->isLooping);
  EXPECT_EQ(go->GetComponent<TQTools::CPIAnimationPlayer>()->m_playStopTime, 0.75f);
}

}  // namespace
