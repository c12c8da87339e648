// Edge markers for world objects on a 1000 x 500 screen seen by a camera at z = -10: when
// they show, where they sit, which way they turn, when they call back, and what happens to
// ids, destroyed targets, points behind the camera and over-wide edge buffers.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/random.h"
#include "engine/object/sprite.h"
#include "engine/object/type_registry.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_types.h"
#include "tests/support/engine_fixture.h"
#include "ui/CanvasPositioningExtensions.h"
#include "ui/OnScreenIndicators.h"
#include "ui/UIFollowWorldSpaceObject.h"

namespace {

using Engine::Vector3;
using TQUserInterface::OnScreenIndicators;

// Every test gets a main camera ten units in front of the origin, a canvas and a marker model.
// MakeIndicators and Target build the rest, and Marker reads back the marker made for an entry.
// Markers are placed only while frames run, so each check of one follows a Step.
class IndicatorsTest : public MillraceTest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Engine::RegisterEngineObjectTypes(Engine::TypeRegistry::Get());
    Engine::RegisterUiTypes(Engine::TypeRegistry::Get());
    // Screen and canvas share one size, so a canvas unit is a pixel and the expected positions can
    // be worked out by hand: 1000 / 2 less a buffer of 50 gives the 450 used below.
    Engine::Screen::SetSize(1000, 500);
    Engine::GameObject* cam = Engine::GameObject::Create("Cam");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 0, -10});
    camera = cam->AddComponent<Engine::Camera>();
    Engine::GameObject* canvasObject = Engine::GameObject::CreateWith<Engine::RectTransform>("Canvas");
    canvas = canvasObject->AddComponent<Engine::Canvas>();
    auto* rt = static_cast<Engine::RectTransform*>(canvasObject->transform());
    // With both anchors on one corner the rect takes its size from the size delta alone, whatever
    // the parent's size is.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetSizeDelta({1000, 500});
    model = Engine::Prefab::FromJson({{"type", "Prefab"}, {"root", {{"name", "Marker"}, {"transform", {{"type", "RectTransform"}}}}}},
                                     "test-marker");
    ASSERT_TRUE(model);
  }
  // The screen size is static state that outlives the fixture, so the portrait size the UI tests
  // run at is put back.
  void TearDown() override {
    Engine::Screen::SetSize(540, 960);
    EngineFixture::TearDown();
  }

  // Builds an indicator set under the canvas. The object is switched off while the component is
  // added, so the model and whatever configure changes are in place before the set first becomes
  // active.
  OnScreenIndicators* MakeIndicators(const std::function<void(OnScreenIndicators&)>& configure = {}) {
    Engine::GameObject* go = Engine::GameObject::CreateWith<Engine::RectTransform>("Indicators", canvas->transform());
    go->SetActive(false);
    auto* ind = go->AddComponent<OnScreenIndicators>();
    ind->m_indicatorModel = model;
    if (configure) configure(*ind);
    go->SetActive(true);
    return ind;
  }
  Engine::GameObject* Target(Vector3 at, const std::string& name = "Target") {
    Engine::GameObject* go = Engine::GameObject::Create(name);
    go->transform()->SetPosition(at);
    return go;
  }
  // The index is the entry's current position in the list, not the id AddTarget returned, and it
  // shifts when an earlier entry is removed.
  static Engine::GameObject* Marker(OnScreenIndicators* ind, size_t i) { return ind->TargetData().at(i).indicator.get(); }

  Engine::Camera* camera = nullptr;
  Engine::Canvas* canvas = nullptr;
  std::shared_ptr<Engine::Prefab> model;
};

// ON_SCREEN lies on the view axis, ten units ahead of the camera, and so projects to the middle of
// the screen. The other two are a hundred units aside at that same depth, ten times as far
// sideways as ahead, well outside the view.
const Vector3 ON_SCREEN{0, 0, 0};
const Vector3 FAR_LEFT{-100, 0, 0};
const Vector3 FAR_RIGHT{100, 0, 0};

TEST_F(IndicatorsTest, MarkersShowOffScreenOnlyOrWithClearOnExitOnlyUntilTheTargetLeaves) {
  OnScreenIndicators* plain = MakeIndicators();
  Engine::GameObject* a = Target(ON_SCREEN);
  plain->AddTarget(a);
  Step();
  EXPECT_FALSE(Marker(plain, 0)->activeSelf()) << "on screen: hidden";
  a->transform()->SetPosition(FAR_LEFT);
  Step();
  EXPECT_TRUE(Marker(plain, 0)->activeSelf()) << "off screen: shown";
  a->transform()->SetPosition(ON_SCREEN);
  Step();
  EXPECT_FALSE(Marker(plain, 0)->activeSelf());

  OnScreenIndicators* clearing = MakeIndicators([](OnScreenIndicators& i) { i.m_clearOnScreenExit = true; });
  Engine::GameObject* b = Target(FAR_RIGHT);
  clearing->AddTarget(b);
  Step();
  EXPECT_TRUE(Marker(clearing, 0)->activeSelf()) << "never seen yet: shown";
  b->transform()->SetPosition(ON_SCREEN);
  Step();
  EXPECT_TRUE(Marker(clearing, 0)->activeSelf()) << "on screen: shown over it";
  b->transform()->SetPosition(FAR_RIGHT);
  // The entry itself stays in the list after its target has left: Marker still reads position 0
  // here and finds the marker switched off, not removed.
  Step(3);
  EXPECT_FALSE(Marker(clearing, 0)->activeSelf()) << "gone for good after it left";
}

TEST_F(IndicatorsTest, AForcedMarkerShowsOnScreenAndScalesWithItsDistanceFromTheCentre) {
  OnScreenIndicators* ind = MakeIndicators([](OnScreenIndicators& i) { i.m_scaleWithDistance = true; });
  Engine::GameObject* forced = Target(ON_SCREEN, "Forced");
  Engine::GameObject* plain = Target(ON_SCREEN, "Plain");
  ind->AddTarget(forced, true);
  ind->AddTarget(plain);
  Step();
  EXPECT_TRUE(Marker(ind, 0)->activeSelf()) << "forced: shown on screen";
  EXPECT_FALSE(Marker(ind, 1)->activeSelf());
  // At the centre d = 0: k = min + (max - clamp(0, min, max)) = 2.
  EXPECT_NEAR(Marker(ind, 0)->transform()->localScale().x, 2.0f, 1e-5f);

  // Four tenths of the screen out on both axes: d = 0.566, q = 1.131, k = 1.869; a marker on
  // screen takes it at once.
  forced->transform()->SetPosition(camera->ScreenToWorldPoint({900, 450, 10}));
  // On each axis the offset is 900/1000 - 0.5 = 450/500 - 0.5 = 0.4, so d = sqrt(0.16 + 0.16) =
  // 0.566. Doubled it is 1.131, which lies between min 1 and max 2 and is not clamped: 1 + (2 -
  // 1.131) = 1.869. The depth of 10 given to ScreenToWorldPoint keeps the target on the plane z =
  // 0.
  Step();
  EXPECT_NEAR(Marker(ind, 0)->transform()->localScale().x, 1.0f + (2.0f - 2.0f * std::sqrt(0.32f)), 1e-3f);
}

TEST_F(IndicatorsTest, HideShowAndClearAllTargets) {
  OnScreenIndicators* ind = MakeIndicators();
  ind->AddTarget(Target(FAR_LEFT));
  ind->AddTarget(Target(FAR_RIGHT));
  Step();
  EXPECT_TRUE(Marker(ind, 0)->activeSelf());
  ind->Hide();
  Step();
  EXPECT_FALSE(Marker(ind, 0)->activeSelf());
  EXPECT_FALSE(Marker(ind, 1)->activeSelf());
  ind->Show();
  Step();
  EXPECT_TRUE(Marker(ind, 0)->activeSelf());
  EXPECT_TRUE(Marker(ind, 1)->activeSelf());
  // The Ref is taken while the marker is still in the list, because Marker cannot reach it once
  // the list is empty. It turns false when its object is destroyed, which a plain pointer could
  // not show.
  Engine::Ref<Engine::GameObject> first(Marker(ind, 0));
  ind->ClearAllTargets();
  // The list is empty as soon as the call returns, while the marker objects are looked at only
  // after the next frame.
  EXPECT_TRUE(ind->TargetData().empty());
  Step();
  EXPECT_FALSE(first) << "the markers are destroyed with their entries";
  ind->AddTarget(Target(FAR_LEFT));
  Step();
  ASSERT_EQ(ind->TargetData().size(), 1u);
  EXPECT_TRUE(Marker(ind, 0)->activeSelf()) << "the emptied list takes new targets";
}

TEST_F(IndicatorsTest, EnterFiresOnceAndExitOnlyAfterEnter) {
  OnScreenIndicators* ind = MakeIndicators();
  std::vector<std::string> log;
  Engine::GameObject* seen = Target(ON_SCREEN);
  Engine::GameObject* never = Target(FAR_LEFT);
  ind->AddTarget(seen, false, 0, [&] { log.push_back("enter seen"); }, [&] { log.push_back("exit seen"); });
  ind->AddTarget(never, false, 0, [&] { log.push_back("enter never"); }, [&] { log.push_back("exit never"); });
  Step();
  EXPECT_EQ(log, std::vector<std::string>{"enter seen"}) << "a target starting on screen enters in the first pass";
  // The target crosses the border three more times: out, in and out again. Only the first exit is
  // logged, so neither callback fires a second time. The other target is off screen throughout,
  // which does not count as an exit because it never entered.
  seen->transform()->SetPosition(FAR_RIGHT);
  Step(2);
  seen->transform()->SetPosition(ON_SCREEN);
  Step(2);
  seen->transform()->SetPosition(FAR_RIGHT);
  Step(2);
  EXPECT_EQ(log, (std::vector<std::string>{"enter seen", "exit seen"}));
}

TEST_F(IndicatorsTest, IdsAreNeverReusedAndPositionsFollowRemovals) {
  OnScreenIndicators* ind = MakeIndicators();
  Engine::GameObject* a = Target(FAR_LEFT, "A");
  Engine::GameObject* b = Target(FAR_RIGHT, "B");
  int idA = ind->AddTarget(a);
  int idB = ind->AddTarget(b);
  EXPECT_NE(idA, idB);
  ind->RemoveTarget(a);
  // Removing A moves B from position 1 to 0. B's id still finds it there, and A's id now gives -1.
  EXPECT_EQ(ind->GetIndicatorIndex(idB), 0);
  EXPECT_EQ(ind->GetIndicatorIndex(idA), -1);
  int idC = ind->AddTarget(Target(FAR_LEFT, "C"));
  // An id taken from the list's length would fail here: with A and B numbered 0 and 1, the list is
  // one long after A goes, and C would be given 1, B's id.
  EXPECT_NE(idC, idB) << "a new entry never takes a live entry's id";
  EXPECT_EQ(ind->GetIndicatorIndex(idC), 1);

  // ToggleIndicator takes a position, not an id. Position 7 is past the end of the two entries and
  // the call has no effect.
  ind->ToggleIndicator(0, false);
  ind->ToggleIndicator(7, false);
  Step();
  EXPECT_FALSE(Marker(ind, 0)->activeSelf()) << "position 0 is B's entry now";
  EXPECT_TRUE(Marker(ind, 1)->activeSelf());
}

TEST_F(IndicatorsTest, ADestroyedTargetIsDroppedWithItsMarker) {
  OnScreenIndicators* ind = MakeIndicators();
  Engine::GameObject* a = Target(FAR_LEFT);
  Engine::GameObject* b = Target(FAR_RIGHT);
  ind->AddTarget(a);
  int idB = ind->AddTarget(b);
  Step();
  // Held from before the target dies, since afterwards position 0 belongs to B and A's marker can
  // no longer be reached through the list.
  Engine::Ref<Engine::GameObject> markerA(Marker(ind, 0));
  Engine::DestroyImmediate(a);
  // Nobody calls RemoveTarget: the set finds the dead target by itself while frames run, drops the
  // entry and moves B up to position 0.
  Step(2);
  EXPECT_EQ(ind->TargetData().size(), 1u);
  EXPECT_EQ(ind->GetIndicatorIndex(idB), 0);
  EXPECT_FALSE(markerA);
}

TEST_F(IndicatorsTest, AMarkerSitsOnTheEdgeTowardsItsTargetAndTurnsToIt) {
  OnScreenIndicators* ind = MakeIndicators([](OnScreenIndicators& i) { i.m_rotate = true; });
  Engine::GameObject* left = Target(FAR_LEFT);
  Engine::GameObject* up = Target({0, 100, 0});
  ind->AddTarget(left);
  ind->AddTarget(up);
  Step();
  // The left edge is at -500 from the centre and the top edge at 250. A buffer of 50 brings them
  // in to -450 and 200.
  Vector3 l = Marker(ind, 0)->transform()->localPosition();
  EXPECT_NEAR(l.x, -450.0f, 1e-3f) << "50 units in from the left edge, from the centre";
  EXPECT_NEAR(l.y, 0.0f, 1e-3f);
  // The marker turns so that its own up direction points at the target: a quarter turn for the
  // left one, none for the one straight above.
  EXPECT_EQ(Marker(ind, 0)->transform()->localRotation() * Vector3::up(), Vector3(-1, 0, 0));
  Vector3 u = Marker(ind, 1)->transform()->localPosition();
  EXPECT_NEAR(u.y, 200.0f, 1e-3f);
  EXPECT_EQ(Marker(ind, 1)->transform()->localRotation() * Vector3::up(), Vector3::up());
}

TEST_F(IndicatorsTest, AnOffScreenMarkerGlidesAlongTheEdgeAtItsSpeed) {
  OnScreenIndicators* ind = MakeIndicators();
  Engine::GameObject* t = Target(FAR_LEFT);
  ind->AddTarget(t);
  // The first frame puts the marker straight onto the edge. The speed limit shows only when the
  // target moves afterwards.
  Step();
  t->transform()->SetPosition({0, 100, 0});
  Step();
  Vector3 moved = Marker(ind, 0)->transform()->localPosition();
  // The marker's new place is at (0, 200), about 492 units away, but one frame carries it only the
  // screen diagonal times 0.005: 1118.03 * 0.005 = 5.59 units.
  EXPECT_NEAR(Vector3::Distance(moved, {-450, 0, 0}), ind->MoveSpeedScaled(), 1e-3f);
  EXPECT_NEAR(ind->MoveSpeedScaled(), std::sqrt(1000.0f * 1000.0f + 500.0f * 500.0f) * 0.005f, 1e-3f);
}

TEST_F(IndicatorsTest, APointBehindTheCameraIsOffScreenAndMarkedOnItsOwnSide) {
  OnScreenIndicators* ind = MakeIndicators();
  int exits = 0;
  Engine::GameObject* t = Target(ON_SCREEN);
  ind->AddTarget(t, false, 0, {}, [&] { ++exits; });
  // The target has to be seen once before it moves, because an exit is reported only after an
  // enter.
  Step();
  // Behind the camera, a little to the right and above the view axis: straight through the
  // lens it would land on screen, mirrored to the lower left.
  t->transform()->SetPosition({2, 1, -20});
  Step();
  // The point's depth is -20 - (-10) = -10. Dividing by it gives 2 / -10 = -0.2 and 1 / -10 =
  // -0.1, both signs flipped and close to the centre. A test of the projected x and y alone would
  // take the point for visible and no exit would be counted.
  EXPECT_EQ(exits, 1);
  Engine::GameObject* marker = Marker(ind, 0);
  EXPECT_TRUE(marker->activeSelf());
  Vector3 p = marker->transform()->localPosition();
  EXPECT_GT(p.x, 0.0f);
  EXPECT_GT(p.y, 0.0f);
  // Whether the line to the target meets the right edge or the top edge first depends on the
  // view's shape, so either one is accepted.
  EXPECT_TRUE(std::abs(p.x - 450.0f) < 1e-3f || std::abs(p.y - 200.0f) < 1e-3f) << p.x << ", " << p.y;
}

TEST_F(IndicatorsTest, AnEdgeBufferWiderThanHalfTheAreaPinsToTheCentre) {
  OnScreenIndicators* ind = MakeIndicators([](OnScreenIndicators& i) { i.m_edgeBuffer = 600.0f; });
  ind->AddTarget(Target(FAR_LEFT));
  Step();
  // A buffer of 600 exceeds both half the width, 500, and half the height, 250, so no room is left
  // on either axis and both fall to 0.
  EXPECT_EQ(Marker(ind, 0)->transform()->localPosition(), Vector3::zero());

  struct Case { float coordinate, screen, area, buffer, pinned; };
  // The coordinate is scaled from screen to area, measured from the area's centre and held within
  // half the area less the buffer. So 0 gives -500, held at -450, and -300 gives -800, held there
  // too. A buffer of 500 leaves a limit of 0, and one of 501 a negative limit that must still give
  // 0. A screen size of 0 gives 0 as well and must not be divided by.
  const Case cases[] = {{0, 1000, 1000, 50, -450},   {1000, 1000, 1000, 50, 450}, {500, 1000, 2000, 50, 0},
                        {-300, 1000, 1000, 50, -450}, {10, 1000, 1000, 500, 0},    {10, 1000, 1000, 501, 0},
                        {10, 0, 1000, 50, 0}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(TQUserInterface::PinToArea(c.coordinate, c.screen, c.area, c.buffer), c.pinned) << c.coordinate << " " << c.buffer;
}

TEST_F(IndicatorsTest, AProjectionAlongTheForwardLineIsCachedOnlyWhenItReachesTheScreen) {
  OnScreenIndicators* ind = MakeIndicators([](OnScreenIndicators& i) { i.m_projectDirection = true; });
  Engine::GameObject* toward = Target(FAR_LEFT);
  // Facing right from x = -100, the forward line runs through the view axis and must come on
  // screen. The second target faces left from the same place and moves further out with each step.
  toward->transform()->SetRotation(Engine::Quaternion::LookRotation(Vector3::right()));
  Engine::GameObject* away = Target(FAR_LEFT);
  away->transform()->SetRotation(Engine::Quaternion::LookRotation(Vector3::left()));
  ind->AddTarget(toward);
  ind->AddTarget(away);
  Step();
  EXPECT_TRUE(ind->TargetData()[0].projectionCalculated);
  EXPECT_TRUE(camera->WorldToViewportPoint(ind->TargetData()[0].projectedPosition).x >= 0.0f);
  EXPECT_FALSE(ind->TargetData()[1].projectionCalculated) << "1000 steps never reach the screen";
}

TEST_F(IndicatorsTest, ACallbackMayRemoveEntriesWhileMarkersArePlaced) {
  OnScreenIndicators* ind = MakeIndicators();
  Engine::GameObject* a = Target(ON_SCREEN, "A");
  Engine::GameObject* b = Target(FAR_LEFT, "B");
  // The enter callback fires during the placing pass and both shrinks and grows the list that pass
  // is working on. A reference or position kept across the callback would point at the wrong
  // entry. B moves up to position 0 and C joins behind it.
  ind->AddTarget(a, false, 0, [&] { ind->RemoveTarget(a); ind->AddTarget(Target(FAR_RIGHT, "C")); });
  ind->AddTarget(b);
  Step(2);
  ASSERT_EQ(ind->TargetData().size(), 2u);
  EXPECT_EQ(ind->TargetData()[0].target->name(), "B");
  EXPECT_EQ(ind->TargetData()[1].target->name(), "C");
}

TEST_F(IndicatorsTest, InstanceIsTheLastCreatedAndClearsWhenItIsDestroyed) {
  OnScreenIndicators* first = MakeIndicators();
  EXPECT_EQ(OnScreenIndicators::Instance(), first);
  OnScreenIndicators* second = MakeIndicators();
  EXPECT_EQ(OnScreenIndicators::Instance(), second);
  Engine::DestroyImmediate(second->gameObject());
  // The first set is still alive here, yet Instance does not fall back to it.
  EXPECT_EQ(OnScreenIndicators::Instance(), nullptr);
  Engine::DestroyImmediate(first->gameObject());
}

TEST_F(IndicatorsTest, CanvasPositionsAreMeasuredFromTheCanvasCentre) {
  namespace C = TQUserInterface::CanvasPositioningExtensions;
  EXPECT_EQ(C::ViewportToCanvasPosition(canvas, {0.5f, 0.5f, 0}), Vector3::zero());
  // From the centre, (1 - 0.5) * 1000 = 500 and (1 - 0.5) * 500 = 250.
  EXPECT_EQ(C::ViewportToCanvasPosition(canvas, {1, 1, 0}), Vector3(500, 250, 0));
  EXPECT_EQ(C::ScreenToCanvasPosition(canvas, {0, 500, 0}), Vector3(-500, 250, 0));
  EXPECT_EQ(C::WorldToCanvasPosition(canvas, {0, 0, 0}), Vector3::zero());
  // A screen without size would make the scaling divide by zero. The result only has to be finite,
  // and the real size returns before the camera is used again.
  Engine::Screen::SetSize(0, 0);
  Vector3 p = C::ScreenToCanvasPosition(canvas, {10, 10, 0});
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  Engine::Screen::SetSize(1000, 500);
  Vector3 r = C::GetRandomVisableWorldPoint(3.0f);
  EXPECT_EQ(r.z, 3.0f);
  // The z asked for is handed through unchanged, while x is checked on the plane z = 0. Within 0.5
  // of the middle means a viewport x between 0 and 1.
  EXPECT_LE(std::abs(camera->WorldToViewportPoint({r.x, r.y, 0}).x - 0.5f), 0.5f + 1e-3f);
}

TEST_F(IndicatorsTest, AFollowerStaysOverItsTargetWithItsOffset) {
  Engine::GameObject* t = Target(ON_SCREEN);
  Engine::GameObject* label = Engine::GameObject::CreateWith<Engine::RectTransform>("Label", canvas->transform());
  auto* follow = label->AddComponent<TQUserInterface::UIFollowWorldSpaceObject>();
  follow->SetCanvas(canvas);
  follow->SetTarget(t->transform());
  follow->SetOffset({0, 30});
  Step();
  EXPECT_EQ(label->transform()->localPosition(), Vector3(0, 30, 0));
  // Three quarters across is (0.75 - 0.5) * 1000 = 250 units right of the centre. The depth of 10
  // keeps the target on the plane z = 0.
  t->transform()->SetPosition(camera->ViewportToWorldPoint({0.75f, 0.5f, 10.0f}));
  Step();
  EXPECT_NEAR(label->transform()->localPosition().x, 250.0f, 0.01f);
  // With following off, the label keeps its last place although the target has gone back to the
  // centre.
  follow->SetFollow(false);
  t->transform()->SetPosition(ON_SCREEN);
  Step();
  EXPECT_NEAR(label->transform()->localPosition().x, 250.0f, 0.01f);
}

}  // namespace

namespace {

// The quick search gives the same step as walking the line one step at a time.
TEST_F(IndicatorsTest, TheFirstStepOnScreenIsTheOneAStepByStepWalkFinds) {
  // The fixed seed gives the same 300 lines on each run, so the index printed on a failure names a
  // line that can be run again.
  Engine::Rng rng(11);
  for (int i = 0; i < 300; ++i) {
    // The depths reach from 20 units behind the camera to 50 in front of it, so some lines start
    // behind the lens and others ahead of it.
    Vector3 start{rng.Range(-80.0f, 80.0f), rng.Range(-80.0f, 80.0f), rng.Range(-30.0f, 40.0f)};
    Vector3 step = Vector3{rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f)}.normalized() * 0.7f;
    std::optional<int> walked;
    // The count starts at 1: the starting point itself is not looked at, even when it is on
    // screen. A line that never gets there within 1000 steps, 700 units, leaves walked empty, and
    // the quick search must then return an empty result too.
    for (int k = 1; k <= 1000 && !walked; ++k) {
      Vector3 v = camera->WorldToViewportPoint(start + step * static_cast<float>(k));
      // Without the depth test, a point behind the camera could project, mirrored, into the 0 to 1
      // range and count as visible.
      if (v.z >= 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1) walked = k;
    }
    EXPECT_EQ(TQUserInterface::FirstStepOnScreen(*camera, start, step, 1000), walked) << i;
  }
}

}  // namespace
