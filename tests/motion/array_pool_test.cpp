// Array helpers with bad indices and empty arrays, the component pool, and the followers.

#include <gtest/gtest.h>

#include <string>

#include "engine/input/input.h"
#include "engine/object/world.h"
#include "core/EditorAttributes.h"
#include "engine/object/type_registry.h"
#include "motion/ArrayExt.h"
#include "motion/FieldInfoExt.h"
#include "motion/ObjectExtensions.h"
#include "motion/Pool.h"
#include "motion/SmoothDamp.h"
#include "tests/support/engine_fixture.h"

namespace {

namespace ArrayExt = TQGameplay::ArrayExt;
using V = std::vector<int>;

// The helpers checked first leave their argument alone and return a new vector, which is why the
// same `a` can serve one call after another. Swap is the exception and works in place, so it comes
// after the check that the source is unchanged.
TEST(ArrayExtTest, NewArraysFromOldOnes) {
  V a{1, 2, 3};
  EXPECT_EQ(ArrayExt::Add(a, 4), (V{1, 2, 3, 4}));
  EXPECT_EQ(ArrayExt::AddRange(a, V{4, 5}), (V{1, 2, 3, 4, 5}));
  EXPECT_EQ(ArrayExt::IndexOf(a, 3), 2);
  EXPECT_EQ(ArrayExt::IndexOf(a, 9), -1);
  EXPECT_EQ(ArrayExt::Remove(a, 2), (V{1, 3}));
  EXPECT_EQ(ArrayExt::Remove(a, 9), a);
  // InsertAt takes no value: it opens a slot holding a default-constructed element, here 0 at
  // index 1.
  EXPECT_EQ(ArrayExt::InsertAt(a, 1), (V{1, 0, 2, 3}));
  // Index 99 is clamped to 2, the last valid index, and not to the size 3, so the new 0 lands in
  // front of the 3 instead of after it.
  EXPECT_EQ(ArrayExt::InsertAt(a, 99), (V{1, 2, 0, 3})) << "the end inserts before the last";
  EXPECT_EQ(ArrayExt::SubArray(a, 1, 99), (V{2, 3})) << "only the available tail";
  // The first occurrence of each value stays in its place, so the result follows the order of
  // first appearance and is not sorted.
  EXPECT_EQ(ArrayExt::RemoveDuplicates(V{3, 1, 3, 2, 1}), (V{3, 1, 2}));
  EXPECT_EQ(a, (V{1, 2, 3})) << "the source is untouched";
  // 99 is clamped to index 2, so the first and last elements change places.
  ArrayExt::Swap(a, 0, 99);
  EXPECT_EQ(a, (V{3, 2, 1})) << "indices clamped";
}

TEST(ArrayExtTest, BadIndicesAndEmptyArraysAreChecked) {
  V a{1, 2};
  EXPECT_THROW(ArrayExt::RemoveAt(a, 2), std::out_of_range);
  EXPECT_THROW(ArrayExt::RemoveAt(a, -1), std::out_of_range);
  EXPECT_THROW(ArrayExt::RemoveAt(V{}, 0), std::out_of_range);
  // A start of 3 lies beyond the size 2 and throws, while a start equal to the size is accepted
  // below and gives an empty result.
  EXPECT_THROW(ArrayExt::SubArray(a, 3, 1), std::out_of_range);
  EXPECT_EQ(ArrayExt::SubArray(a, 2, 5), V{});
  // With no last element to clamp to, any index inserts at 0, so an empty array becomes {0} and
  // does not throw.
  EXPECT_EQ(ArrayExt::InsertAt(V{}, 5), (V{0}));
  V empty;
  EXPECT_EQ(ArrayExt::Swap(empty, 0, 1), V{});
  EXPECT_EQ(ArrayExt::RemoveDuplicates(V{}), V{});
}

TEST(ArrayExtTest, RemoveDuplicatesWithoutAHash) {
  // P can be compared but has no std::hash, so this compiles only while RemoveDuplicates can
  // manage with operator== alone.
  struct P {
    int x;
    bool operator==(const P&) const = default;
  };
  auto out = ArrayExt::RemoveDuplicates(std::vector<P>{{1}, {2}, {1}});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].x, 2);
}

class PoolTest : public MillraceTest::EngineFixture {
 protected:
  void TearDown() override {
    Engine::World::Get().Reset();
    EngineFixture::TearDown();
  }
  using Pool = TQGameplay::Pool<Engine::Transform>;
  // Builds pool elements on demand: each call creates a new object under the given parent, which
  // may be null, and hands back its transform.
  static Pool::Factory Maker() {
    return [](Engine::Transform* parent) { return Engine::GameObject::Create("Bead", parent)->transform(); };
  }
};

// With growth off, the pool creates its two elements up front and returns null once both are out.
// Taking an element activates its object; returning it deactivates the object and puts it back
// under the home transform.
TEST_F(PoolTest, AFixedPoolHandsOutItsElementsThenNone) {
  Engine::GameObject* home = Engine::GameObject::Create("Home");
  Pool pool(false, Maker(), 2, home->transform());
  EXPECT_EQ(pool.idleCount(), 2u);
  Engine::Transform* a = pool.GetElement();
  Engine::Transform* b = pool.GetElement();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->gameObject()->activeSelf());
  EXPECT_EQ(a->gameObject()->name(), "Bead");
  EXPECT_EQ(pool.GetElement(), nullptr);
  a->SetPosition({3, 0, 0});
  pool.ReturnElement(a);
  EXPECT_FALSE(a->gameObject()->activeSelf());
  EXPECT_EQ(a->parent(), home->transform());
  EXPECT_EQ(a->position(), Engine::Vector3(3, 0, 0)) << "keeps its world position";
  // `b` is still out, so `a` is the only element the pool can give.
  EXPECT_EQ(pool.GetElement(), a) << "the returned one comes back";
}

TEST_F(PoolTest, AnElementReturnedTwiceIsHandedOutOnce) {
  Pool pool(false, Maker(), 1, nullptr);
  Engine::Transform* a = pool.GetElement();
  pool.ReturnElement(a);
  // The second return has to be ignored. If it were queued, idleCount would be 2 and two callers
  // could end up holding the same transform.
  pool.ReturnElement(a);
  EXPECT_EQ(pool.idleCount(), 1u);
  EXPECT_EQ(pool.GetElement(), a);
  EXPECT_EQ(pool.GetElement(), nullptr);
}

TEST_F(PoolTest, ADynamicPoolGrowsAndClearDestroysTheIdle) {
  Engine::GameObject* parent = Engine::GameObject::Create("Elsewhere");
  // The pool starts empty with growth on, so both elements below are made by GetElement itself.
  Pool pool(true, Maker(), 0, nullptr);
  Engine::Transform* a = pool.GetElement(parent->transform(), false);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->parent(), parent->transform());
  // A Ref is kept instead of a raw pointer because it can still be tested after its object is
  // destroyed, when it converts to false.
  Engine::Ref<Engine::GameObject> b = pool.GetElement()->gameObject();
  pool.ReturnElement(b->transform());
  pool.Clear();
  // A frame passes before the check, so destruction that is put off until the end of the frame
  // also counts.
  Step();
  EXPECT_FALSE(b) << "the idle element is destroyed";
  EXPECT_TRUE(Engine::Ref<Engine::Transform>(a)) << "the one handed out stays";
  EXPECT_EQ(pool.idleCount(), 0u);
}

// After the destruction one live and one dead element are idle. GetElement must pass over the dead
// one, return the other, and then return null, since a fixed pool makes no replacement.
TEST_F(PoolTest, AnIdleElementDestroyedElsewhereIsSkipped) {
  Pool pool(false, Maker(), 2, nullptr);
  Engine::Transform* first = pool.GetElement();
  pool.ReturnElement(first);
  Engine::DestroyImmediate(first->gameObject());
  Engine::Transform* next = pool.GetElement();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(pool.GetElement(), nullptr);
}

// Carries no data: only its place in the hierarchy matters to the search.
struct Marker : Engine::Behaviour {};

// Markers are added from the root downwards, so each new one is nearer to the leaf than the last
// and must take over as the result.
TEST_F(PoolTest, GetComponentInSelfOrFirstParentClimbs) {
  Engine::GameObject* root = Engine::GameObject::Create("Root");
  Engine::GameObject* mid = Engine::GameObject::Create("Mid", root->transform());
  Engine::GameObject* leaf = Engine::GameObject::Create("Leaf", mid->transform());
  EXPECT_EQ(TQGameplay::GetComponentInSelfOrFirstParent<Marker>(leaf), nullptr) << "none anywhere up the line";
  auto* top = root->AddComponent<Marker>();
  EXPECT_EQ(TQGameplay::GetComponentInSelfOrFirstParent<Marker>(leaf), top) << "two levels up";
  auto* nearer = mid->AddComponent<Marker>();
  EXPECT_EQ(TQGameplay::GetComponentInSelfOrFirstParent<Marker>(leaf), nearer) << "the nearest ancestor wins";
  auto* own = leaf->AddComponent<Marker>();
  EXPECT_EQ(TQGameplay::GetComponentInSelfOrFirstParent<Marker>(leaf), own) << "its own comes first";
  EXPECT_EQ(TQGameplay::GetComponentInSelfOrFirstParent<Marker>(nullptr), nullptr);
}

struct Marked : Engine::Behaviour {
  std::string m_layer;
  std::string m_plain;
  // Attribute applies to the field named by the latest Field call, so the order of the chain
  // matters: all three belong to m_layer and m_plain has none.
  static void Reflect(Engine::TypeBuilder<Marked>& t) {
    t.Field("m_layer", &Marked::m_layer)
        .Attribute(TextLookupAttribute("menu_", true))
        .Attribute(SortingLayerAttribute("UI"))
        .Attribute(SortingLayerAttribute("Second"));
    t.Field("m_plain", &Marked::m_plain);
  }
};
// Adds no fields of its own, so m_layer can be found through it only by way of the base type.
struct MarkedChild : Marked {};

TEST(FieldInfoExtTest, FieldsGiveBackTheFirstAttributeOfAKindInheritedOnesIncluded) {
  using TQGameplay::FieldInfoExt::GetCustomAttribute;
  auto& registry = Engine::TypeRegistry::Get();
  registry.Component<Marked>("FieldInfoExtMarked");
  // The second type argument names the base, which is the link FindField follows from the child to
  // m_layer.
  registry.Component<MarkedChild, Marked>("FieldInfoExtMarkedChild");
  const Engine::FieldInfo* layer = registry.Find("FieldInfoExtMarkedChild")->FindField("m_layer");
  ASSERT_NE(layer, nullptr);
  const auto* sorting = GetCustomAttribute<SortingLayerAttribute>(*layer);
  ASSERT_NE(sorting, nullptr) << "declared on the base type";
  EXPECT_EQ(sorting->m_layerName, "UI") << "the first of its kind";
  const auto* lookup = GetCustomAttribute<TextLookupAttribute>(*layer);
  ASSERT_NE(lookup, nullptr);
  EXPECT_EQ(lookup->filter, "menu_");
  EXPECT_EQ(GetCustomAttribute<AutohookAttribute>(*layer), nullptr);
  // A field without attributes gives null, not the attributes of the field declared before it.
  EXPECT_EQ(GetCustomAttribute<SortingLayerAttribute>(*registry.Find("FieldInfoExtMarked")->FindField("m_plain")), nullptr);
  // A new builder has had no Field call, so there is nothing for the attribute to attach to.
  Engine::TypeInfo scratch;
  Engine::TypeBuilder<Marked> builder(scratch);
  EXPECT_THROW(builder.Attribute(AutohookAttribute{}), std::logic_error) << "an attribute needs a field before it";
}

TEST_F(PoolTest, FollowersUseTheScaledFrameTime) {
  TQGameplay::SmoothDampFloat f(0.0f, 0.2f);
  TQGameplay::SmoothDampVector3 v({0, 0, 0}, 0.2f);
  // From 350 to 20 the short way is up by 30 degrees. The follower does not wrap its value, so it
  // settles near 380 and not near 20.
  TQGameplay::SmoothDampAngle a(350.0f, 0.2f);
  float last = 0, angle = 350;
  for (int i = 0; i < 60; ++i) {
    Step();
    last = f.SmoothDamp(1.0f);
    v.SmoothDamp({0, 2, 0});
    angle = a.SmoothDamp(20.0f);
  }
  EXPECT_NEAR(last, 1.0f, 0.01f);
  EXPECT_EQ(f.CurrentValue(), last);
  EXPECT_NEAR(v.CurrentValue().y, 2.0f, 0.02f);
  EXPECT_NEAR(angle, 380.0f, 0.5f) << "turned up through 360";
  Engine::Time::SetTimeScale(0.0f);
  // The new scale needs a frame to take effect. That frame has zero length, so a target of 5 does
  // not move the value.
  Step();
  EXPECT_EQ(f.SmoothDamp(5.0f), last) << "a paused clock holds the value";
  Engine::Time::SetTimeScale(1.0f);
}

}  // namespace

namespace {

class PointerUnitsTest : public MillraceTest::EngineFixture {
 protected:
  void TearDown() override {
    // The density is static state that outlasts a test, so the 0 set below must not reach the next
    // one.
    Engine::Screen::SetDpi(96.0f);
    EngineFixture::TearDown();
  }
};

TEST_F(PointerUnitsTest, ScaledPointerUsesTheWidthForBothAxesAndADefaultDensity) {
  Engine::Screen::SetSize(434, 868);
  // A density of 0 counts as unknown and is replaced by 217. The pointer at (217, 434) is then
  // divided by 2 pixels a unit, which gives (108.5, 217).
  Engine::Screen::SetDpi(0.0f);
  Engine::Input::FeedPointerPosition({217, 434});
  Step();
  TQGameplay::ControlUtils::Configure();
  Engine::Vector3 p = TQGameplay::ControlUtils::GetScaledMousePos();
  EXPECT_NEAR(p.x, 108.5f, 1e-3f) << "434 / 217 dpi = 2 pixels a unit";
  EXPECT_NEAR(p.y, 217.0f, 1e-3f);
  Engine::Vector3 u = TQGameplay::InputExtension::unescaledMousePosition();
  EXPECT_NEAR(u.x, 0.5f, 1e-6f);
  // 434 / 434 = 1. Dividing by the height of 868 would give 0.5, so the tall screen shows which
  // side is used.
  EXPECT_NEAR(u.y, 1.0f, 1e-6f) << "both divided by the width";
}

}  // namespace
