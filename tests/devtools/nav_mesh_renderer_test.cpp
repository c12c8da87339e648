// The navigation mesh renderer: one sub-mesh per area of the built mesh, drawn every frame in
// its area's colour, made again after a rebuild.

#include <gtest/gtest.h>

#include "devtools/debugdraw/DebugDrawTypes.h"
#include "devtools/debugdraw/NavMeshRenderer.h"
#include "engine/object/type_registry.h"
#include "engine/render/render_types.h"
#include "engine/scene/prefab.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/object/game_object.h"
#include "engine/render/immediate_draw.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/engine_fixture.h"

namespace {

using TQTools::NavMeshRenderer;

// Two squares, 5 wide and 4 deep, that meet at x = 0 and share vertices 1 and 2. There are four
// triangles, all wound the same way, and one area per triangle, so the first two entries belong to
// the left square and the last two to the right.
Engine::NavMeshTriangles TwoSquares(int leftArea, int rightArea) {
  Engine::NavMeshTriangles g;
  g.vertices = {{-5, 0, -2}, {0, 0, -2}, {0, 0, 2}, {-5, 0, 2}, {5, 0, -2}, {5, 0, 2}};
  g.indices = {0, 2, 1, 0, 3, 2, 1, 5, 4, 1, 2, 5};
  g.areas = {leftArea, leftArea, rightArea, rightArea};
  return g;
}

class NavMeshRendererTest : public MillraceTest::EngineFixture {
 protected:
  // The mesh and the list of draws belong to the engine and not to a test, so both are emptied
  // before each one.
  void SetUp() override {
    EngineFixture::SetUp();
    Engine::NavMesh::Clear();
    Engine::ImmediateDraw::Clear();
  }
  void TearDown() override {
    Engine::NavMesh::Clear();
    EngineFixture::TearDown();
  }
};

TEST_F(NavMeshRendererTest, DrawsEachAreaInItsColourAndFollowsRebuilds) {
  // Built before the renderer is added, so the component has to pick up a mesh that already
  // exists; the checks below run without a frame in between.
  ASSERT_TRUE(Engine::NavMesh::Build(TwoSquares(0, 33)));
  Engine::GameObject* go = Engine::GameObject::Create("NavMeshView");
  go->SetLayer(4);
  auto* r = go->AddComponent<NavMeshRenderer>();
  ASSERT_NE(r->NavMesh(), nullptr);
  EXPECT_EQ(r->NavMesh()->name(), "NavMesh");
  EXPECT_EQ(go->GetComponent<Engine::MeshFilter>()->mesh, r->NavMesh());
  EXPECT_EQ(r->SharedMaterial(), NavMeshRenderer::DefaultMaterial());
  EXPECT_EQ(r->SharedMaterial()->name(), "NavMeshRenderer Default");
  // Position in the map is the sub-mesh, the value is its area: two areas, two sub-meshes.
  ASSERT_EQ(r->SubMeshIndexAreaMap().size(), 2u);
  EXPECT_EQ(r->NavMesh()->subMeshCount(), 2);

  (*r)[1] = {1, 0, 1, 1};  // area 33 shares slot 1
  Step();
  const auto& draws = Engine::ImmediateDraw::ThisFrame();
  ASSERT_EQ(draws.size(), 2u);
  for (const auto& d : draws) {
    EXPECT_EQ(d.settings.layer, 4);
    // The area is looked up through the map, so the check does not depend on the order of the
    // draws. There are 32 colour slots, and area 33 wraps round to 33 - 32 = 1.
    const int area = r->SubMeshIndexAreaMap()[static_cast<size_t>(d.settings.submesh)];
    const Engine::Color want = area == 0 ? Engine::Color{0, 0.75f, 1, 0.5f} : Engine::Color{1, 0, 1, 1};
    // Green tells the two apart, 0.75 for area 0 and 0 for area 33.
    EXPECT_FLOAT_EQ(d.settings.color->g, want.g) << "area " << area;
    EXPECT_FLOAT_EQ(d.settings.color->b, want.b) << "area " << area;
  }

  // With both squares in area 2 the four triangles fall into a single sub-mesh, and the renderer
  // must notice the rebuild by itself on the next frame.
  ASSERT_TRUE(Engine::NavMesh::Build(TwoSquares(2, 2)));
  Step();
  EXPECT_EQ(r->SubMeshIndexAreaMap(), (std::vector<int32_t>{2}));
  EXPECT_EQ(Engine::ImmediateDraw::ThisFrame().size(), 1u);

  // The rebuild happens while the renderer is off, and the map is checked with no Step after
  // enabling, so the new mesh must be made at that moment.
  r->SetEnabled(false);
  ASSERT_TRUE(Engine::NavMesh::Build(TwoSquares(0, 5)));
  r->SetEnabled(true);  // made again on enabling
  EXPECT_EQ(r->SubMeshIndexAreaMap().size(), 2u);
  // Slot 1 was overwritten with a blue of 1 above; the reset brings back its default.
  r->ResetColors();
  EXPECT_FLOAT_EQ((*r)[1].b, 189 / 255.0f);
}

TEST_F(NavMeshRendererTest, MaterialAndColoursComeFromData) {
  // The prefab names its component and fields as text, so their types must be registered before it
  // is loaded.
  Engine::RegisterRenderTypes(Engine::TypeRegistry::Get());
  TQTools::RegisterDebugDrawTypes(Engine::TypeRegistry::Get());
  auto load = [](const nlohmann::json& colors) {
    nlohmann::json doc = {{"type", "Prefab"},
                          {"root", {{"name", "NavMeshView"},
                                    {"components", {{{"type", "NavMeshRenderer"}, {"m_material", "Materials/Wheel"}, {"m_colors", colors}}}}}}};
    return Engine::Prefab::FromJson(doc, "test/NavMeshView.json");
  };
  nlohmann::json colors = nlohmann::json::array();
  // Each slot gets its own blue, i / 100, so a shifted or mixed-up list would show: slot 5 must
  // read 0.05.
  for (int i = 0; i < TQTools::NavMeshColors::COLOR_COUNT; ++i) colors.push_back({0.0f, 0.0f, i / 100.0f, 1.0f});
  Engine::GameObject* go = Engine::Instantiate(*load(colors));
  ASSERT_NE(go, nullptr);
  auto* r = go->GetComponent<NavMeshRenderer>();
  ASSERT_NE(r->SharedMaterial(), nullptr);
  EXPECT_TRUE(r->SharedMaterial()->name().ends_with("Materials/Wheel.json"));
  EXPECT_FLOAT_EQ((*r)[5].b, 0.05f);

  // One colour fewer leaves 31. The list must be refused as a whole, with a message that names
  // both the field and the count it needs.
  colors.erase(colors.begin());
  try {
    load(colors)->Check();
    // Reached only if Check did not throw.
    ADD_FAILURE() << "31 colours were taken";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("m_colors"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("exactly 32"), std::string::npos) << e.what();
  }
}

}  // namespace
